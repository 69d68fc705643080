// Reads the window dumps of the road test (xwd format, 24 or 32 bits a pixel):
//   vellichord_xwd png DUMP OUT.png     converts the dump for a person to look at
//   vellichord_xwd colours DUMP         prints the number of distinct colours
//   vellichord_xwd differ A B           prints the share of differing pixels, in per cent
//   vellichord_xwd pixels A B           prints the number of differing pixels
//   vellichord_xwd pixel DUMP X Y       prints "R G B" of one pixel
//   vellichord_xwd swap DUMP            prints "X1 Y1 X2 Y2": two neighbouring balls of the web
//                                       whose swap makes a chain (a .png may stand for the dump)
//   vellichord_xwd find DUMP PICTURE.png prints "X Y", the middle of each place where the
//                                       picture's top band shows (a button's face above its
//                                       caption), one line each
//   vellichord_xwd stirred A B X Y [X Y]...
//                                       prints "CHANGED TOTAL" for each ball whose middle is
//                                       at X Y, on one line: how many of its pixels differ
//                                       between the dumps, of how many it has (a hint's ghost
//                                       flying over it)
//   vellichord_xwd pair X1 Y1 X2 Y2    prints "hole<r><s> hole<r><s>", the holes of the web whose
//                                       middles stand at the two points, and fails unless
//                                       there are two such holes and a link of the web joins them
//   vellichord_xwd reach TIP PLAIN X Y [PICTURE.png LEFT TOP]...
//                                       prints "NEAR COVERED NEAR COVERED" for the ball whose
//                                       middle is at X Y: of the tip's mark (what TIP shows
//                                       over PLAIN, off the pictures), then of its plate (the
//                                       drawn pixels of the pictures, each with its top left
//                                       corner at LEFT TOP), the distance from the ball's round
//                                       to its nearest pixel and how many lie on the ball's rim
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/NumberText.h"
#include "tools/artgen/WebGeometry.h"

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

// A PNG file's pixels in libpng's `format` (RGB or RGBA), rows top first.
bool ReadPngPixels(const std::string& file, uint32_t format, uint32_t& width, uint32_t& height,
                   std::vector<uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = format;
  width = image.width;
  height = image.height;
  bytes.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) != 0;
}

std::optional<Picture> ReadPng(const std::string& file) {
  Picture p;
  if (!ReadPngPixels(file, PNG_FORMAT_RGB, p.Width, p.Height, p.Rgb)) return std::nullopt;
  return p;
}

// A picture with its alpha channel, 4 bytes a pixel.
struct Sprite {
  uint32_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;
};

std::optional<Sprite> ReadSprite(const std::string& file) {
  Sprite s;
  if (!ReadPngPixels(file, PNG_FORMAT_RGBA, s.Width, s.Height, s.Rgba)) return std::nullopt;
  return s;
}

// Where the sprite is drawn on the dump, judged by the opaque pixels of its top quarter (a
// caption drawn over a button's middle does not count against it); each place once.
std::vector<std::pair<int, int>> FindSprite(const Picture& p, const Sprite& s) {
  std::vector<std::pair<int, int>> samples;  // x, y within the sprite
  for (uint32_t y = s.Height / 8; y < s.Height / 4; ++y)
    for (uint32_t x = s.Width / 8; x < s.Width - s.Width / 8; ++x)
      if (s.Rgba[(size_t(y) * s.Width + x) * 4 + 3] == 255) samples.emplace_back(int(x), int(y));
  std::vector<std::pair<int, int>> found;
  if (samples.empty() || s.Width > p.Width || s.Height > p.Height) return found;
  const size_t allowed = samples.size() / 20;
  for (uint32_t top = 0; top + s.Height <= p.Height; ++top)
    for (uint32_t left = 0; left + s.Width <= p.Width; ++left) {
      size_t misses = 0;
      for (const auto& [x, y] : samples) {
        const uint8_t* a = p.At(left + uint32_t(x), top + uint32_t(y));
        const uint8_t* b = &s.Rgba[(size_t(y) * s.Width + uint32_t(x)) * 4];
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12 &&
            ++misses > allowed)
          break;
      }
      if (misses > allowed) continue;
      const int cx = int(left + s.Width / 2), cy = int(top + s.Height / 2);
      bool seen = false;
      for (const auto& [fx, fy] : found)
        seen =
            seen || (std::abs(fx - cx) < int(s.Width) / 2 && std::abs(fy - cy) < int(s.Height) / 2);
      if (!seen) found.emplace_back(cx, cy);
    }
  return found;
}

