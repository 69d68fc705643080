#include "engine/ImageDecoders.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <exception>
#include <vector>

#include "foundation/Errors.h"

namespace vc {
namespace {

bool SizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= uint64_t(kMaxImageSide) &&
         height <= uint64_t(kMaxImageSide) && width * height * 4 <= kMaxImageBytes;
}

Ref<ISurface> MakeSurface(uint32_t width, uint32_t height, bool alpha) {
  Ref<TSurface> surface = Create<TSurface>();
  surface->SetSizeForOverwrite(int32_t(width), int32_t(height));
  if (surface->GetWidth() != int32_t(width) || surface->GetHeight() != int32_t(height))
    return nullptr;
  surface->SetUseAlphaChannel(alpha);
  return surface;
}

// The library calls below follow one rule: every function that calls setjmp is C-style (plain
// data only), so a longjmp out of libpng or libjpeg skips no destructor. C++ objects (the
// surface, the row table) live in the callers and outlive those calls.

// ---- PNG -------------------------------------------------------------------------------------

struct PngSource {
  const png_byte* Data;
  size_t Size;
  size_t Pos;
};

struct PngState {
  png_structp Png;
  png_infop Info;
  PngSource Source;
  png_uint_32 Width;
  png_uint_32 Height;
};

void PngReadData(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->Size - source->Pos) png_error(png, "truncated");
  std::memcpy(out, source->Data + source->Pos, length);
  source->Pos += length;
}

// Quiet: a failed decode is an answer, not a message.
[[noreturn]] void PngFail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void PngWarn(png_structp, png_const_charp) {}

// Reads the header and asks for rows of 8-bit A, R, G, B.
bool PngStart(PngState* s) {
  if (setjmp(png_jmpbuf(s->Png))) return false;
  png_set_read_fn(s->Png, &s->Source, PngReadData);
  png_set_user_limits(s->Png, kMaxImageSide, kMaxImageSide);
  png_read_info(s->Png, s->Info);
  const png_uint_32 width = png_get_image_width(s->Png, s->Info);
  const png_uint_32 height = png_get_image_height(s->Png, s->Info);
  if (!SizeAllowed(width, height)) return false;
  const int depth = png_get_bit_depth(s->Png, s->Info);
  const int colourType = png_get_color_type(s->Png, s->Info);
  // The high byte of each 16-bit channel.
  if (depth == 16) png_set_strip_16(s->Png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s->Png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(s->Png);
  const bool transparency = png_get_valid(s->Png, s->Info, PNG_INFO_tRNS) != 0;
  if (transparency) png_set_tRNS_to_alpha(s->Png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(s->Png);
  if ((colourType & PNG_COLOR_MASK_ALPHA) || transparency)
    png_set_swap_alpha(s->Png);
  else
    png_set_filler(s->Png, 0xFF, PNG_FILLER_BEFORE);
  png_set_interlace_handling(s->Png);
  png_read_update_info(s->Png, s->Info);
  if (png_get_rowbytes(s->Png, s->Info) != size_t(width) * 4) return false;
  s->Width = width;
  s->Height = height;
  return true;
}

bool PngReadRows(PngState* s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s->Png))) return false;
  png_read_image(s->Png, rows);
  return true;
}

// ---- JPEG ------------------------------------------------------------------------------------

// A progressive file of thousands of tiny scans would take minutes; real encoders write a few.
constexpr int kMaxJpegScans = 500;
// Working memory beyond it (progressive coefficient buffers of a hostile header) is an error.
constexpr long kMaxJpegWorkMemory = long(1) << 29;

struct JpegErrorManager {
  jpeg_error_mgr Pub;
  jmp_buf Jump;
};

struct JpegState {
  jpeg_decompress_struct Info;
  JpegErrorManager Error;
  jpeg_progress_mgr Progress;
  bool Cmyk;
  bool AdobeInverted;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
  longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->Jump, 1);
}
void JpegQuiet(j_common_ptr) {}
// libjpeg pads a picture whose data runs out (the file ends, or a marker comes early) with grey
// and only warns. Refusing it keeps a few bytes under a huge header from costing a whole huge
// picture's decoding, and treats a cut JPEG like a cut PNG.
void JpegMessage(j_common_ptr info, int level) {
  if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
    JpegFail(info);
}
void JpegProgress(j_common_ptr info) {
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
    JpegFail(info);
}

