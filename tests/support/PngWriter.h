// Pictures written as RGB PNG files for a person to look at: the frames the data tests leave in
// the build folder's preview/.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineSurface.h"

namespace vc::test {

// pixel(x, y) answers 0xRRGGBB.
inline bool WriteRgbPng(int w, int h, const std::function<uint32_t(int, int)>& pixel,
                        const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t c = pixel(x, y);
        row[size_t(x) * 3] = png_byte(c >> 16);
        row[size_t(x) * 3 + 1] = png_byte(c >> 8);
        row[size_t(x) * 3 + 2] = png_byte(c);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

inline bool WriteRgbPng(ISurface& s, const std::string& path) {
  return WriteRgbPng(
      s.GetWidth(), s.GetHeight(),
      [&s](int x, int y) {
        const TRGBQuad& q = s.GetScanLine(y)[x];
        return uint32_t(q.R) << 16 | uint32_t(q.G) << 8 | q.B;
      },
      path);
}

// A headless frame: bytes A, R, G, B per pixel, row after row.
inline bool WriteArgbFramePng(const std::vector<uint8_t>& argb, int w, int h,
                              const std::string& path) {
  return WriteRgbPng(
      w, h,
      [&](int x, int y) {
        const uint8_t* p = &argb[(size_t(y) * w + x) * 4];
        return uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      },
      path);
}

}  // namespace vc::test