// The look of the ball in a hole: the mean colour of its whole picture, symbol and marks
// included. Plain balls of one colour share their picture and so their mean; a bonus ball, a
// letter or a badge changes it, and such a ball counts as a colour of its own (a silver bomb and
// a silver star have the same rim but never make a chain together).
std::array<int, 3> BallLook(const Picture& p, int ring, int spoke) {
  const vc::web::Point c = vc::web::HoleCentreOnScreen(ring, spoke);
  long sum[3] = {0, 0, 0}, n = 0;
  for (int dy = -17; dy <= 17; ++dy)
    for (int dx = -17; dx <= 17; ++dx) {
      const int x = int(c.x) + dx, y = int(c.y) + dy;
      if (dx * dx + dy * dy > 17 * 17 || x < 0 || y < 0 || x >= int(p.Width) || y >= int(p.Height))
        continue;
      const uint8_t* px = p.At(uint32_t(x), uint32_t(y));
      for (int k = 0; k < 3; ++k) sum[k] += px[k];
      ++n;
    }
  if (!n) return {0, 0, 0};
  return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

// A swap of neighbouring balls that makes a run of three along a ring (which wraps) or a spoke.
bool FindSwap(const Picture& p, int out[4]) {
  constexpr int kRings = vc::web::kRings, kSpokes = vc::web::kSpokes;
  std::vector<std::array<int, 3>> classes;
  int grid[kRings + 1][kSpokes];
  for (int r = 1; r <= kRings; ++r)
    for (int s = 0; s < kSpokes; ++s) {
      const std::array<int, 3> look = BallLook(p, r, s);
      int found = -1;
      for (size_t i = 0; i < classes.size() && found < 0; ++i)
        if (std::abs(classes[i][0] - look[0]) + std::abs(classes[i][1] - look[1]) +
                std::abs(classes[i][2] - look[2]) <
            9)
          found = int(i);
      if (found < 0) {
        found = int(classes.size());
        classes.push_back(look);
      }
      grid[r][s] = found;
    }
  auto runAt = [&](int r, int s) {
    const int c = grid[r][s];
    int along = 1;
    for (int k = 1; k < kSpokes && grid[r][(s + k) % kSpokes] == c; ++k) ++along;
    for (int k = 1; k < kSpokes && grid[r][(s - k + kSpokes) % kSpokes] == c; ++k) ++along;
    int across = 1;
    for (int q = r + 1; q <= kRings && grid[q][s] == c; ++q) ++across;
    for (int q = r - 1; q >= 1 && grid[q][s] == c; --q) ++across;
    return along >= 3 || across >= 3;
  };
  for (int r = 1; r <= kRings; ++r)
    for (int s = 0; s < kSpokes; ++s)
      for (auto [r2, s2] : {std::pair{r, (s + 1) % kSpokes}, std::pair{r + 1, s}}) {
        if (r2 > kRings || grid[r][s] == grid[r2][s2]) continue;
        std::swap(grid[r][s], grid[r2][s2]);
        const bool chain = runAt(r, s) || runAt(r2, s2);
        std::swap(grid[r][s], grid[r2][s2]);
        if (!chain) continue;
        const vc::web::Point a = vc::web::HoleCentreOnScreen(r, s);
        const vc::web::Point b = vc::web::HoleCentreOnScreen(r2, s2);
        out[0] = int(a.x), out[1] = int(a.y), out[2] = int(b.x), out[3] = int(b.y);
        return true;
      }
  return false;
}

// Whether two pixels differ by more than a faint shading.
bool Unlike(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
}

// How many pixels of the ball round (x, y) differ between the dumps, and how many it has: a
// ghost flying over the ball changes a good share of them, a glint or a sparkle a few.
std::pair<long, long> Stirred(const Picture& a, const Picture& b, int x, int y) {
  const double radius = vc::web::kBallSize / 2.0 - 1;
  const int reach = int(std::ceil(radius));
  long changed = 0, total = 0;
  for (int py = std::max(0, y - reach); py <= std::min(int(a.Height) - 1, y + reach); ++py)
    for (int px = std::max(0, x - reach); px <= std::min(int(a.Width) - 1, x + reach); ++px) {
      if (std::hypot(px + 0.5 - x, py + 0.5 - y) > radius) continue;
      ++total;
      changed += Unlike(a.At(uint32_t(px), uint32_t(py)), b.At(uint32_t(px), uint32_t(py)));
    }
  return {changed, total};
}

// How near something comes to the ball round a middle, and how many of its pixels lie on the
// ball. Of the ball only its rim is read: a letter ball's letter glints between two dumps, and
// anything laid over the ball from outside crosses the rim first. The middle is known to a
// pixel, so a pixel within one of the round touches the ball rather than covers it.
struct Reach {
  double X = 0, Y = 0, Nearest = 1e9;
  long Covered = 0;
  void Add(double px, double py) {
    const double radius = vc::web::kBallSize / 2.0, rim = 6;
    const double d = std::hypot(px + 0.5 - X, py + 0.5 - Y) - radius;
    if (d >= -1)
      Nearest = std::min(Nearest, std::max(d, 0.0));
    else if (d >= -rim)
      ++Covered;
  }
};

// A picture drawn on the dump with its top left corner at (Left, Top).
struct Placed {
  Sprite Picture;
  int Left = 0, Top = 0;
  bool Drawn(uint32_t x, uint32_t y) const {
    const long px = long(x) - Left, py = long(y) - Top;
    if (px < 0 || py < 0 || px >= long(Picture.Width) || py >= long(Picture.Height)) return false;
    return Picture.Rgba[(size_t(py) * Picture.Width + size_t(px)) * 4 + 3] >= 64;
  }
};

// What a tip adds round the ball at (x, y): its plate, the drawn pixels of the pictures that
// make it up (the plate and its button) where they stand; its mark, what else `tip` shows over
// `plain`. Answers the mark's reach, then the plate's.
std::pair<Reach, Reach> TipReach(const Picture& tip, const Picture& plain,
                                 const std::vector<Placed>& plate, int x, int y) {
  Reach mark{double(x), double(y)}, board{double(x), double(y)};
  for (uint32_t py = 0; py < tip.Height; ++py)
    for (uint32_t px = 0; px < tip.Width; ++px) {
      bool onPlate = false;
      for (const Placed& part : plate) onPlate = onPlate || part.Drawn(px, py);
      if (onPlate)
        board.Add(px, py);
      else if (Unlike(tip.At(px, py), plain.At(px, py)))
        mark.Add(px, py);
    }
  return {mark, board};
}

// The hole of the web whose ball's middle stands within two pixels of (x, y) on the screen.
std::optional<vc::web::Hole> HoleAt(int x, int y) {
  for (const vc::web::Hole& h : vc::web::Holes()) {
    const vc::web::Point c = vc::web::HoleCentreOnScreen(h.ring, h.spoke);
    if (std::hypot(c.x - float(x), c.y - float(y)) <= 2) return h;
  }
  return std::nullopt;
}

// The two holes a hint names, by their balls' middles: two holes, and neighbours on the web.
int NamePair(const int at[4]) {
  std::optional<vc::web::Hole> holes[2];
  for (int i = 0; i < 2; ++i) {
    holes[i] = HoleAt(at[2 * i], at[2 * i + 1]);
    if (!holes[i]) {
      std::cerr << "vellichord_xwd: no hole of the web has its middle at " << at[2 * i] << ","
                << at[2 * i + 1] << "\n";
      return 1;
    }
  }
  const vc::web::Hole a = *holes[0], b = *holes[1];
  const std::string nameA = vc::web::HoleName(a.ring, a.spoke);
  const std::string nameB = vc::web::HoleName(b.ring, b.spoke);
  if (nameA == nameB) {
    std::cerr << "vellichord_xwd: both balls are the one in " << nameA << "\n";
    return 1;
  }
  bool linked = false;
  for (const vc::web::Link& l : vc::web::Links()) {
    const std::string ends[2] = {vc::web::HoleName(l.a.ring, l.a.spoke),
                                 vc::web::HoleName(l.b.ring, l.b.spoke)};
    linked =
        linked || (ends[0] == nameA && ends[1] == nameB) || (ends[0] == nameB && ends[1] == nameA);
  }
  if (!linked) {
    std::cerr << "vellichord_xwd: " << nameA << " and " << nameB
              << " are no neighbours on the web\n";
    return 1;
  }
  std::cout << nameA << " " << nameB << "\n";
  return 0;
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
    int32_t x = -1, y = -1;
    if (!p || !vc::TryParseInt32(argv[3], x) || !vc::TryParseInt32(argv[4], y) || x < 0 || y < 0 ||
        uint32_t(x) >= p->Width || uint32_t(y) >= p->Height)
      return Fail("no such pixel");
    const uint8_t* c = p->At(uint32_t(x), uint32_t(y));
    std::cout << int(c[0]) << " " << int(c[1]) << " " << int(c[2]) << "\n";
    return 0;
  }
  if (command == "swap" && argc == 3) {
    const std::string file = argv[2];
    const bool png = file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;
    auto p = png ? ReadPng(file) : load(2);
    if (!p) return Fail("cannot read " + file);
    int at[4];
    if (!FindSwap(*p, at)) return Fail("no swap makes a chain");
    std::cout << at[0] << " " << at[1] << " " << at[2] << " " << at[3] << "\n";
    return 0;
  }
  if (command == "find" && argc == 4) {
    auto p = load(2);
    auto sprite = ReadSprite(argv[3]);
    if (!p || !sprite) return Fail("cannot read " + std::string(p ? argv[3] : argv[2]));
    for (const auto& [x, y] : FindSprite(*p, *sprite)) std::cout << x << " " << y << "\n";
    return 0;
  }
  if (command == "stirred" && argc >= 6 && argc % 2 == 0) {
    auto a = load(2), b = load(3);
    if (!a || !b || a->Width != b->Width || a->Height != b->Height)
      return Fail("cannot compare the dumps");
    for (int i = 4; i + 1 < argc; i += 2) {
      int32_t x = 0, y = 0;
      if (!vc::TryParseInt32(argv[i], x) || !vc::TryParseInt32(argv[i + 1], y))
        return Fail("no ball's middle");
      const auto [changed, total] = Stirred(*a, *b, x, y);
      std::cout << (i > 4 ? " " : "") << changed << " " << total;
    }
    std::cout << "\n";
    return 0;
  }
  if (command == "pair" && argc == 6) {
    int at[4];
    for (int i = 0; i < 4; ++i)
      if (!vc::TryParseInt32(argv[2 + i], at[i])) return Fail("no ball's middle");
    return NamePair(at);
  }
  if (command == "reach" && argc >= 6 && (argc - 6) % 3 == 0) {
    auto tip = load(2), plain = load(3);
    if (!tip || !plain || tip->Width != plain->Width || tip->Height != plain->Height)
      return Fail("cannot compare the dumps");
    int32_t x = 0, y = 0;
    if (!vc::TryParseInt32(argv[4], x) || !vc::TryParseInt32(argv[5], y))
      return Fail("no ball's middle");
    std::vector<Placed> plate;
    for (int i = 6; i + 2 < argc; i += 3) {
      auto sprite = ReadSprite(argv[i]);
      Placed part;
      if (!sprite || !vc::TryParseInt32(argv[i + 1], part.Left) ||
          !vc::TryParseInt32(argv[i + 2], part.Top))
        return Fail("cannot place " + std::string(argv[i]));
      part.Picture = std::move(*sprite);
      plate.push_back(std::move(part));
    }
    const auto [mark, board] = TipReach(*tip, *plain, plate, x, y);
    std::cout << int(std::floor(mark.Nearest)) << " " << mark.Covered << " "
              << int(std::floor(board.Nearest)) << " " << board.Covered << "\n";
    return 0;
  }
  return Fail(
      "usage: png DUMP OUT.png | colours DUMP | differ A B | pixels A B | pixel DUMP X Y | swap "
      "DUMP | find DUMP PICTURE.png | stirred A B X Y [X Y]... | pair X1 Y1 X2 Y2 | reach TIP "
      "PLAIN X Y [PICTURE.png "
      "LEFT "
      "TOP]...");
}