// Reads the header and starts decompression into 4-byte pixels: A, R, G, B, or C, M, Y, K.
bool JpegStart(JpegState* s, const unsigned char* data, size_t size) {
  s->Info.err = jpeg_std_error(&s->Error.Pub);
  s->Error.Pub.error_exit = JpegFail;
  s->Error.Pub.output_message = JpegQuiet;
  s->Error.Pub.emit_message = JpegMessage;
  if (setjmp(s->Error.Jump)) return false;
  jpeg_create_decompress(&s->Info);
  s->Progress.progress_monitor = JpegProgress;
  s->Info.progress = &s->Progress;
  s->Info.mem->max_memory_to_use = kMaxJpegWorkMemory;
  jpeg_mem_src(&s->Info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&s->Info, TRUE) != JPEG_HEADER_OK) return false;
  if (!SizeAllowed(s->Info.image_width, s->Info.image_height)) return false;
  if (s->Info.jpeg_color_space == JCS_CMYK || s->Info.jpeg_color_space == JCS_YCCK) {
    s->Info.out_color_space = JCS_CMYK;
    s->Cmyk = true;
    s->AdobeInverted = s->Info.saw_Adobe_marker;
  } else {
    s->Info.out_color_space = JCS_EXT_ARGB;
  }
  jpeg_start_decompress(&s->Info);
  return s->Info.output_components == 4 && s->Info.output_width == s->Info.image_width &&
         s->Info.output_height == s->Info.image_height;
}

bool JpegReadRows(JpegState* s, JSAMPARRAY rows) {
  if (setjmp(s->Error.Jump)) return false;
  while (s->Info.output_scanline < s->Info.output_height) {
    const JDIMENSION at = s->Info.output_scanline;
    if (jpeg_read_scanlines(&s->Info, rows + at, s->Info.output_height - at) == 0) return false;
  }
  return true;
}

// Adobe writes CMYK inverted (0 = full ink); others write it plain.
void CmykToArgb(ISurface* surface, bool inverted) {
  for (int32_t y = 0; y < surface->GetHeight(); ++y) {
    TRGBQuad* row = surface->GetScanLine(y);
    for (int32_t x = 0; x < surface->GetWidth(); ++x) {
      unsigned c = row[x].A, m = row[x].R, yl = row[x].G, k = row[x].B;
      if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        yl = 255 - yl;
        k = 255 - k;
      }
      row[x] = TRGBQuad{255, uint8_t((c * k + 127) / 255), uint8_t((m * k + 127) / 255),
                        uint8_t((yl * k + 127) / 255)};
    }
  }
}

Ref<ISurface> DecodeJpegChecked(const void* data, size_t size) {
  if (!data || size == 0 || size > kMaxImageBytes) return nullptr;
  JpegState s{};
  struct Cleanup {
    JpegState& s;
    ~Cleanup() { jpeg_destroy_decompress(&s.Info); }
  } cleanup{s};
  if (!JpegStart(&s, static_cast<const unsigned char*>(data), size)) return nullptr;
  Ref<ISurface> surface = MakeSurface(s.Info.output_width, s.Info.output_height, false);
  if (!surface) return nullptr;
  std::vector<JSAMPROW> rows(s.Info.output_height);
  for (JDIMENSION y = 0; y < s.Info.output_height; ++y)
    rows[y] = reinterpret_cast<JSAMPROW>(surface->GetScanLine(int32_t(y)));
  if (!JpegReadRows(&s, rows.data())) return nullptr;
  if (s.Cmyk) CmykToArgb(surface.get(), s.AdobeInverted);
  return surface;
}

Ref<ISurface> DecodePngChecked(const void* data, size_t size) {
  if (!data || size == 0 || size > kMaxImageBytes) return nullptr;
  PngState s{};
  s.Source = PngSource{static_cast<const png_byte*>(data), size, 0};
  s.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngWarn);
  if (!s.Png) return nullptr;
  s.Info = png_create_info_struct(s.Png);
  struct Cleanup {
    PngState& s;
    ~Cleanup() { png_destroy_read_struct(&s.Png, s.Info ? &s.Info : nullptr, nullptr); }
  } cleanup{s};
  if (!s.Info || !PngStart(&s)) return nullptr;
  Ref<ISurface> surface = MakeSurface(s.Width, s.Height, true);
  if (!surface) return nullptr;
  std::vector<png_bytep> rows(s.Height);
  for (png_uint_32 y = 0; y < s.Height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(surface->GetScanLine(int32_t(y)));
  if (!PngReadRows(&s, rows.data())) return nullptr;
  return surface;
}

}  // namespace

TImageFileFormat ImageFileFormatFromText(const std::string& text) {
  if (text == "png") return iff_PNG;
  if (text == "jpeg") return iff_JPEG;
  if (text == "jpng") return iff_JPNG;
  return iff_Unknown;
}

