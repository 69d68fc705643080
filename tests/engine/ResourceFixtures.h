// Fixtures for the resource tests: PNG and JPEG files made in memory with libpng and libjpeg, and
// a resource owner that serves files from memory and counts audio calls.
#pragma once

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineResources.h"

namespace vc::testing {

// Describes one PNG for WritePng. The defaults are a single 8-bit RGBA pixel, and a Samples list
// shorter than the image is padded with zeros.
struct PngSpec {
  int Width = 1, Height = 1;
  int ColourType = PNG_COLOR_TYPE_RGB_ALPHA;
  int Depth = 8;
  // One value per sample, rows top-down; palette indices for a palette image.
  std::vector<uint16_t> Samples;
  // A non-empty Palette is written as the PLTE chunk.
  std::vector<png_color> Palette;
  std::vector<png_byte> PaletteAlpha;  // tRNS of a palette image
  bool ColourKey = false;              // tRNS of a grey or RGB image
  // Written as tRNS only when ColourKey is set.
  png_color_16 Key{};
  bool Interlace = false;
};

// Samples per pixel for a PNG colour type; any type not listed, such as RGB with alpha, counts 4.
inline int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// libpng write callback: the io pointer set by png_set_write_fn is the output string, so each
// block of encoded bytes is appended to it.
inline void AppendToString(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

inline std::string WritePng(const PngSpec& spec) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by a longjmp back to this point; the structs are freed and the error
  // becomes a C++ exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write failed");
  }
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, spec.Width, spec.Height, spec.Depth, spec.ColourType,
               spec.Interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.Palette.empty()) png_set_PLTE(png, info, spec.Palette.data(), int(spec.Palette.size()));
  if (!spec.PaletteAlpha.empty())
    png_set_tRNS(png, info, spec.PaletteAlpha.data(), int(spec.PaletteAlpha.size()), nullptr);
  if (spec.ColourKey) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&spec.Key));
  png_write_info(png, info);
  const int channels = ChannelsOf(spec.ColourType);
  // Bytes per row, rounded up: width 3, grey, depth 2 gives (3*1*2+7)/8 = 1; width 2, RGB, depth
  // 16 gives 12.
  const size_t rowBytes = (size_t(spec.Width) * channels * spec.Depth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(spec.Height, std::vector<png_byte>(rowBytes));
  for (int y = 0; y < spec.Height; ++y) {
    for (int i = 0; i < spec.Width * channels; ++i) {
      const size_t at = size_t(y) * spec.Width * channels + i;
      const uint16_t v = at < spec.Samples.size() ? spec.Samples[at] : 0;
      // 16-bit samples are stored high byte first.
      if (spec.Depth == 16) {
        rows[y][2 * i] = png_byte(v >> 8);
        rows[y][2 * i + 1] = png_byte(v);
      } else if (spec.Depth == 8) {
        rows[y][i] = png_byte(v);
      } else {
        // Sub-byte depths pack from the high bits: at depth 2 there are four samples a byte, and
        // samples 0..3 shift by 6, 4, 2, 0. The row starts zeroed, so |= builds each byte.
        const int perByte = 8 / spec.Depth;
        const int shift = 8 - spec.Depth * (i % perByte + 1);
        rows[y][i / perByte] |= png_byte(v << shift);
      }
    }
  }
  // png_write_image takes an array of row pointers, not the rows themselves.
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit RGBA picture whose pixel (x, y) is pixel(x, y) as $AARRGGBB.
template <class F>
std::string WriteRgbaPng(int width, int height, F pixel) {
  PngSpec spec;
  spec.Width = width;
  spec.Height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Splits $AARRGGBB into R, G, B, A samples, the order an 8-bit RGBA row holds.
      const uint32_t c = pixel(x, y);
      spec.Samples.insert(spec.Samples.end(), {uint16_t(c >> 16 & 255), uint16_t(c >> 8 & 255),
                                               uint16_t(c & 255), uint16_t(c >> 24)});
    }
  return WritePng(spec);
}

// A JPEG of `components` samples a pixel (1 grey, 3 RGB, 4 CMYK) at quality 100.
inline std::string WriteJpeg(int width, int height, int components,
                             const std::vector<uint8_t>& samples) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest sets buffer and size as compression runs; the bytes are copied out before the
  // buffer is freed at the end.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // Sampling factors of 1 for every component keep every channel at full resolution; this must
  // follow jpeg_set_defaults, which sets its own factors.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(width) * components);
  // next_scanline grows by one with each jpeg_write_scanlines call; samples past the end of the
  // list are written as zero.
  while (info.next_scanline < info.image_height) {
    const size_t at = size_t(info.next_scanline) * width * components;
    for (size_t i = 0; i < row.size(); ++i) row[i] = at + i < samples.size() ? samples[at + i] : 0;
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

// One colour over the whole picture.
inline std::string WriteSolidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> samples;
  // Repeats r, g, b once per pixel, row by row.
  for (int i = 0; i < width * height; ++i) samples.insert(samples.end(), {r, g, b});
  return WriteJpeg(width, height, 3, samples);
}

// Serves files from memory, finds resources in its own list, and counts audio calls.
class TTestOwner : public TAbstractObject, public virtual IResourceServices {
 public:
  // Counts every open, misses included; an unknown name gives a null stream.
  std::unique_ptr<std::istream> OpenStream(const std::string& fileName) override {
    ++Opens;
    auto it = Files.find(fileName);
    if (it == Files.end()) return nullptr;
    return std::make_unique<std::istringstream>(it->second);
  }
  TEnginePixelFormat GetPixelFormat() override { return {}; }
  uint32_t MapColor(uint32_t colour) override { return colour; }

  // Looks the name up in this owner's own collection.
  Ref<IResource> GetResource(const std::string& name) override {
    return Resources->FindResource(Variant(name));
  }
  // Records every sample load as "file/maxPlaybacks", whether or not the file is known.
  uint32_t LoadSample(const std::string& fileName, uint16_t maxPlaybacks) override {
    SampleLoads.push_back(fileName + "/" + std::to_string(maxPlaybacks));
    // Comma operator: a known file raises LiveHandles and returns the next handle (1, 2, ...); an
    // unknown file returns 0.
    return Files.count(fileName) ? ++LiveHandles, ++NextHandle : 0;
  }
  void FreeSample(uint32_t handle) override {
    // A zero handle is ignored, so freeing a failed load leaves LiveHandles balanced.
    if (handle) --LiveHandles;
  }
  uint32_t LoadMusic(const std::string& fileName) override {
    return Files.count(fileName) ? ++LiveHandles, ++NextHandle : 0;
  }
  void FreeMusic(uint32_t handle) override {
    if (handle) --LiveHandles;
  }

  std::map<std::string, std::string> Files;
  Ref<TResourceCollection> Resources = Create<TResourceCollection>();
  int Opens = 0;
  // Handles handed out minus nonzero handles freed; 0 means every audio load was released.
  int LiveHandles = 0;
  uint32_t NextHandle = 0;
  std::vector<std::string> SampleLoads;
};

}  // namespace vc::testing
