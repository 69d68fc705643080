// Image resources and their decoders: PNG, JPEG, and "jpng", a JPEG picture whose transparency is
// the red channel of a PNG mask beside it.
//
// Images are untrusted input. Pictures wider or taller than kMaxImageSide, or whose surface would
// take more than kMaxImageBytes, are refused; a file the library cannot decode gives no surface.
// Library errors never unwind through C++ frames: they return into the C-style function that
// called the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "engine/EngineResources.h"
#include "engine/EngineSurface.h"
#include "foundation/GeneralClasses.h"

namespace vc {

constexpr int32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 28;

enum TImageFileFormat : uint8_t { iff_PNG = 0, iff_JPEG = 1, iff_JPNG = 2, iff_Unknown = 3 };

// "png", "jpeg", "jpng" compared exactly; anything else is iff_Unknown.
TImageFileFormat ImageFileFormatFromText(const std::string& text);
// The attribute text; empty for iff_Unknown.
std::string ImageFileFormatText(TImageFileFormat format);

// A new surface with an alpha channel: A, R, G, B from the high bytes of the PNG's alpha, red,
// green and blue (grey gives R = G = B; no transparency gives A = 255). Null on any failure.
Ref<ISurface> DecodePng(const void* data, size_t size);
// A new surface without an alpha channel, A = 255. Null on any failure.
Ref<ISurface> DecodeJpeg(const void* data, size_t size);
// The JPEG's colour with the mask's red channel as alpha, at the JPEG's size. Null on any
// failure, also when the mask is narrower or lower than the picture.
Ref<ISurface> DecodeJpng(const void* jpegData, size_t jpegSize, const void* maskData,
                         size_t maskSize);

// The rest of the stream, none when it cannot be read or holds more than kMaxImageBytes.
std::optional<std::string> ReadImageStream(std::istream* stream);

// The colour file of a "jpng": the mask's name less its last four characters, plus ".jpg".
std::string JpngColourFileName(const std::string& maskFileName);

class IImageResource : public virtual IResource {
 public:
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  // The decoded picture; null before a successful decode and after Detach.
  virtual Ref<ISurface> GetSurface() = 0;
};

// Attribute "format" picks the decoder; "file" names the picture ("jpng": the mask).
class TImageResource : public TResource, public virtual IImageResource {
 public:
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  Ref<ISurface> GetSurface() override { return Surface; }

  void Attach(IResourceOwner* owner) override;
  void Detach() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override;

  Ref<ISurface> Surface;
  TImageFileFormat Format = iff_Unknown;
  // The last decoded size; kept when a later decode fails and after Detach.
  int32_t Width = 0;
  int32_t Height = 0;

 private:
  std::optional<std::string> ReadFile(const std::string& fileName);
};
VC_TYPE_NAME(TImageResource, "ImageResource");

}  // namespace vc