std::string ImageFileFormatText(TImageFileFormat format) {
  switch (format) {
    case iff_PNG:
      return "png";
    case iff_JPEG:
      return "jpeg";
    case iff_JPNG:
      return "jpng";
    default:
      return {};
  }
}

Ref<ISurface> DecodePng(const void* data, size_t size) {
  try {
    return DecodePngChecked(data, size);
  } catch (const std::exception&) {
    // The lenient form: a caller that needs the reason calls DecodePngChecked.
    return nullptr;
  }
}

Ref<ISurface> DecodeJpeg(const void* data, size_t size) {
  try {
    return DecodeJpegChecked(data, size);
  } catch (const std::exception&) {
    // The lenient form: a caller that needs the reason calls DecodeJpegChecked.
    return nullptr;
  }
}

Ref<ISurface> DecodeJpng(const void* jpegData, size_t jpegSize, const void* maskData,
                         size_t maskSize) {
  Ref<ISurface> mask = DecodePng(maskData, maskSize);
  if (!mask) return nullptr;
  Ref<ISurface> picture = DecodeJpeg(jpegData, jpegSize);
  if (!picture) return nullptr;
  const int32_t width = picture->GetWidth(), height = picture->GetHeight();
  if (mask->GetWidth() < width || mask->GetHeight() < height) return nullptr;
  for (int32_t y = 0; y < height; ++y) {
    TRGBQuad* out = picture->GetScanLine(y);
    const TRGBQuad* alpha = mask->ReadScanLine(y);
    for (int32_t x = 0; x < width; ++x) out[x].A = alpha[x].R;
  }
  picture->SetUseAlphaChannel(true);
  return picture;
}

std::optional<std::string> ReadImageStream(std::istream* stream) {
  if (!stream) return std::nullopt;
  try {
    std::string data;
    char buffer[65536];
    for (;;) {
      stream->read(buffer, sizeof buffer);
      const std::streamsize got = stream->gcount();
      data.append(buffer, size_t(got));
      if (data.size() > kMaxImageBytes) return std::nullopt;
      if (got < std::streamsize(sizeof buffer)) break;
    }
    if (stream->bad()) return std::nullopt;
    return data;
  } catch (const std::exception&) {
    // A stream that fails reads as no picture, as a bad one does above.
    return std::nullopt;
  }
}

std::string JpngColourFileName(const std::string& maskFileName) {
  return maskFileName.substr(0, maskFileName.size() > 4 ? maskFileName.size() - 4 : 0) + ".jpg";
}

std::optional<std::string> TImageResource::ReadFile(const std::string& fileName) {
  if (!Owner) return std::nullopt;
  try {
    std::unique_ptr<std::istream> stream = Owner->OpenStream(fileName);
    return ReadImageStream(stream.get());
  } catch (const std::exception&) {
    // Loading data is quiet: a picture that cannot be opened is absent.
    return std::nullopt;
  }
}

std::string TImageResource::GetTagName() const {
  return ClassTypeName<TImageResource>();
}

void TImageResource::Attach(IResourceOwner* owner) {
  TResource::Attach(owner);
  Surface = nullptr;
  Ref<ISurface> decoded;
  // Only a picture that is there but does not decode is reported; a missing one stays quiet.
  bool found = false;
  if (Format == iff_PNG || Format == iff_JPEG) {
    if (std::optional<std::string> data = ReadFile(FileName)) {
      found = true;
      decoded = Format == iff_PNG ? DecodePng(data->data(), data->size())
                                  : DecodeJpeg(data->data(), data->size());
    }
  } else if (Format == iff_JPNG) {
    std::optional<std::string> mask = ReadFile(FileName);
    std::optional<std::string> colour;
    if (mask) colour = ReadFile(JpngColourFileName(FileName));
    if (mask && colour) {
      found = true;
      decoded = DecodeJpng(colour->data(), colour->size(), mask->data(), mask->size());
    }
  }
  if (!decoded) {
    if (found)
      ReportProblemOnce("image " + FileName,
                        "damaged image \"" + DisplayPath(FileName) + "\" cannot be decoded");
    return;
  }
  Surface = decoded;
  Width = decoded->GetWidth();
  Height = decoded->GetHeight();
}

void TImageResource::Detach() {
  Surface = nullptr;
  TResource::Detach();
}

void TImageResource::LoadFromStorage(IHierStorage* storage) {
  TResource::LoadFromStorage(storage);
  Format = ImageFileFormatFromText(storage->ReadValue("format", Variant("")).AsStringDef(""));
}

void TImageResource::SaveToStorage(IHierStorage* storage) {
  TResource::SaveToStorage(storage);
  storage->WriteValue("format", Variant(ImageFileFormatText(Format)));
}

}  // namespace vc
