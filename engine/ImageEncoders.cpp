/*
 * Encodes surfaces as JPEG and shrinks them. EncodeJpeg copies each pixel's R, G and B into a
 * packed buffer. CompressRgb then hands that buffer row by row to libjpeg, which writes into
 * memory, and EncodeJpeg frees that memory on either outcome. SaveJpegFile writes the bytes
 * through SaveFileSafely, and HalveSurface averages 2x2 blocks into an opaque surface of half the
 * size.
 */
#include "engine/ImageEncoders.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/SaveFile.h"

namespace vc {

namespace {

// As in the decoders: the function that calls setjmp holds plain data only, so the longjmp out
// of libjpeg skips no destructor.
struct JpegErrorJump {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
};

void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->Jump, 1);
}

void JpegSilent(j_common_ptr) {}

struct JpegEncodeState {
  JpegErrorJump Error;
  jpeg_compress_struct Info;
  unsigned char* Out;
  unsigned long OutSize;
};

// Rows are RGB, width * 3 bytes each, one after the other.
bool CompressRgb(JpegEncodeState* s, const unsigned char* rgb, int width, int height, int quality) {
  s->Info.err = jpeg_std_error(&s->Error.Pub);
  s->Error.Pub.error_exit = JpegErrorExit;
  s->Error.Pub.output_message = JpegSilent;
  s->Out = nullptr;
  s->OutSize = 0;
  // A library error jumps back here, skipping the destroy call on the normal path, so the
  // compressor is destroyed here instead; any buffer left in Out is freed by EncodeJpeg.
  if (setjmp(s->Error.Jump)) {
    jpeg_destroy_compress(&s->Info);
    return false;
  }
  jpeg_create_compress(&s->Info);
  jpeg_mem_dest(&s->Info, &s->Out, &s->OutSize);
  s->Info.image_width = static_cast<JDIMENSION>(width);
  s->Info.image_height = static_cast<JDIMENSION>(height);
  s->Info.input_components = 3;
  s->Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&s->Info);
  // TRUE limits the quantization tables to baseline (8-bit) values.
  jpeg_set_quality(&s->Info, quality, TRUE);
  jpeg_start_compress(&s->Info, TRUE);
  // next_scanline grows by one for each row written, so it also locates the next source row: with
  // width 10, row 2 starts at byte 60.
  while (s->Info.next_scanline < s->Info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(s->Info.next_scanline) * size_t(width) * 3);
    jpeg_write_scanlines(&s->Info, &row, 1);
  }
  jpeg_finish_compress(&s->Info);
  jpeg_destroy_compress(&s->Info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(ISurface& surface, int quality) {
  const int width = surface.GetWidth(), height = surface.GetHeight();
  // An empty surface yields no bytes, which SaveJpegFile takes as failure.
  if (width <= 0 || height <= 0) return {};
  std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    const TRGBQuad* line = surface.ReadScanLine(y);
    // One unreadable row abandons the whole encode with an empty result.
    if (!line) return {};
    unsigned char* out = rgb.data() + size_t(y) * size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      out[3 * x] = line[x].R;
      out[3 * x + 1] = line[x].G;
      out[3 * x + 2] = line[x].B;
    }
  }
  JpegEncodeState state{};
  std::vector<uint8_t> bytes;
  // Quality is clamped first, so 0 becomes 1 and 150 becomes 100; only a successful compression
  // copies the bytes out.
  if (CompressRgb(&state, rgb.data(), width, height,
                  quality < 1     ? 1
                  : quality > 100 ? 100
                                  : quality))
    bytes.assign(state.Out, state.Out + state.OutSize);
  std::free(state.Out);
  return bytes;
}

bool SaveJpegFile(ISurface& surface, const std::string& path, int quality) {
  const std::vector<uint8_t> bytes = EncodeJpeg(surface, quality);
  if (bytes.empty()) return false;
  return SaveFileSafely(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Ref<ISurface> HalveSurface(ISurface& surface) {
  // Odd sizes drop the last column or row: a 5x3 surface becomes 2x1, built from its first 4x2
  // pixels.
  const int width = surface.GetWidth() / 2, height = surface.GetHeight() / 2;
  Ref<TSurface> half = Create<TSurface>();
  half->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    const TRGBQuad* top = surface.ReadScanLine(2 * y);
    const TRGBQuad* bottom = surface.ReadScanLine(2 * y + 1);
    TRGBQuad* out = half->GetScanLine(y);
    // If a row cannot be read, that output row is left as SetSize made it.
    if (!top || !bottom || !out) continue;
    for (int x = 0; x < width; ++x) {
      const TRGBQuad& a = top[2 * x];
      const TRGBQuad& b = top[2 * x + 1];
      const TRGBQuad& c = bottom[2 * x];
      const TRGBQuad& d = bottom[2 * x + 1];
      out[x].A = 255;
      // Integer division truncates, so channel values 1, 2, 2, 2 (sum 7) average to 1; alpha is
      // forced opaque, so any transparency is lost.
      out[x].R = uint8_t((a.R + b.R + c.R + d.R) / 4);
      out[x].G = uint8_t((a.G + b.G + c.G + d.G) / 4);
      out[x].B = uint8_t((a.B + b.B + c.B + d.B) / 4);
    }
  }
  return half;
}

}  // namespace vc
