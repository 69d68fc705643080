// Software drawing surfaces: 32-bit pixel buffers and the copies, fills and transforms that
// every picture goes through.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/GeneralClasses.h"

namespace vc {

// One pixel, bytes in memory order A, R, G, B (a little-endian word 0xBBGGRRAA); colours are
// not premultiplied. Written as text, $AARRGGBB.
struct TRGBQuad {
  std::uint8_t A = 0;
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;

  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};
static_assert(sizeof(TRGBQuad) == 4);

// The colour of the 32-bit value $AARRGGBB.
constexpr TRGBQuad RGBQuadFromARGB(std::uint32_t argb) noexcept {
  return TRGBQuad{static_cast<std::uint8_t>(argb >> 24), static_cast<std::uint8_t>(argb >> 16),
                  static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
}
// The 32-bit value $AARRGGBB of a colour.
constexpr std::uint32_t ARGBFromRGBQuad(TRGBQuad c) noexcept {
  return std::uint32_t{c.A} << 24 | std::uint32_t{c.R} << 16 | std::uint32_t{c.G} << 8 | c.B;
}

// One row of pixels.
using TPixelLine = TRGBQuad[];
using PPixelLine = TRGBQuad*;

// Left, Top, Right, Bottom. Copies and the masked fill take Right and Bottom as exclusive.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  friend bool operator==(const TRect&, const TRect&) = default;
};

// Names the four copy modes of ISurface::Draw: the source's alpha flag and a level below 255.
enum TTransparencyOption : std::uint8_t {
  to_UseAlphaChannel = 1,
  to_UseTransparencyLevel = 2,
};
using TTransparencyOptions = std::uint8_t;

// A content stamp no surface had before.
std::uint64_t NewContentStamp() noexcept;

class ISurface : public virtual IUnknown {
 public:
  virtual std::int32_t GetWidth() const = 0;
  virtual std::int32_t GetHeight() const = 0;
  // Drops the pixels and, unless a side is 0, allocates zeroed ones. Negative sides, sides of
  // 32768 or more and byte counts beyond the address space leave the surface unchanged.
  virtual void SetSize(std::int32_t width, std::int32_t height) = 0;
  // Row y, or null outside 0..height-1, for writing. The content stamp changes when the row is
  // handed out, not when it is written: a writer finishes writing before anything draws from
  // the surface or the next frame is drawn, and takes the row again for each later write. A
  // pointer kept and written afterwards leaves a stale stamp, and caches keyed on it (fitted
  // pictures, the frames not drawn again) would keep showing the old picture. Readers use
  // ReadScanLine.
  virtual PPixelLine GetScanLine(std::int32_t y) = 0;
  // Row y for reading only, or null outside 0..height-1.
  virtual const TRGBQuad* ReadScanLine(std::int32_t y) const = 0;
  // A number that changes whenever the pixels, the size or the alpha flag may have changed, and
  // that no other surface of the process ever has: equal stamps mean the same picture.
  virtual std::uint64_t GetContentStamp() const = 0;
  // The pixel; a zero pixel outside the surface.
  virtual TRGBQuad GetPixel(std::int32_t x, std::int32_t y) const = 0;
  // Ignored outside the surface.
  virtual void SetPixel(std::int32_t x, std::int32_t y, TRGBQuad colour) = 0;
  virtual bool GetUseAlphaChannel() const = 0;
  virtual void SetUseAlphaChannel(bool value) = 0;
  // Copies sourceRect of source onto destRect of this surface, unscaled: the extent is the
  // smaller of the two rectangles, clipped to both surfaces. The mode follows the source's
  // alpha flag and level (255 = opaque). Answers whether anything was drawn.
  virtual bool Draw(ISurface* source, const TRect& sourceRect, const TRect& destRect,
                    std::uint8_t level) = 0;
  // Fills with colour through the alpha of mask (when it has an alpha channel), or, without
  // one, the rectangle destRect with its right and bottom edges included.
  virtual bool FillColor(TRGBQuad colour, ISurface* mask, const TRect& maskRect,
                         const TRect& destRect, std::uint8_t level) = 0;
  // Rewrites the whole surface with source turned by angle degrees (counter-clockwise on the
  // screen) about (x, y) and scaled by 65536 / scale; smooth selects bilinear filtering.
  virtual bool DrawTransformed(ISurface* source, std::int32_t x, std::int32_t y, double angle,
                               std::uint8_t smooth, std::int32_t scale) = 0;
};

class TSurface : public TAbstractObject, public virtual ISurface {
 public:
  // Sides must stay below this: transform positions are 16.16 fixed point.
  static constexpr std::int32_t MaxSide = 32768;

  std::int32_t GetWidth() const override { return Width; }
  std::int32_t GetHeight() const override { return Height; }
  void SetSize(std::int32_t width, std::int32_t height) override;
  // As SetSize, but the pixels are left as allocated: for decoders that write every pixel.
  void SetSizeForOverwrite(std::int32_t width, std::int32_t height);
  PPixelLine GetScanLine(std::int32_t y) override;
  const TRGBQuad* ReadScanLine(std::int32_t y) const override;
  std::uint64_t GetContentStamp() const override { return Stamp; }
  TRGBQuad GetPixel(std::int32_t x, std::int32_t y) const override;
  void SetPixel(std::int32_t x, std::int32_t y, TRGBQuad colour) override;
  bool GetUseAlphaChannel() const override { return UseAlphaChannel; }
  void SetUseAlphaChannel(bool value) override;
  bool Draw(ISurface* source, const TRect& sourceRect, const TRect& destRect,
            std::uint8_t level) override;
  bool FillColor(TRGBQuad colour, ISurface* mask, const TRect& maskRect, const TRect& destRect,
                 std::uint8_t level) override;
  bool DrawTransformed(ISurface* source, std::int32_t x, std::int32_t y, double angle,
                       std::uint8_t smooth, std::int32_t scale) override;
  // Confines the drawing calls to the rectangle (right and bottom exclusive) until cleared:
  // pixels outside it stay as they are. Drawing only what changed goes through it.
  void SetClip(const TRect& clip);
  void ClearClip() { Clipped = false; }

 private:
  void Allocate(std::int32_t width, std::int32_t height, bool zeroed);

  struct FreeDeleter {
    void operator()(TRGBQuad* p) const noexcept;
  };

  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool UseAlphaChannel = false;
  std::unique_ptr<TRGBQuad, FreeDeleter> Pixels;
  std::uint64_t Stamp = NewContentStamp();
  bool Clipped = false;
  TRect Clip;
};

}  // namespace vc
