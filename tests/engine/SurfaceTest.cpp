/*
 * Tests the pixel surface and its row routines, both against fixed expected pixels and against
 * plain reference versions. Small helpers build surfaces (solid, random or cloned) and read them
 * back as one flat vector in row order, so a whole result can be compared in one assertion.
 * Table-driven tests cover each draw and fill mode per pixel, and the clipping of source and
 * destination rectangles. Randomized tests compare the vector row routines, with AVX2 on and off,
 * and the transformed draw against scalar versions fed the same inputs. Further tests check
 * drawing a surface onto itself against drawing from a clone, and which pixels and content stamps
 * each call may change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineSurface.h"
#include "engine/EngineSurfaceRows.h"

namespace vc {

// Prints a pixel in A, R, G, B field order, which gtest uses in failure messages so that
// mismatched pixels show their four channels instead of raw bytes.
void PrintTo(const TRGBQuad& p, std::ostream* os) {
  *os << "(A " << int(p.A) << ", R " << int(p.R) << ", G " << int(p.G) << ", B " << int(p.B) << ")";
}

namespace {

// Arguments follow memory order A, R, G, B, and each int is truncated to a byte, so the tables can
// use plain numbers.
constexpr TRGBQuad Px(int a, int r, int g, int b) {
  return TRGBQuad{std::uint8_t(a), std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}

// The size is set before filling because SetSize discards content, as the resize check below
// shows. The alpha flag defaults to off, so a solid surface acts as an opaque source unless asked
// otherwise.
Ref<TSurface> SolidSurface(int w, int h, TRGBQuad fill, bool alpha = false) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->SetPixel(x, y, fill);
  s->SetUseAlphaChannel(alpha);
  return s;
}

// Appends width pixels from each GetScanLine row, top to bottom. An h-by-w surface therefore
// yields w*h pixels, with (x, y) at index y*w + x, and an empty surface yields an empty vector.
std::vector<TRGBQuad> Pixels(ISurface* s) {
  std::vector<TRGBQuad> out;
  for (int y = 0; y < s->GetHeight(); ++y)
    out.insert(out.end(), s->GetScanLine(y), s->GetScanLine(y) + s->GetWidth());
  return out;
}

// Random pixels, with alpha 0 and 255 frequent since the modes treat them specially.
void Randomise(TRGBQuad* p, int n, std::mt19937& rng) {
  for (int i = 0; i < n; ++i) {
    // One 32-bit draw supplies all four channels, with the lowest byte going to alpha. A second
    // draw then forces alpha to 0 or to 255 a quarter of the time each, and leaves it random
    // otherwise.
    const std::uint32_t r = rng();
    p[i] = Px(r & 0xFF, (r >> 8) & 0xFF, (r >> 16) & 0xFF, r >> 24);
    switch (rng() % 4) {
      case 0:
        p[i].A = 0;
        break;
      case 1:
        p[i].A = 255;
        break;
      default:
        break;
    }
  }
}

// Builds a surface of the same size and alpha flag and copies every pixel through GetPixel and
// SetPixel. The result is an independent surface that compares equal to the original, used as an
// unchanging source in the onto-itself checks.
Ref<TSurface> Clone(TSurface* s) {
  Ref<TSurface> c =
      SolidSurface(s->GetWidth(), s->GetHeight(), TRGBQuad{}, s->GetUseAlphaChannel());
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) c->SetPixel(x, y, s->GetPixel(x, y));
  return c;
}

// Unlike SolidSurface, the alpha flag defaults to on, so random surfaces blend when used as a
// source. Rows are filled in place through GetScanLine.
Ref<TSurface> RandomSurface(int w, int h, std::mt19937& rng, bool alpha = true) {
  Ref<TSurface> s = SolidSurface(w, h, TRGBQuad{}, alpha);
  for (int y = 0; y < h; ++y) Randomise(s->GetScanLine(y), w, rng);
  return s;
}

TEST(Surface, SizeAndPixelAccess) {
  Ref<TSurface> s = Create<TSurface>();
  EXPECT_EQ(s->GetWidth(), 0);
  EXPECT_EQ(s->GetHeight(), 0);
  EXPECT_FALSE(s->GetUseAlphaChannel());
  // A fresh surface has no rows, so any row index answers null.
  EXPECT_EQ(s->GetScanLine(0), nullptr);

  s->SetSize(3, 2);
  ASSERT_NE(s->GetScanLine(1), nullptr);
  // Row indexes run from 0 to height-1, so 2 and -1 both fall outside a 3x2 surface.
  EXPECT_EQ(s->GetScanLine(2), nullptr);
  EXPECT_EQ(s->GetScanLine(-1), nullptr);
  EXPECT_EQ(s->GetScanLine(1), s->GetScanLine(0) + 3);  // rows back to back
  for (const TRGBQuad& p : Pixels(s.get())) EXPECT_EQ(p, TRGBQuad{});

  s->SetPixel(2, 1, Px(1, 2, 3, 4));
  s->SetPixel(3, 1, Px(9, 9, 9, 9));   // outside: ignored
  s->SetPixel(-1, 0, Px(9, 9, 9, 9));  // outside: ignored
  EXPECT_EQ(s->GetPixel(2, 1), Px(1, 2, 3, 4));
  EXPECT_EQ(s->GetScanLine(1)[2], Px(1, 2, 3, 4));
  // Reads outside the surface return the all-zero pixel instead of failing.
  EXPECT_EQ(s->GetPixel(3, 0), TRGBQuad{});
  EXPECT_EQ(s->GetPixel(0, -1), TRGBQuad{});

  // Bytes in memory are A, R, G, B.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s->GetScanLine(1) + 2);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
  // In a packed ARGB value alpha is the top byte: 0x80FF0010 splits into A 0x80, R 0xFF, G 0x00
  // and B 0x10, and converting back restores the same value.
  EXPECT_EQ(RGBQuadFromARGB(0x80FF0010u), Px(0x80, 0xFF, 0, 0x10));
  EXPECT_EQ(ARGBFromRGBQuad(Px(0x80, 0xFF, 0, 0x10)), 0x80FF0010u);

  s->SetSize(4, 4);  // resizing loses the content
  EXPECT_EQ(s->GetPixel(2, 1), TRGBQuad{});
}

// Each rejected size must leave the earlier 5x4 intact. The list covers negatives, one past 32767
// on either side, and INT_MAX on both sides.
TEST(Surface, SetSizeRefusesBadSizes) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(5, 4);
  for (auto [w, h] : {std::pair{-1, 4}, {5, -3}, {32768, 1}, {1, 32768}, {INT_MAX, INT_MAX}}) {
    s->SetSize(w, h);
    EXPECT_EQ(s->GetWidth(), 5) << w << "x" << h;
    EXPECT_EQ(s->GetHeight(), 4) << w << "x" << h;
  }
  // 32767 is accepted, so it is the largest side allowed.
  s->SetSize(32767, 1);
  EXPECT_EQ(s->GetWidth(), 32767);
  // A zero side leaves the surface empty, with no rows.
  s->SetSize(0, 10);
  EXPECT_EQ(s->GetWidth(), 0);
  EXPECT_EQ(s->GetHeight(), 0);
  EXPECT_EQ(s->GetScanLine(0), nullptr);
}

// An empty destination, a null source and an empty source each make the call return false. The
// final check confirms that none of the failing calls changed the 4x4 surface.
TEST(Surface, OperationsWithoutPixelsOrSourceAnswerFalse) {
  Ref<TSurface> empty = Create<TSurface>();
  Ref<TSurface> some = SolidSurface(4, 4, Px(255, 1, 2, 3));
  const TRect r{0, 0, 4, 4};
  EXPECT_FALSE(empty->Draw(some.get(), r, r, 255));
  EXPECT_FALSE(some->Draw(nullptr, r, r, 255));
  EXPECT_FALSE(some->Draw(empty.get(), r, r, 255));
  EXPECT_FALSE(empty->FillColor(Px(255, 1, 1, 1), nullptr, r, r, 255));
  // 65536 is the one-to-one scale used in the transform tests, so here the empty destination is
  // what makes the call fail.
  EXPECT_FALSE(empty->DrawTransformed(some.get(), 0, 0, 0, 0, 65536));
  EXPECT_FALSE(some->DrawTransformed(nullptr, 0, 0, 0, 0, 65536));
  EXPECT_EQ(Pixels(some.get()), std::vector<TRGBQuad>(16, Px(255, 1, 2, 3)));
}

// ---- copy modes ----

struct ModeCase {
  const char* name;
  // Picks the blending path. With it off, the copy is plain at level 255 and translucent at lower
  // levels.
  bool sourceAlpha;
  // Held as an int so the table reads plainly; it is cast to a byte at the call.
  int level;
  TRGBQuad dest, source, expected;
};

// The translucent case at level 128 sets alpha to the level itself and moves R from 0 to 128 and G
// from 255 to 127. The half blend, at source alpha 128, moves R from 10 to 15 and G from 200 to
// 150, and raises alpha from 100 to 178.
const ModeCase kModeCases[] = {
    {"plain copy", false, 255, Px(99, 1, 2, 3), Px(7, 10, 20, 30), Px(7, 10, 20, 30)},
    {"translucent", false, 128, Px(200, 0, 255, 100), Px(9, 255, 0, 100), Px(128, 128, 127, 100)},
    {"translucent level 0 keeps colours, alpha 0", false, 0, Px(200, 10, 255, 0), Px(9, 90, 0, 40),
     Px(0, 10, 255, 0)},
    {"blend onto transparent takes source", true, 255, Px(0, 1, 2, 3), Px(0, 50, 60, 70),
     Px(0, 50, 60, 70)},
    {"blend of transparent source", true, 255, Px(10, 1, 2, 3), Px(0, 200, 200, 200),
     Px(10, 1, 2, 3)},
    {"blend opaque, differences 255 and -255", true, 255, Px(255, 0, 255, 100),
     Px(255, 255, 0, 100), Px(255, 254, 0, 100)},
    {"blend half", true, 255, Px(100, 10, 200, 50), Px(128, 20, 100, 50), Px(178, 15, 150, 50)},
    {"blend faint, negative shift rounds down", true, 255, Px(1, 255, 0, 0), Px(1, 0, 255, 1),
     Px(2, 254, 0, 0)},
    {"blend level, transparent destination blended", true, 128, Px(0, 0, 255, 100),
     Px(255, 255, 0, 100), Px(127, 126, 128, 100)},
    {"blend level, a rounds to 0", true, 128, Px(50, 1, 2, 3), Px(1, 200, 200, 200),
     Px(50, 1, 2, 3)},
    {"blend level mixed signs", true, 128, Px(255, 40, 40, 40), Px(200, 40, 240, 0),
     Px(255, 40, 118, 24)},
    {"blend level 0", true, 0, Px(50, 1, 2, 3), Px(255, 200, 200, 200), Px(50, 1, 2, 3)},
};

// Each case is drawn as one pixel and as a row long enough for the vector path and its tail.
TEST(SurfaceDraw, ModesPerPixel) {
  for (const ModeCase& c : kModeCases) {
    for (int width : {1, 11}) {
      // Three rows, not just one, check that every row is processed and not only the first.
      Ref<TSurface> d = SolidSurface(width, 3, c.dest);
      Ref<TSurface> s = SolidSurface(width, 3, c.source, c.sourceAlpha);
      const TRect r{0, 0, width, 3};
      // The full rectangle serves as both source and destination.
      EXPECT_TRUE(d->Draw(s.get(), r, r, std::uint8_t(c.level))) << c.name;
      EXPECT_EQ(Pixels(d.get()), std::vector<TRGBQuad>(width * 3, c.expected))
          << c.name << ", width " << width;
    }
  }
}

// ---- clipping ----

struct ClipCase {
  const char* name;
  TRect source, dest;
  // The expected return value. When it is false, every destination pixel must stay untouched.
  bool drawn;
  int dx = 0, dy = 0, w = 0, h = 0, sx = 0, sy = 0;  // the copied block: origins and size
};

// The source is 16x12 and the destination 40x30. With the destination's left at -10, the ten
// source columns that would land left of the surface are skipped, so the block starts at dx 0 and
// sx 10 and is 6 wide. The INT_MIN and INT_MAX corners test clipping across the whole int range;
// with both extreme, the whole source lands at 0,0.
const ClipCase kClipCases[] = {
    {"equal sizes", {0, 0, 4, 3}, {2, 1, 6, 4}, true, 2, 1, 4, 3, 0, 0},
    {"source larger: destination size", {0, 0, 16, 12}, {1, 1, 4, 3}, true, 1, 1, 3, 2, 0, 0},
    {"source smaller: source size", {2, 2, 5, 4}, {0, 0, 40, 30}, true, 0, 0, 3, 2, 2, 2},
    {"destination left -10 skips 10 columns",
     {0, 0, 16, 1},
     {-10, 0, 6, 1},
     true,
     0,
     0,
     6,
     1,
     10,
     0},
    {"destination top -2", {0, 0, 3, 5}, {4, -2, 7, 3}, true, 4, 0, 3, 3, 0, 2},
    {"wide destination near the right edge",
     {0, 0, 10, 1},
     {25, 0, 45, 1},
     true,
     25,
     0,
     10,
     1,
     0,
     0},
    {"tall destination near the bottom edge",
     {0, 0, 1, 10},
     {0, 15, 1, 35},
     true,
     0,
     15,
     1,
     10,
     0,
     0},
    {"destination right edge", {0, 0, 16, 1}, {30, 0, 46, 1}, true, 30, 0, 10, 1, 0, 0},
    {"negative source position", {-2, -1, 3, 2}, {0, 0, 5, 3}, true, 2, 1, 3, 2, 0, 0},
    {"source right edge", {10, 0, 20, 1}, {0, 0, 10, 1}, true, 0, 0, 6, 1, 10, 0},
    {"one pixel in the corners", {15, 11, 16, 12}, {39, 29, 41, 31}, true, 39, 29, 1, 1, 15, 11},
    {"empty source", {3, 3, 3, 5}, {0, 0, 10, 10}, false},
    {"inverted source", {5, 0, 2, 1}, {0, 0, 10, 10}, false},
    {"empty destination", {0, 0, 4, 4}, {5, 5, 5, 9}, false},
    {"destination right of the surface", {0, 0, 4, 1}, {40, 0, 44, 1}, false},
    {"destination above the surface", {0, 0, 4, 4}, {0, -4, 4, 0}, false},
    {"source below its surface", {0, 12, 4, 14}, {0, 0, 4, 2}, false},
    {"extreme source", {INT_MIN, 0, INT_MAX, 1}, {0, 0, 40, 1}, false},
    {"extreme destination", {0, 0, 16, 1}, {INT_MIN, 0, INT_MAX, 1}, false},
    {"extreme both",
     {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
     {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
     true,
     0,
     0,
     16,
     12,
     0,
     0},
};

TEST(SurfaceDraw, Clipping) {
  // A transparent destination takes the source whole in the blend too.
  constexpr TRGBQuad kUntouched = Px(0, 1, 0, 0);
  // Each source pixel stores its own x in R and its y in G, so a pixel copied from the wrong place
  // shows up as a wrong value.
  Ref<TSurface> src = SolidSurface(16, 12, TRGBQuad{});
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) src->SetPixel(x, y, Px(255, x, y, 77));
  for (const ClipCase& c : kClipCases) {
    for (bool alpha : {false, true}) {  // the plain copy and the blend clip alike
      src->SetUseAlphaChannel(alpha);
      // A fresh destination for each case and alpha setting keeps the results of earlier draws out
      // of the check.
      Ref<TSurface> dst = SolidSurface(40, 30, kUntouched);
      EXPECT_EQ(dst->Draw(src.get(), c.source, c.dest, 255), c.drawn) << c.name;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          // The copied block runs w by h pixels from dx,dy. Every other pixel must still hold
          // kUntouched, which also proves that undrawn cases wrote nothing.
          const bool inside = c.drawn && x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
          const TRGBQuad want =
              inside ? src->GetPixel(c.sx + x - c.dx, c.sy + y - c.dy) : kUntouched;
          ASSERT_EQ(dst->GetPixel(x, y), want) << c.name << " at " << x << "," << y;
        }
    }
  }
}

// A surface whose rows are not back to back (a padded buffer) is read row by row.
class TPaddedSurface : public TSurface {
 public:
  // Rows sit width + 3 pixels apart in Padded, so the three pixels after each row are gaps. Padded
  // must be resized to (width + 3) * height before any row is handed out.
  PPixelLine GetScanLine(std::int32_t y) override {
    if (y < 0 || y >= GetHeight()) return nullptr;
    return Padded.data() + std::size_t(y) * (GetWidth() + 3);
  }
  // The read-only accessor returns the same padded rows, so both access paths see one layout.
  const TRGBQuad* ReadScanLine(std::int32_t y) const override {
    if (y < 0 || y >= GetHeight()) return nullptr;
    return Padded.data() + std::size_t(y) * (GetWidth() + 3);
  }
  // Pixel storage for the padded layout, sized by the caller.
  std::vector<TRGBQuad> Padded;
};

TEST(SurfaceDraw, SourceRowsWithGaps) {
  std::mt19937 rng(8);
  Ref<TSurface> plain = RandomSurface(7, 5, rng);
  Ref<TPaddedSurface> padded = Create<TPaddedSurface>();
  padded->SetSize(7, 5);
  padded->SetUseAlphaChannel(true);
  // (7 + 3) * 5 pixels, matching the row spacing used by GetScanLine.
  padded->Padded.resize(10 * 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) padded->GetScanLine(y)[x] = plain->GetPixel(x, y);
  // Level 255 exercises the plain blend and 90 the blend with a level, both with the source's
  // alpha flag on.
  for (int level : {255, 90}) {
    Ref<TSurface> want = RandomSurface(7, 5, rng);
    // got starts as a copy of want, so the only difference between the two draws is the source
    // layout.
    Ref<TSurface> got = Clone(want.get());
    const TRect all{0, 0, 7, 5};
    EXPECT_TRUE(want->Draw(plain.get(), all, all, std::uint8_t(level)));
    EXPECT_TRUE(got->Draw(padded.get(), all, all, std::uint8_t(level)));
    EXPECT_EQ(Pixels(got.get()), Pixels(want.get()));
  }
}

// Drawing a surface onto itself reads what was there before, as a copy would.
TEST(SurfaceDraw, OntoItselfAsFromACopy) {
  std::mt19937 rng(7);
  // The first rectangle is drawn down and right and the second up and left, so the read and write
  // areas overlap in both directions.
  for (bool alpha : {false, true})
    for (int level : {255, 100})
      for (TRect from : {TRect{0, 0, 15, 15}, TRect{4, 3, 20, 20}}) {
        const TRect to{from.Left == 0 ? 3 : 0, from.Left == 0 ? 2 : 1, 20, 20};
        Ref<TSurface> self = RandomSurface(20, 20, rng, alpha);
        Ref<TSurface> expected = Clone(self.get());
        // The clone is an unchanging source; drawing from it gives what copying the pixels first
        // would give.
        Ref<TSurface> copy = Clone(self.get());
        EXPECT_TRUE(expected->Draw(copy.get(), from, to, std::uint8_t(level)));
        EXPECT_TRUE(self->Draw(self.get(), from, to, std::uint8_t(level)));
        EXPECT_EQ(Pixels(self.get()), Pixels(expected.get())) << alpha << " " << level;
      }
}

// ---- fills ----

struct FillCase {
  const char* name;
  TRGBQuad colour;
  int level;
  int mask;  // mask alpha, or -1 for no mask
  TRGBQuad dest, expected;
};

// With mask 128, the destination alpha 7 is kept, R moves from 0 halfway to 200 and lands on 100,
// and G moves from 255 toward 100 and lands on 177. Colour alpha 128 at level 255 gives the same
// 99 and 178 as colour alpha 255 at level 128. Without a mask, a destination alpha below the
// effective alpha rises to it (10 becomes 128), while a higher one (200) is kept.
const FillCase kFillCases[] = {
    {"mask 255 writes the colour", Px(255, 200, 100, 0), 255, 255, Px(7, 1, 2, 3),
     Px(255, 200, 100, 0)},
    {"mask 128 blends, keeps alpha", Px(255, 200, 100, 0), 255, 128, Px(7, 0, 255, 100),
     Px(7, 100, 177, 50)},
    {"mask 0", Px(255, 200, 100, 0), 255, 0, Px(7, 1, 2, 3), Px(7, 1, 2, 3)},
    {"colour alpha 128 blends with a = 128", Px(128, 200, 100, 0), 255, 255, Px(9, 0, 255, 100),
     Px(9, 99, 178, 50)},
    {"level 128 blends with a = 128", Px(255, 200, 100, 0), 128, 255, Px(9, 0, 255, 100),
     Px(9, 99, 178, 50)},
    {"scaled mask rounds to 0", Px(128, 200, 100, 0), 255, 1, Px(9, 1, 2, 3), Px(9, 1, 2, 3)},
    {"a by true division", Px(200, 0, 0, 0), 200, 255, Px(0, 255, 255, 255), Px(0, 100, 100, 100)},
    {"level 0", Px(255, 200, 100, 0), 0, 255, Px(9, 1, 2, 3), Px(9, 1, 2, 3)},
    {"no mask, opaque", Px(255, 200, 100, 0), 255, -1, Px(7, 1, 2, 3), Px(255, 200, 100, 0)},
    {"no mask, a = 128", Px(128, 200, 100, 0), 255, -1, Px(200, 0, 255, 100),
     Px(200, 100, 177, 50)},
    {"no mask, alpha rises to a", Px(128, 200, 100, 0), 255, -1, Px(10, 0, 255, 100),
     Px(128, 100, 177, 50)},
    {"no mask, level 0", Px(255, 200, 100, 0), 0, -1, Px(10, 0, 255, 100), Px(10, 0, 255, 100)},
};

TEST(SurfaceFill, ModesPerPixel) {
  for (const FillCase& c : kFillCases) {
    for (int width : {1, 11}) {
      Ref<TSurface> d = SolidSurface(width, 1, c.dest);
      // Every mask pixel carries the case's alpha. For -1 the mask is built with alpha 0 but never
      // passed.
      Ref<TSurface> mask = SolidSurface(width, 1, Px(std::max(c.mask, 0), 9, 9, 9), true);
      const TRect r{0, 0, width, 1};
      EXPECT_TRUE(
          d->FillColor(c.colour, c.mask < 0 ? nullptr : mask.get(), r, r, std::uint8_t(c.level)))
          << c.name;
      EXPECT_EQ(Pixels(d.get()), std::vector<TRGBQuad>(width, c.expected))
          << c.name << ", width " << width;
    }
  }
}

// Counts the pixels exactly equal to colour by adding up the bool comparison.
int CountColour(ISurface* s, TRGBQuad colour) {
  int n = 0;
  for (const TRGBQuad& p : Pixels(s)) n += p == colour;
  return n;
}

TEST(SurfaceFill, RectangleEdges) {
  constexpr TRGBQuad red = Px(255, 255, 0, 0);
  Ref<TSurface> mask = SolidSurface(10, 10, Px(255, 0, 0, 0), true);
  Ref<TSurface> plain = SolidSurface(10, 10, Px(255, 0, 0, 0), false);
  const TRect r{10, 10, 20, 20};
  // Without a mask the fill covers 11x11 pixels, so the right and bottom edges are painted. With a
  // mask the rectangle is half-open like a copy and covers 10x10. A mask surface whose alpha flag
  // is off is treated as no mask.
  struct {
    const char* name;
    ISurface* mask;
    int painted;
  } cases[] = {
      {"no mask: edges included", nullptr, 11 * 11},
      {"mask: edges excluded", mask.get(), 10 * 10},
      {"mask without alpha acts as none", plain.get(), 11 * 11},
  };
  for (const auto& c : cases) {
    Ref<TSurface> d = SolidSurface(30, 30, TRGBQuad{});
    EXPECT_TRUE(d->FillColor(red, c.mask, {0, 0, 10, 10}, r, 255)) << c.name;
    EXPECT_EQ(CountColour(d.get(), red), c.painted) << c.name;
    EXPECT_EQ(d->GetPixel(10, 10), red) << c.name;
  }
  // Without a mask the rectangle is clipped to the surface; wholly outside paints nothing.
  Ref<TSurface> d = SolidSurface(30, 30, TRGBQuad{});
  // Columns -5..100 clip to 0..29 and rows 25..100 clip to 25..29, giving 30 * 5 painted pixels.
  EXPECT_TRUE(d->FillColor(red, nullptr, {}, {-5, 25, 100, 100}, 255));
  EXPECT_EQ(CountColour(d.get(), red), 30 * 5);
  // A left edge of 30 is already past the last column, and the next rectangle is inverted. Both
  // paint nothing and return false.
  EXPECT_FALSE(d->FillColor(red, nullptr, {}, {30, 0, 40, 10}, 255));
  EXPECT_FALSE(d->FillColor(red, nullptr, {}, {5, 5, 4, 9}, 255));
  // The masked fill clips like the copy.
  Ref<TSurface> e = SolidSurface(30, 30, TRGBQuad{});
  // Columns 25..44 clip to 25..29 and rows -3..6 clip to 0..6, so 5 * 7 pixels are painted.
  EXPECT_TRUE(e->FillColor(red, mask.get(), {0, 0, 10, 10}, {25, -3, 45, 7}, 255));
  EXPECT_EQ(CountColour(e.get(), red), 5 * 7);
  // A mask rectangle that starts at column 10 lies wholly off the 10x10 mask, so nothing is drawn.
  EXPECT_FALSE(e->FillColor(red, mask.get(), {10, 0, 20, 10}, {0, 0, 10, 10}, 255));
}

// ---- optimised rows against the plain versions ----

// Both vector widths are checked where the processor has AVX2; without it both runs take SSE2.
class SurfaceRows : public ::testing::TestWithParam<bool> {
 protected:
  // The value EnableAvx2 returns is kept and passed back in TearDown, so the switch does not carry
  // over into later tests.
  void SetUp() override { previous_ = surface_rows::EnableAvx2(GetParam()); }
  void TearDown() override { surface_rows::EnableAvx2(previous_); }

 private:
  bool previous_ = false;
};

// Runs each TEST_P twice, with the parameter true and then false, labelled Avx2 and Sse2 in the
// output.
INSTANTIATE_TEST_SUITE_P(VectorWidths, SurfaceRows, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Avx2" : "Sse2"; });

TEST_P(SurfaceRows, OptimisedMatchPlain) {
  namespace sr = surface_rows;
  std::mt19937 rng(12345);
  // 80-pixel buffers leave room for an offset of up to 6 plus a length of up to 40.
  std::vector<TRGBQuad> src(80), dst(80), a(80), b(80);
  for (int round = 0; round < 3000; ++round) {
    // Lengths 0..40 include zero and tails both shorter and longer than a vector. Offsets 0..6
    // move the start off any alignment.
    const int n = int(rng() % 41), so = int(rng() % 7), doff = int(rng() % 7);
    Randomise(src.data(), 80, rng);
    Randomise(dst.data(), 80, rng);
    // When (round / 5) is even every source alpha is 255, and when odd every source alpha is 0;
    // round 0 is therefore opaque.
    if (round % 5 == 0)  // runs of one alpha, for the skipping paths
      for (auto& p : src) p.A = (round / 5) % 2 ? 0 : 255;
    if (round % 3 == 0)  // no transparent destination pixel, for the same
      for (auto& p : dst) p.A = std::max<std::uint8_t>(p.A, 1);
    std::uint8_t level = std::uint8_t(rng());
    // Every 7th round uses level 0 and every 11th uses level 255. A round divisible by both, such
    // as 0, ends up at 255.
    if (round % 7 == 0) level = 0;
    if (round % 11 == 0) level = 255;
    // src[79] lies beyond the furthest mask pixel read (index 6 + 40 - 1 = 45), so the colour is
    // random and separate from the mask run.
    const TRGBQuad colour = src[79];
    const TRGBQuad* s = src.data() + so;
    // Both versions start from the same destination copy at the same offset. The whole 80-pixel
    // buffer is compared, so writes outside the n pixels are caught too.
    auto check = [&](const char* mode, auto plain, auto optimised) {
      a = dst;
      b = dst;
      plain(a.data() + doff);
      optimised(b.data() + doff);
      ASSERT_EQ(a, b) << mode << " round " << round << " n " << n << " level " << int(level);
    };
    check(
        "translucent", [&](TRGBQuad* d) { sr::TranslucentScalar(d, s, n, level); },
        [&](TRGBQuad* d) { sr::Translucent(d, s, n, level); });
    check(
        "blend", [&](TRGBQuad* d) { sr::BlendScalar(d, s, n); },
        [&](TRGBQuad* d) { sr::Blend(d, s, n); });
    check(
        "blend level", [&](TRGBQuad* d) { sr::BlendLevelScalar(d, s, n, level); },
        [&](TRGBQuad* d) { sr::BlendLevel(d, s, n, level); });
    check(
        "mask fill opaque", [&](TRGBQuad* d) { sr::MaskFillOpaqueScalar(d, s, n, colour); },
        [&](TRGBQuad* d) { sr::MaskFillOpaque(d, s, n, colour); });
    check(
        "mask fill", [&](TRGBQuad* d) { sr::MaskFillScalar(d, s, n, colour, level); },
        [&](TRGBQuad* d) { sr::MaskFill(d, s, n, colour, level); });
    check(
        "fill blend", [&](TRGBQuad* d) { sr::FillBlendScalar(d, n, colour, level); },
        [&](TRGBQuad* d) { sr::FillBlend(d, n, colour, level); });
  }
}

// ---- transforms ----

TEST(SurfaceTransform, IdentityReproducesTheSource) {
  std::mt19937 rng(3);
  for (int smooth : {0, 1}) {
    Ref<TSurface> src = RandomSurface(9, 7, rng);
    Ref<TSurface> dst = RandomSurface(9, 7, rng);
    // Centre 4,3 on the 9x7 source, angle 0 and scale 65536 map each pixel to itself, in both
    // nearest and smooth sampling, replacing the random destination completely.
    EXPECT_TRUE(dst->DrawTransformed(src.get(), 4, 3, 0.0, std::uint8_t(smooth), 65536));
    EXPECT_EQ(Pixels(dst.get()), Pixels(src.get())) << "smooth " << smooth;
  }
}

TEST(SurfaceTransform, QuarterTurnOnASquare) {
  std::mt19937 rng(4);
  Ref<TSurface> src = RandomSurface(5, 5, rng);
  for (int smooth : {0, 1}) {
    Ref<TSurface> dst = SolidSurface(5, 5, TRGBQuad{});
    // Centre 2,2 is the middle of the 5x5 surface, so a 90 degree turn maps the square onto
    // itself.
    EXPECT_TRUE(dst->DrawTransformed(src.get(), 2, 2, 90.0, std::uint8_t(smooth), 65536));
    // Counter-clockwise: the source's top-right corner comes to the top-left.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x)
        ASSERT_EQ(dst->GetPixel(x, y), src->GetPixel(4 - y, x)) << x << "," << y;
  }
}

TEST(SurfaceTransform, DoubleScaleHalves) {
  std::mt19937 rng(5);
  Ref<TSurface> src = RandomSurface(8, 8, rng);
  Ref<TSurface> dst = SolidSurface(8, 8, Px(255, 1, 2, 3));
  // Scale 131072 steps two source pixels per destination pixel around centre 0,0. Destination (x,
  // y) therefore samples (2x, 2y), and only the top-left 4x4 lands on the 8x8 source.
  EXPECT_TRUE(dst->DrawTransformed(src.get(), 0, 0, 0.0, 0, 131072));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(dst->GetPixel(x, y), x < 4 && y < 4 ? src->GetPixel(2 * x, 2 * y)
                                                    : Px(0, 1, 2, 3))  // outside: alpha 0 only
          << x << "," << y;
}

TEST(SurfaceTransform, BilinearEdgesTakeTheDestinationPixel) {
  constexpr TRGBQuad own = Px(255, 0, 0, 255), source = Px(255, 200, 100, 0);
  Ref<TSurface> src = SolidSurface(1, 1, source);
  Ref<TSurface> dst = SolidSurface(5, 1, own);
  // Scale 32768 doubles, source column 0 landing on x = 4. x = 3 samples half-way between the
  // destination's pixel (standing in left of the source) and the source; x = 2 samples column
  // -1 exactly; x = 0 and 1 lie further out and lose their alpha only.
  EXPECT_TRUE(dst->DrawTransformed(src.get(), 0, 0, 0.0, 1, 32768));
  // At x = 3 each channel lies half-way: R 0 and 200 give 100, G 0 and 100 give 50, and B 255 and
  // 0 give 127.
  const std::vector<TRGBQuad> want = {Px(0, 0, 0, 255), Px(0, 0, 0, 255), own,
                                      Px(255, 100, 50, 127), source};
  EXPECT_EQ(Pixels(dst.get()), want);
}

// The surfaces split each row into the runs that sample the source; the plain version tests
// every pixel. Both must agree for any angle, scale and centre.
TEST(SurfaceTransform, MatchesThePlainVersion) {
  std::mt19937 rng(99);
  // Angles reach beyond a full turn in either direction.
  std::uniform_real_distribution<double> angles(-400.0, 400.0);
  for (int round = 0; round < 400; ++round) {
    const int ws = 1 + int(rng() % 23), hs = 1 + int(rng() % 23);
    const int wd = 1 + int(rng() % 23), hd = 1 + int(rng() % 23);
    Ref<TSurface> src = RandomSurface(ws, hs, rng);
    Ref<TSurface> dst = RandomSurface(wd, hd, rng);
    // The reference starts from the same destination pixels that the surface holds.
    std::vector<TRGBQuad> want = Pixels(dst.get());
    const std::int32_t x = int(rng() % 40) - 10, y = int(rng() % 40) - 10;
    // Every fourth round uses exactly 0, 90, 180 or 270 degrees, chosen by round % 16.
    const double angle = round % 4 == 0 ? 90.0 * (round % 16) / 4 : angles(rng);
    std::int32_t scale = 20000 + std::int32_t(rng() % 200000);
    // Every tenth scale is negative, and every 25th is INT_MAX or INT_MIN; round 0 ends at INT_MAX
    // after its negation.
    if (round % 10 == 0) scale = -scale;
    if (round % 25 == 0) scale = round % 50 == 0 ? INT_MAX : INT_MIN;
    const bool smooth = round % 2;
    // The reference draws onto a flat copy of the destination from a flat copy of the source. The
    // temporary vector from Pixels lives until the call returns.
    surface_rows::DrawTransformedScalar(want.data(), wd, hd, Pixels(src.get()).data(), ws, hs, x, y,
                                        angle, smooth, scale);
    EXPECT_TRUE(dst->DrawTransformed(src.get(), x, y, angle, smooth, scale));
    ASSERT_EQ(Pixels(dst.get()), want) << "round " << round << " angle " << angle << " scale "
                                       << scale << " centre " << x << "," << y;
  }
}

TEST(SurfaceTransform, OntoItselfAsFromACopy) {
  std::mt19937 rng(6);
  Ref<TSurface> self = RandomSurface(12, 10, rng);
  Ref<TSurface> copy = Clone(self.get());
  Ref<TSurface> expected = Clone(self.get());
  // copy never changes, so expected shows the result of reading the old pixels while self
  // overwrites them.
  EXPECT_TRUE(expected->DrawTransformed(copy.get(), 6, 5, 33.0, 1, 60000));
  EXPECT_TRUE(self->DrawTransformed(self.get(), 6, 5, 33.0, 1, 60000));
  EXPECT_EQ(Pixels(self.get()), Pixels(expected.get()));
}

// ---- clip and content stamps ----

// Each call on a clipped surface leaves every pixel outside the clip as it was and gives inside
// it what the unclipped call gives.
TEST(SurfaceClip, CallsTouchOnlyTheClip) {
  std::mt19937 rng(11);
  Ref<TSurface> picture = RandomSurface(9, 7, rng);
  Ref<TSurface> opaque = RandomSurface(9, 7, rng, false);
  using TCall = std::function<void(TSurface&)>;
  // Each call reaches past the clip rectangle, so pixels on both sides of its edges are exercised.
  const std::pair<const char*, TCall> calls[] = {
      {"copy",
       [&](TSurface& s) {
         s.Draw(opaque.get(), {0, 0, 9, 7}, {3, 2, 12, 9}, 255);
       }},
      {"translucent copy",
       [&](TSurface& s) {
         s.Draw(opaque.get(), {1, 0, 9, 7}, {-2, 5, 7, 12}, 90);
       }},
      {"blend",
       [&](TSurface& s) {
         s.Draw(picture.get(), {0, 0, 9, 7}, {8, 6, 17, 13}, 255);
       }},
      {"blend with level",
       [&](TSurface& s) {
         s.Draw(picture.get(), {0, 0, 9, 7}, {4, 4, 13, 11}, 120);
       }},
      {"masked fill",
       [&](TSurface& s) {
         s.FillColor(Px(200, 10, 20, 30), picture.get(), {0, 0, 9, 7}, {2, 7, 11, 14}, 255);
       }},
      {"rectangle fill",
       [&](TSurface& s) {
         s.FillColor(Px(255, 1, 2, 3), nullptr, {}, {0, 0, 19, 6}, 160);
       }},
      {"turn", [&](TSurface& s) { s.DrawTransformed(picture.get(), 4, 3, 30.0, 1, 50000); }},
      {"nearest turn",
       [&](TSurface& s) { s.DrawTransformed(picture.get(), 4, 3, 200.0, 0, 65536); }},
      {"pixels",
       [&](TSurface& s) {
         for (int i = 0; i < 20; ++i) s.SetPixel(i, i / 2, Px(9, 9, 9, 9));
       }},
  };
  // The clip from 5,4 to 14,11 is half-open, matching the inside test below.
  const TRect clip{5, 4, 14, 11};
  for (const auto& [name, call] : calls) {
    Ref<TSurface> before = RandomSurface(20, 15, rng);
    Ref<TSurface> whole = Clone(before.get());
    Ref<TSurface> clipped = Clone(before.get());
    // The same call runs unclipped on whole and clipped on clipped, both starting from one random
    // picture.
    call(*whole);
    clipped->SetClip(clip);
    call(*clipped);
    clipped->ClearClip();
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
        // Inside the clip the result must equal the unclipped call; outside it must equal the
        // picture before the call.
        ASSERT_EQ(clipped->GetPixel(x, y), (inside ? whole : before)->GetPixel(x, y))
            << name << " at " << x << "," << y;
      }
  }
}

// A content stamp stays while the surface is only read, changes with every write, and is never
// another surface's.
TEST(SurfaceStamp, ChangesWithWritesOnly) {
  std::mt19937 rng(12);
  Ref<TSurface> a = RandomSurface(6, 5, rng), b = RandomSurface(6, 5, rng);
  // Two surfaces of the same size still carry different stamps.
  EXPECT_NE(a->GetContentStamp(), b->GetContentStamp());
  const std::uint64_t stamp = a->GetContentStamp();
  (void)a->ReadScanLine(2);
  (void)a->GetPixel(1, 1);
  // Using a as a copy, mask or transform source, reading its rows and pixels, and setting its
  // alpha flag to the value it already has must all leave a's stamp unchanged.
  b->Draw(a.get(), {0, 0, 6, 5}, {0, 0, 6, 5}, 255);
  b->FillColor(Px(255, 1, 1, 1), a.get(), {0, 0, 6, 5}, {0, 0, 6, 5}, 255);
  b->DrawTransformed(a.get(), 3, 2, 45.0, 1, 65536);
  a->SetUseAlphaChannel(a->GetUseAlphaChannel());
  EXPECT_EQ(a->GetContentStamp(), stamp) << "reads and the same alpha flag";
  using TWrite = std::function<void(TSurface&)>;
  // Handing out a writable row counts as a write, even for the same row twice, and so does setting
  // the same 6x5 size.
  const std::pair<const char*, TWrite> writes[] = {
      {"row handed out", [](TSurface& s) { (void)s.GetScanLine(0); }},
      // A writer takes the row again for every later write.
      {"the same row handed out again", [](TSurface& s) { (void)s.GetScanLine(0); }},
      {"pixel", [](TSurface& s) { s.SetPixel(1, 1, Px(1, 2, 3, 4)); }},
      {"alpha flag", [](TSurface& s) { s.SetUseAlphaChannel(!s.GetUseAlphaChannel()); }},
      {"size", [](TSurface& s) { s.SetSize(6, 5); }},
      {"drawn onto",
       [&](TSurface& s) {
         s.Draw(b.get(), {0, 0, 2, 2}, {1, 1, 3, 3}, 255);
       }},
      {"filled",
       [](TSurface& s) {
         s.FillColor(Px(255, 1, 1, 1), nullptr, {}, {0, 0, 1, 1}, 255);
       }},
      {"turned", [&](TSurface& s) { s.DrawTransformed(b.get(), 3, 2, 10.0, 0, 65536); }},
  };
  for (const auto& [name, write] : writes) {
    // The stamp is taken fresh before each write, so every write is checked on its own, including
    // against b's stamp, which changed in the draws above.
    const std::uint64_t old = a->GetContentStamp();
    write(*a);
    EXPECT_NE(a->GetContentStamp(), old) << name;
    EXPECT_NE(a->GetContentStamp(), b->GetContentStamp()) << name;
  }
}

}  // namespace
}  // namespace vc
