// Reads the window dumps of the road test (xwd format, 24 or 32 bits a pixel):
//   vellichord_xwd png DUMP OUT.png     converts the dump for a person to look at
//   vellichord_xwd colours DUMP         prints the number of distinct colours
//   vellichord_xwd differ A B           prints the share of differing pixels, in per cent
//   vellichord_xwd pixels A B           prints the number of differing pixels
//   vellichord_xwd pixel DUMP X Y       prints "R G B" of one pixel
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

struct Picture {
  uint32_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // 3 bytes a pixel, rows top first
  const uint8_t* At(uint32_t x, uint32_t y) const { return &Rgb[(size_t(y) * Width + x) * 3]; }
};

uint32_t Big32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int bits = 0;
  while (!(mask & 1)) mask >>= 1, v >>= 1;
  for (uint32_t m = mask; m; m >>= 1) ++bits;
  int c = int(v & mask);
  return bits >= 8 ? c >> (bits - 8) : c << (8 - bits);
}

std::optional<Picture> ReadXwd(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 100) return std::nullopt;
  auto field = [&](int i) { return Big32(d.data() + 4 * i); };
  const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
  const uint32_t bpp = field(11), bytesPerLine = field(12);
  const uint32_t red = field(14), green = field(15), blue = field(16), ncolors = field(19);
  const size_t start = size_t(headerSize) + size_t(ncolors) * 12;
  const uint32_t bytes = bpp / 8;
  if ((bpp != 24 && bpp != 32) || width == 0 || height == 0 || width > 16384 || height > 16384 ||
      size_t(width) * bytes > bytesPerLine || start + size_t(bytesPerLine) * height > d.size())
    return std::nullopt;
  Picture p;
  p.Width = width;
  p.Height = height;
  p.Rgb.resize(size_t(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* s = d.data() + start + size_t(y) * bytesPerLine + size_t(x) * bytes;
      uint32_t v = 0;
      for (uint32_t i = 0; i < bytes; ++i)
        v |= uint32_t(s[i]) << (8 * (byteOrder == 0 ? i : bytes - 1 - i));
      uint8_t* o = &p.Rgb[(size_t(y) * width + x) * 3];
      o[0] = uint8_t(Channel(v, red));
      o[1] = uint8_t(Channel(v, green));
      o[2] = uint8_t(Channel(v, blue));
    }
  return p;
}

bool WritePng(const Picture& p, const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, p.Width, p.Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < p.Height; ++y) png_write_row(png, const_cast<png_bytep>(p.At(0, y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

int Fail(const std::string& message) {
  std::cerr << "vellichord_xwd: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  auto load = [&](int i) { return i < argc ? ReadXwd(argv[i]) : std::nullopt; };
  if (command == "png" && argc == 4) {
    auto p = load(2);
    if (!p) return Fail("cannot read " + std::string(argv[2]));
    return WritePng(*p, argv[3]) ? 0 : Fail("cannot write " + std::string(argv[3]));
  }
  if (command == "colours" && argc == 3) {
    auto p = load(2);
    if (!p) return Fail("cannot read " + std::string(argv[2]));
    std::set<uint32_t> seen;
    for (size_t i = 0; i < p->Rgb.size(); i += 3)
      seen.insert(uint32_t(p->Rgb[i]) << 16 | uint32_t(p->Rgb[i + 1]) << 8 | p->Rgb[i + 2]);
    std::cout << seen.size() << "\n";
    return 0;
  }
  if ((command == "differ" || command == "pixels") && argc == 4) {
    auto a = load(2), b = load(3);
    if (!a || !b) return Fail("cannot read the dumps");
    const size_t total = a->Rgb.size() / 3;
    if (a->Width != b->Width || a->Height != b->Height)
      return std::cout << (command == "differ" ? size_t(100) : total) << "\n", 0;
    size_t differing = 0;
    for (size_t i = 0; i < a->Rgb.size(); i += 3)
      differing += std::memcmp(&a->Rgb[i], &b->Rgb[i], 3) != 0;
    std::cout << (command == "differ" ? differing * 100 / total : differing) << "\n";
    return 0;
  }
  if (command == "pixel" && argc == 5) {
    auto p = load(2);
    const long x = std::atol(argv[3]), y = std::atol(argv[4]);
    if (!p || x < 0 || y < 0 || x >= long(p->Width) || y >= long(p->Height))
      return Fail("no such pixel");
    const uint8_t* c = p->At(uint32_t(x), uint32_t(y));
    std::cout << int(c[0]) << " " << int(c[1]) << " " << int(c[2]) << "\n";
    return 0;
  }
  return Fail("usage: png DUMP OUT.png | colours DUMP | differ A B | pixels A B | pixel DUMP X Y");
}
