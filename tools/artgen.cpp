// artgen: draws the game's pictures in code and writes them as PNG files.
//
//   artgen OUTDIR     writes every picture under OUTDIR
//   artgen --list     prints the relative file names it writes, one a line
//
// The same source always gives the same bytes: no clock, no random source, no PNG time chunk.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/ArtDraw.h"
#include "tools/ToolMain.h"

namespace vc {
namespace {

using namespace art;
namespace fs = std::filesystem;

// An absolute system path, read afresh by each TextMask call; when the file is missing, TextMask
// throws and artgen exits 1 through ToolMain. The title's pixels depend on this font file.
const char* const kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The exception reaches ToolMain, which prints "artgen: <message>" and returns 1; picture files
// already written stay on disk.
[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

// The ball colours of the board, in colour-code order.
const RGBA kBallColours[] = {Hex(0xE8413C), Hex(0xF59B23), Hex(0xF7D038), Hex(0x58B947),
                             Hex(0x3B8FE0), Hex(0x9B5BD6), Hex(0x3CC8C4)};

// A small fixed hash, so patterns look scattered yet never change.
std::uint32_t Hash(std::uint32_t v) {
  // Each shift-xor spreads high bits into low ones and each odd multiply mixes them upward, so
  // nearby seeds such as 0 and 1 give unrelated results, while the same seed always gives the same
  // value.
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}
// Keeps the low 24 bits and divides by 2^24, so the result lies in [0, 1) and every value is exact
// in a float; the largest, 0xFFFFFF, gives 16777215/16777216, just under 1.
float HashUnit(std::uint32_t v) {
  return float(Hash(v) & 0xFFFFFF) / float(0x1000000);
}

// ---- Pieces shared by several pictures ----

// A glossy ball: a soft contact shadow, a body lit from the upper left, a darker rim, light
// bounced in from below and a specular window.
void DrawBall(Canvas& c, float cx, float cy, float r, RGBA base, float opacity = 1.0f) {
  // Six Paint calls build the ball back to front, each over the earlier ones. The shadow is an
  // ellipse 1.15r wide and r tall, centred 0.1r right of and 0.3r below the ball, so it shows
  // mostly under the lower edge.
  c.Paint(
      Around(cx, cy + r * 0.25f, r * 1.5f),
      [=](float x, float y) { return SdEllipse(x, y, cx + r * 0.1f, cy + r * 0.3f, r * 1.15f, r); },
      [=](float x, float y) {
        // d is the elliptical distance scaled so the ellipse edge is 1; the shadow's alpha stays
        // 0.45 up to d 0.55 and fades to 0 at the edge.
        float d = Length((x - cx - r * 0.1f) / 1.15f, y - cy - r * 0.3f) / r;
        return RGBA{0.02f, 0.03f, 0.06f, 0.45f * (1 - Smooth(0.55f, 1.0f, d))};
      },
      opacity);
  const RGBA light = Lighter(base, 0.55f), dark = Darker(base, 0.45f);
  c.Paint(
      Around(cx, cy, r), [=](float x, float y) { return SdCircle(x, y, cx, cy, r); },
      [=](float x, float y) {
        // t measures the distance from a light point at (-0.35r, -0.4r) from the centre; the far
        // edge of the ball lies about 1.53r from it, so t reaches about 0.9 there, close to the
        // dark end of the ramp.
        float t = Length(x - (cx - r * 0.35f), y - (cy - r * 0.4f)) / (r * 1.7f);
        RGBA col = Ramp({light, base, base, dark}, t);
        // rim is 0 inside 0.7r and 1 at the edge, so the outer band tints up to 55% towards a
        // darker shade.
        float rim = Smooth(0.7f, 1.0f, Length(x - cx, y - cy) / r);
        return Mix(col, Darker(base, 0.6f), rim * 0.55f);
      },
      opacity);
  // Bounce light: a crescent near the bottom edge.
  c.Paint(
      Around(cx, cy, r),
      [=](float x, float y) {
        // Taking the max with the negated second distance keeps the part of the 0.9r circle that
        // lies outside the circle of radius r raised by 0.25r; straight below the centre that is
        // the band from 0.75r to 0.9r.
        return std::max(SdCircle(x, y, cx, cy, r * 0.9f), -SdCircle(x, y, cx, cy - r * 0.25f, r));
      },
      [=](float, float y) {
        // Alpha is zero above the centre and grows to 0.45 one radius below it.
        float t = Clamp01((y - cy) / r);
        return WithAlpha(Lighter(base, 0.6f), 0.45f * t);
      },
      opacity);
  // Specular window: bright at the top, fading downwards.
  c.Paint(
      Around(cx, cy, r),
      [=](float x, float y) {
        return SdEllipse(x, y, cx - r * 0.22f, cy - r * 0.45f, r * 0.55f, r * 0.34f, -0.25f);
      },
      [=](float, float y) {
        // The specular alpha falls from 0.9 at 0.8r above the centre to 0.05 at 0.1r above it, and
        // stays 0.05 below.
        float t = Clamp01((y - (cy - r * 0.8f)) / (r * 0.7f));
        return RGBA{1, 1, 1, Lerp(0.9f, 0.05f, t)};
      },
      opacity);
  // A faint dot of light at the lower right, its radius a tenth of the ball's.
  c.Paint(
      Around(cx, cy, r),
      [=](float x, float y) { return SdCircle(x, y, cx + r * 0.42f, cy + r * 0.38f, r * 0.1f); },
      RGBA{1, 1, 1, 0.35f}, opacity);
  c.Paint(
      Around(cx, cy, r + 1),
      [=](float x, float y) {
        // A ring on radius r - 0.5 whose half width is 0.04r but never under 0.5, so it stays at
        // least one pixel wide: 0.5 for r 12.5, 1.2 for r 30.
        return std::fabs(SdCircle(x, y, cx, cy, r - 0.5f)) - std::max(0.5f, r * 0.04f);
      },
      WithAlpha(Darker(base, 0.7f), 0.6f), opacity);
}

// Radius counts rings from 0, so Radius(0) is inner; with Splash's numbers (inner 42, step 27, 6
// rings) the rings lie at 42, 69, 96, 123, 150 and 177.
struct Web {
  float cx, cy;
  float inner, step;  // radius of ring 1 and the distance between rings
  int rings = 6, angles = 8;
  float turn = 0;  // angle of radial line 0, radians
  float Radius(int ring) const { return inner + step * float(ring); }
  // Lines are spread evenly round the circle starting at turn: 8 lines are 45 degrees apart.
  float Angle(int line) const { return turn + 2 * kPi * float(line) / float(angles); }
};

// Rings and radial lines, broken by a gap of radius hole (if positive) where they cross.
void DrawWebLines(Canvas& c, const Web& w, RGBA line, float width, float hole, float opacity) {
  // The box reaches past the last ring by the line width plus 2, so the whole stroke fits inside
  // it.
  const float outer = w.Radius(w.rings - 1);
  Box all = Around(w.cx, w.cy, outer + width + 2);
  c.Paint(
      all,
      [&](float x, float y) {
        // The distance to each ring is |dist - radius|; each radial line runs from half the first
        // ring's radius out to the last ring, leaving a clear spot round the hub.
        float d = 1e30f;
        float dist = Length(x - w.cx, y - w.cy);
        for (int k = 0; k < w.rings; ++k) d = std::min(d, std::fabs(dist - w.Radius(k)));
        for (int i = 0; i < w.angles; ++i) {
          float a = w.Angle(i);
          d = std::min(d, SdSegment(x, y, w.cx + std::cos(a) * w.Radius(0) * 0.5f,
                                    w.cy + std::sin(a) * w.Radius(0) * 0.5f,
                                    w.cx + std::cos(a) * outer, w.cy + std::sin(a) * outer));
        }
        // Subtracting half the width turns the centre-line distance into a stroke width wide.
        d -= width / 2;
        if (hole <= 0) return d;
        // Gaps around the holes, so the lines stop at each socket's rim.
        float nearest = 1e30f;
        // Every crossing is tested for every pixel, 48 circles for 6 rings and 8 lines; max(d,
        // -nearest) removes the part of each stroke that lies inside any hole, which cuts the gap.
        for (int k = 0; k < w.rings; ++k)
          for (int i = 0; i < w.angles; ++i)
            nearest = std::min(nearest, SdCircle(x, y, w.cx + std::cos(w.Angle(i)) * w.Radius(k),
                                                 w.cy + std::sin(w.Angle(i)) * w.Radius(k), hole));
        return std::max(d, -nearest);
      },
      line, opacity);
}

// For each crossing, a dark disc whose alpha falls from 0.55 at its top to 0.25 at its bottom,
// then a ring 1.2 wide round it.
void DrawWebSockets(Canvas& c, const Web& w, float r, RGBA rim, float opacity) {
  for (int k = 0; k < w.rings; ++k)
    for (int i = 0; i < w.angles; ++i) {
      float x0 = w.cx + std::cos(w.Angle(i)) * w.Radius(k);
      float y0 = w.cy + std::sin(w.Angle(i)) * w.Radius(k);
      c.Paint(
          Around(x0, y0, r + 2), [=](float x, float y) { return SdCircle(x, y, x0, y0, r); },
          [=](float x, float y) {
            float t = Clamp01((y - (y0 - r)) / (2 * r));
            (void)x;
            return RGBA{0.05f, 0.06f, 0.12f, Lerp(0.55f, 0.25f, t)};
          },
          opacity);
      // The ring's alpha factor is 0 from 0.3r above the centre upwards, 0.3 on the centre line
      // and 1 from 0.7r below it, so only the lower part of each rim is lit.
      c.Paint(
          Around(x0, y0, r + 2),
          [=](float x, float y) { return std::fabs(SdCircle(x, y, x0, y0, r)) - 0.6f; },
          [=](float, float y) { return WithAlpha(rim, rim.a * Clamp01((y - y0) / r + 0.3f)); },
          opacity);
    }
}

// Colour of the ball at (ring, line): scattered, fixed by the position and salt.
int BallColour(int ring, int line, int salt) {
  // The hash modulo 7 picks one of the seven ball colours. For an odd line, if the even line
  // before it on the same ring hashed to the same colour, the colour moves on by 3, so pairs
  // (0,1), (2,3) and so on never match; even lines are never moved, so their hash is their final
  // colour. Pairs such as (1,2) can still match.
  int colour = int(Hash(std::uint32_t(ring * 131 + line * 7 + salt * 1009)) % 7);
  if (line % 2 == 1 &&
      int(Hash(std::uint32_t(ring * 131 + (line - 1) * 7 + salt * 1009)) % 7) == colour)
    colour = (colour + 3) % 7;
  return colour;
}

void DrawWebBalls(Canvas& c, const Web& w, float r, int salt, float opacity, float skip) {
  for (int k = 0; k < w.rings; ++k)
    for (int i = 0; i < w.angles; ++i) {
      // A crossing stays empty when its HashUnit value is under skip, so skip 0.12 leaves out
      // roughly one ball in eight; the seed differs from BallColour's, so the empty spots do not
      // follow the colours.
      if (HashUnit(std::uint32_t(k * 977 + i * 31 + salt)) < skip) continue;
      float x0 = w.cx + std::cos(w.Angle(i)) * w.Radius(k);
      float y0 = w.cy + std::sin(w.Angle(i)) * w.Radius(k);
      DrawBall(c, x0, y0, r, kBallColours[BallColour(k, i, salt)], opacity);
    }
}

// Soft round lights scattered over a region, like out-of-focus lamps.
void DrawBokeh(Canvas& c, int count, Box area, RGBA tint, float maxAlpha, int salt) {
  for (int i = 0; i < count; ++i) {
    // Each light uses four consecutive seeds, s to s + 3, for x, y, radius and alpha; stepping i
    // by 4 keeps lights within one call from sharing a seed, and salt shifts the whole set.
    std::uint32_t s = std::uint32_t(i * 4 + salt * 7919);
    float x0 = Lerp(float(area.x0), float(area.x1), HashUnit(s));
    float y0 = Lerp(float(area.y0), float(area.y1), HashUnit(s + 1));
    // Radius lies between 6 and 26 pixels and alpha between 0.3 and 1 times maxAlpha.
    float r = Lerp(6, 26, HashUnit(s + 2));
    float a = maxAlpha * Lerp(0.3f, 1.0f, HashUnit(s + 3));
    c.Paint(
        Around(x0, y0, r + 2), [=](float x, float y) { return SdCircle(x, y, x0, y0, r); },
        [=](float x, float y) {
          float t = Length(x - x0, y - y0) / r;
          // Alpha is 0.55 of a at the centre and rises to the full a at the rim, giving each light
          // a brighter edge.
          return WithAlpha(tint, a * (0.55f + 0.45f * Smooth(0.5f, 1.0f, t)));
        });
  }
}

// ---- Title text ----

// Coverage of a line of text set in a DejaVu face, its left end at x and baseline at y of a
// mask the size of the picture.
Mask TextMask(int w, int h, const std::string& text, int pixelSize, int x, int y) {
  // FreeType and the face are opened and closed on each call, so Splash's two calls load the font
  // twice; when the face fails, the library is freed before throwing.
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib)) Fail("cannot start FreeType");
  if (FT_New_Face(lib, kTitleFont, 0, &face)) {
    FT_Done_FreeType(lib);
    Fail(std::string("cannot open font ") + kTitleFont);
  }
  Mask m(w, h);
  // A width of 0 tells FreeType to use the height, so pixelSize sets the size in both directions.
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
  FT_UInt prev = 0;
  int pen = x;
  for (char ch : text) {
    // Each byte of text is looked up as a character code on its own.
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(ch)));
    if (prev && FT_HAS_KERNING(face)) {
      FT_Vector k;
      // Kerning and advances come in 26.6 fixed point; shifting by 6 drops the fraction, so 192
      // becomes 3 pixels.
      if (!FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k)) pen += int(k.x >> 6);
    }
    // A glyph that fails to load is skipped without advancing the pen or becoming prev.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col) {
        // bitmap_left is the offset right of the pen and bitmap_top the height above the baseline,
        // so bitmap row 0 lands bitmap_top rows above y.
        int px = pen + g->bitmap_left + int(col), py = y - g->bitmap_top + int(row);
        // Pixels outside the mask are dropped, so text running past the picture is cut off.
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        // pitch, not width, is the byte stride between bitmap rows; byte values 0..255 become
        // coverage 0..1.
        float v = float(bm.buffer[row * unsigned(bm.pitch) + col]) / 255.0f;
        // Overlapping glyphs keep the larger coverage instead of adding, so values never pass 1.
        m.At(px, py) = std::max(m.At(px, py), v);
      }
    pen += int(g->advance.x >> 6);
    prev = index;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return m;
}

// First and past-the-last columns that hold ink in a mask.
void InkedColumns(const Mask& m, int& left, int& right) {
  // A mask with no ink leaves left at w and right at 0. In Splash, a line inked from column 10 up
  // to 590 gives right - left = 580 and a start of (800 - 580) / 2 - 10 = 100, moving the ink to
  // columns 110..689, centred.
  left = m.w;
  right = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.v[size_t(y) * m.w + x] > 0) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
}

// ---- The chameleon ----

// A friendly chameleon on a branch, facing left. (ox, oy) is its origin, s its scale.
void DrawChameleon(Canvas& c, float ox, float oy, float s) {
  // P maps the chameleon's own units to canvas pixels, scaled by s from (ox, oy); with Splash's s
  // 0.95 the body centre (60, 20) lands at (697, 489).
  auto P = [=](float x, float y) { return std::pair<float, float>{ox + x * s, oy + y * s}; };
  // The tail: a spiral whose thickness tapers to its curled tip.
  std::vector<float> tail;
  // 49 points on a spiral whose angle turns 2.3π while its radius shrinks from 34 to 5; the
  // negated cosine mirrors it left to right about its centre at local (144, 40).
  for (int i = 0; i <= 48; ++i) {
    float t = float(i) / 48.0f;
    float a = -0.35f * kPi + t * 2.3f * kPi;
    float rad = Lerp(34, 5, t);
    auto [x, y] = P(110 + std::cos(a) * rad * -1.0f + 34, 40 + std::sin(a) * rad);
    tail.push_back(x);
    tail.push_back(y);
  }
  // The tail is the union of 48 segments between consecutive points, each thickened by a half
  // width tapering from 10s at the body to about 3s at the tip.
  auto tailSd = [=](float x, float y) {
    float d = 1e30f;
    size_t n = tail.size() / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
      float wdt = Lerp(10, 3, float(i) / float(n - 1)) * s;
      d = std::min(
          d, SdSegment(x, y, tail[2 * i], tail[2 * i + 1], tail[2 * i + 2], tail[2 * i + 3]) - wdt);
    }
    return d;
  };
  // Two segments, hip to knee to foot in local units, thickened by 6.5s.
  auto leg = [=](float x, float y, float ax, float ay, float bx, float by, float cx2, float cy2) {
    auto [a0, a1] = P(ax, ay);
    auto [b0, b1] = P(bx, by);
    auto [c0, c1] = P(cx2, cy2);
    return std::min(SdSegment(x, y, a0, a1, b0, b1), SdSegment(x, y, b0, b1, c0, c1)) - 6.5f * s;
  };
  // SmoothUnion blends body, head, casque, snout and tail with rounded joins of the given radii;
  // the legs join by a plain min and keep a sharp crease against the body.
  auto bodySd = [=](float x, float y) {
    auto [bx, by] = P(60, 20);
    auto [hx, hy] = P(-2, 8);
    auto [kx, ky] = P(12, -12);
    auto [nx, ny] = P(-24, 16);
    float body = SdEllipse(x, y, bx, by, 62 * s, 34 * s, -0.08f);
    float head = SdCircle(x, y, hx, hy, 28 * s);
    float casque = SdEllipse(x, y, kx, ky, 26 * s, 18 * s, 0.5f);
    float snout = SdEllipse(x, y, nx, ny, 22 * s, 15 * s, 0.15f);
    float d = SmoothUnion(body, head, 12 * s);
    d = SmoothUnion(d, casque, 8 * s);
    d = SmoothUnion(d, snout, 8 * s);
    d = SmoothUnion(d, tailSd(x, y), 10 * s);
    d = std::min(d, leg(x, y, 30, 38, 20, 60, 10, 74));
    d = std::min(d, leg(x, y, 96, 38, 110, 58, 118, 72));
    return d;
  };
  const RGBA top = Hex(0x8ED46A), mid = Hex(0x4FAE4E), low = Hex(0x2E7F45), line = Hex(0x1B4D2E);
  auto [gx0, gy0] = P(-60, -50);
  auto [gx1, gy1] = P(200, 100);
  // Every body paint is limited to this box, local (-60, -50) to (200, 100), truncated to whole
  // pixels.
  Box box{int(gx0), int(gy0), int(gx1), int(gy1)};
  // The shadow goes down first so the body covers it.
  c.Shadow(bodySd, 4, 7, 6, RGBA{0.02f, 0.02f, 0.05f, 0.45f});
  c.Paint(box, bodySd, [=](float, float y) {
    // The colour ramp runs from 40 units above the origin to 60 below it.
    return Ramp({Lighter(top, 0.2f), top, mid, low}, (y - (oy - 40 * s)) / (100 * s));
  });
  // Stripes of lighter skin across the back, and a pale belly.
  c.Paint(
      box,
      [=](float x, float y) {
        // fmod keeps the sign of its first argument, so adding 400 keeps it positive across the
        // box; the result in [0, 22s), less 11s and made absolute, is the distance to the middle
        // of each 22s period, and subtracting 3.5s gives stripes 7s wide, slanted by the 0.35
        // shear.
        float stripe =
            std::fabs(std::fmod(x - ox + 400.0f - (y - oy) * 0.35f, 22 * s) - 11 * s) - 3.5f * s;
        // Intersecting with the body shrunk by 5s keeps the stripes 5s clear of the outline.
        return std::max(stripe, bodySd(x, y) + 5 * s);
      },
      RGBA{1, 1, 0.8f, 0.18f});
  c.Paint(
      box,
      [=](float x, float y) {
        auto [bx, by] = P(56, 44);
        // The belly is clipped to the body shrunk by 2s.
        return std::max(SdEllipse(x, y, bx, by, 52 * s, 14 * s), bodySd(x, y) + 2 * s);
      },
      WithAlpha(Hex(0xE6F5A8), 0.55f));
  // A band 1.8s wide centred on the body's edge.
  c.Paint(
      box, [=](float x, float y) { return std::fabs(bodySd(x, y)) - 0.9f * s; },
      WithAlpha(line, 0.9f));
  // Eye turret with a big, friendly eye looking towards the board.
  auto [ex, ey] = P(-4, -2);
  // The eye is stacked bottom up: green turret, its outline, the white, a pupil shifted 3s left so
  // it looks towards the board, then a small highlight.
  c.Paint(
      Around(ex, ey, 16 * s), [=](float x, float y) { return SdCircle(x, y, ex, ey, 14 * s); },
      [=](float, float y) { return Mix(top, mid, Clamp01((y - ey + 14 * s) / (28 * s))); });
  c.Paint(
      Around(ex, ey, 16 * s),
      [=](float x, float y) { return std::fabs(SdCircle(x, y, ex, ey, 14 * s)) - 0.8f * s; },
      WithAlpha(line, 0.8f));
  c.Paint(
      Around(ex, ey, 10 * s), [=](float x, float y) { return SdCircle(x, y, ex, ey, 8.5f * s); },
      Hex(0xFFFDF2));
  c.Paint(
      Around(ex, ey, 10 * s),
      [=](float x, float y) { return SdCircle(x, y, ex - 3 * s, ey + 0.5f * s, 4.8f * s); },
      Hex(0x1A1A24));
  c.Paint(
      Around(ex, ey, 10 * s),
      [=](float x, float y) { return SdCircle(x, y, ex - 4.5f * s, ey - 1.5f * s, 1.6f * s); },
      Hex(0xFFFFFF));
  // A small smile and a rosy cheek.
  auto [mx, my] = P(-30, 14);
  c.Paint(
      Around(mx, my, 20 * s),
      [=](float x, float y) {
        // The ring is kept only from 5s below the mouth centre downwards, leaving the lower arc as
        // the smile.
        float ring = std::fabs(SdCircle(x, y, mx, my, 12 * s)) - 1.1f * s;
        return std::max(ring, -(y - my - 5 * s));
      },
      WithAlpha(line, 0.9f));
  auto [rx, ry] = P(-10, 24);
  c.Paint(
      Around(rx, ry, 10 * s),
      [=](float x, float y) { return SdEllipse(x, y, rx, ry, 7 * s, 4.5f * s); },
      [=](float x, float y) {
        // Dividing by the ellipse's half axes and by s makes t 1 at the cheek's edge, so alpha
        // falls from 0.5 at the centre to 0 there.
        float t = Length((x - rx) / 7, (y - ry) / 4.5f) / s;
        return RGBA{1.0f, 0.55f, 0.5f, 0.5f * (1 - t)};
      });
}

void DrawBranch(Canvas& c, float x0, float y0, float x1, float y1, float width) {
  // The distance to the segment minus width gives a rounded bar 2·width thick; the box pads it by
  // 4 more pixels.
  auto sd = [=](float x, float y) { return SdSegment(x, y, x0, y0, x1, y1) - width; };
  Box b{int(std::min(x0, x1) - width - 4), int(std::min(y0, y1) - width - 4),
        int(std::max(x0, x1) + width + 4), int(std::max(y0, y1) + width + 4)};
  c.Shadow(sd, 2, 6, 5, RGBA{0, 0, 0.05f, 0.4f});
  // (nx, ny) is perpendicular to the branch, so across is the signed distance from its axis over
  // width: -1 and 1 at the two edges take the dark end stops of the ramp, the middle the lighter
  // ones.
  const float nx = -(y1 - y0), ny = x1 - x0, nl = Length(nx, ny);
  c.Paint(b, sd, [=](float x, float y) {
    float across = ((x - x0) * nx + (y - y0) * ny) / nl / width;  // -1 .. 1
    return Ramp({Hex(0x3A2416), Hex(0x8A5A36), Hex(0x6B4126), Hex(0x3A2416)}, (across + 1) / 2);
  });
  // Two leaves on the branch.
  for (int i = 0; i < 2; ++i) {
    // Leaves sit 18% and 73% of the way along the branch.
    float lx = Lerp(x0, x1, 0.18f + 0.55f * float(i)), ly = Lerp(y0, y1, 0.18f + 0.55f * float(i));
    float ang = i == 0 ? 2.3f : 1.9f;
    // Each leaf's centre lies 16 pixels from its branch point in direction ang.
    float cx = lx + std::cos(ang) * 16, cy = ly + std::sin(ang) * 16;
    // A leaf is the overlap of two radius-18 circles whose centres lie 9 pixels either side of the
    // leaf centre, across ang: a lens 18 pixels wide and about 31 long.
    auto leaf = [=](float x, float y) {
      return std::max(
          SdCircle(x, y, cx + std::cos(ang + kPi / 2) * 9, cy + std::sin(ang + kPi / 2) * 9, 18),
          SdCircle(x, y, cx - std::cos(ang + kPi / 2) * 9, cy - std::sin(ang + kPi / 2) * 9, 18));
    };
    c.Paint(Around(cx, cy, 24), leaf, [=](float x, float y) {
      // The shade runs across the leaf from the lighter to the darker green.
      float t = Clamp01(
          ((x - cx) * std::cos(ang + kPi / 2) + (y - cy) * std::sin(ang + kPi / 2)) / 18 + 0.5f);
      return Mix(Hex(0x7CC45A), Hex(0x3C8A3E), t);
    });
    c.Paint(
        Around(cx, cy, 24),
        [=](float x, float y) {
          // The vein runs from the branch point 14 pixels along ang and is clipped to the leaf.
          return std::max(
              SdSegment(x, y, lx, ly, cx + std::cos(ang) * 14, cy + std::sin(ang) * 14) - 0.7f,
              leaf(x, y));
        },
        WithAlpha(Hex(0xD8F0A0), 0.7f));
  }
}

// ---- The pictures ----

Canvas Splash() {
  // Pieces are painted back to front: sky, lights, glass plate, web, hub, balls, branch,
  // chameleon, then the title on top.
  const int W = 800, H = 600;
  Canvas c(W, H);
  // Dusk: plum above, deep teal below, a warm lamp-light behind the board.
  c.PaintAll([=](float x, float y) {
    RGBA sky = Ramp({Hex(0x2A2352), Hex(0x2B3A66), Hex(0x1C5560), Hex(0x123C45)}, y / H);
    // glow is 1 at (400, 380) and 0 from 330 pixels away, with vertical distance stretched by 1.1,
    // and lightens the sky by up to 35%.
    float glow = 1 - Smooth(0, 330, Length(x - 400, (y - 380) * 1.1f));
    sky = Mix(sky, Hex(0xF2B36B), glow * 0.35f);
    // The vignette starts 330 pixels from (400, 320) and darkens by 45% from 560 out.
    float vignette = Smooth(330, 560, Length(x - 400, y - 320));
    return Darker(sky, vignette * 0.45f);
  });
  DrawBokeh(c, 26, Box{0, 0, W, H}, Hex(0xFFE2A8), 0.10f, 3);

  Web w{400, 378, 42, 27, 6, 8, -kPi / 2};
  // Board disc: a faint glass plate with a lit rim.
  const float plate = w.Radius(5) + 26;
  c.Shadow([&](float x, float y) { return SdCircle(x, y, w.cx, w.cy, plate); }, 0, 10, 14,
           RGBA{0, 0, 0.05f, 0.5f});
  c.Paint(
      Around(w.cx, w.cy, plate + 2),
      [&](float x, float y) { return SdCircle(x, y, w.cx, w.cy, plate); },
      [&](float, float y) {
        float t = (y - (w.cy - plate)) / (2 * plate);
        return WithAlpha(Mix(Hex(0x3F6F86), Hex(0x17364A), t), 0.55f);
      });
  c.Paint(
      Around(w.cx, w.cy, plate + 3),
      [&](float x, float y) { return std::fabs(SdCircle(x, y, w.cx, w.cy, plate - 1.5f)) - 1.5f; },
      [&](float, float y) {
        float t = (y - (w.cy - plate)) / (2 * plate);
        return WithAlpha(Mix(Hex(0xFFF0C8), Hex(0x6FA3B8), t), Lerp(0.8f, 0.35f, t));
      });
  // The hole radius 15 is larger than the socket radius 13.5, so each line stops 1.5 pixels short
  // of a socket's rim.
  DrawWebLines(c, w, WithAlpha(Hex(0xCFE6F0), 0.45f), 2.0f, 15.0f, 1.0f);
  DrawWebSockets(c, w, 13.5f, WithAlpha(Hex(0xCFE6F0), 0.5f), 1.0f);
  // The hub: a small golden button where the lines meet.
  c.Paint(
      Around(w.cx, w.cy, 20), [&](float x, float y) { return SdCircle(x, y, w.cx, w.cy, 17); },
      [&](float x, float y) {
        return Ramp({Hex(0xFFF3C4), Hex(0xF2B84B), Hex(0xB06F1E)},
                    Length(x - w.cx + 6, y - w.cy + 7) / 30);
      });
  c.Paint(
      Around(w.cx, w.cy, 20),
      [&](float x, float y) { return std::fabs(SdCircle(x, y, w.cx, w.cy, 16.5f)) - 0.8f; },
      WithAlpha(Hex(0x5A3A10), 0.7f));
  // Balls of radius 12.5 sit inside the 13.5 sockets; salt 1 fixes their colours and skip 0.12 the
  // empty spots.
  DrawWebBalls(c, w, 12.5f, 1, 1.0f, 0.12f);

  // The branch ends at x 806, past the 800-pixel width, so it is cut at the right edge.
  DrawBranch(c, 560, 556, 806, 526, 8);
  DrawChameleon(c, 640, 470, 0.95f);

  // The title: shadow, dark outline, then a warm golden face with a glossy upper half.
  const int size = 104, baseline = 138;
  // The first pass sets the text at x 0 only to measure its inked columns; the second places it so
  // the ink, not the pen start, is centred.
  Mask probe = TextMask(W, H, "Vellichord", size, 0, baseline);
  int left = 0, right = 0;
  InkedColumns(probe, left, right);
  Mask text = TextMask(W, H, "Vellichord", size, (W - (right - left)) / 2 - left, baseline);
  Mask outline = text;
  // The outline is the text grown by 5 pixels, and the shadow a blurred copy of that outline.
  outline.Dilate(5);
  Mask shadow = outline;
  shadow.Blur(6);
  c.PaintMask(shadow, RGBA{0.03f, 0.02f, 0.08f, 0.7f}, 3, 7);
  c.PaintMask(outline, [](float, float y) {
    return Mix(Hex(0x4A2A5E), Hex(0x24143A), Clamp01((y - 40) / 110));
  });
  // capTop is 138 - 78 = 60, so the face ramp spans y 60..138, and its upper 45%, above about y
  // 95, is lightened.
  const float capTop = float(baseline - size * 0.75f);
  c.PaintMask(text, [=](float, float y) {
    float t = Clamp01((y - capTop) / (baseline - capTop));
    RGBA face = Ramp({Hex(0xFFF8E2), Hex(0xFFE08A), Hex(0xF5B13C), Hex(0xE08A2A)}, t);
    return t < 0.45f ? Lighter(face, 0.25f) : face;
  });
  // A thin line of light along the top of the letters.
  Mask lit = text;
  // lit keeps the coverage a pixel has beyond the pixel two rows above it, which is nonzero only
  // along the upper edges of the strokes; rows 0 and 1 keep text's values.
  for (int y = H - 1; y >= 2; --y)
    for (int x = 0; x < W; ++x) lit.At(x, y) = Clamp01(text.At(x, y) - text.Get(x, y - 2));
  c.PaintMask(lit, RGBA{1, 1, 1, 0.55f});
  return c;
}

Canvas MenuBackground() {
  const int W = 800, H = 600;
  Canvas c(W, H);
  c.PaintAll([=](float x, float y) {
    RGBA sky = Ramp({Hex(0x8CCBE0), Hex(0xB5DDDD), Hex(0xE6E6C8), Hex(0xF2D9B0)}, y / H);
    // A sun glow centred at (160, 60), upper left, fading out 420 pixels away.
    float sun = 1 - Smooth(0, 420, Length(x - 160, y - 60));
    sky = Mix(sky, Hex(0xFFF6DC), sun * 0.45f);
    float vignette = Smooth(380, 620, Length(x - 400, y - 300));
    return Darker(sky, vignette * 0.18f);
  });
  DrawBokeh(c, 18, Box{0, 0, W, H}, Hex(0xFFFFFF), 0.12f, 11);
  // The web, large and faint, resting to the right so the buttons keep a calm column.
  Web w{600, 330, 60, 42, 6, 8, -kPi / 2 + kPi / 16};
  c.Paint(
      Around(w.cx, w.cy, w.Radius(5) + 40),
      [&](float x, float y) { return SdCircle(x, y, w.cx, w.cy, w.Radius(5) + 34); },
      [&](float x, float y) {
        // The halo, radius 304, has alpha 0.22 at the centre, falling as 1 - t² to 0 at its edge.
        float t = Length(x - w.cx, y - w.cy) / (w.Radius(5) + 34);
        return RGBA{1, 1, 1, 0.22f * (1 - t * t)};
      });
  // Holes of 17 round sockets of 15 leave 2-pixel gaps.
  DrawWebLines(c, w, WithAlpha(Hex(0x2E6A78), 0.2f), 2.0f, 17.0f, 1.0f);
  DrawWebSockets(c, w, 15, WithAlpha(Hex(0xFFFFFF), 0.5f), 0.25f);
  // Salt 7 gives colours and gaps unlike the splash's; skip 0.4 leaves out about two balls in
  // five.
  DrawWebBalls(c, w, 15, 7, 0.35f, 0.4f);
  // Soft ground shade at the bottom.
  c.PaintAll([=](float, float y) {
    // The ground shade's alpha rises from 0 at y 470 to 0.18 at the bottom edge.
    return RGBA{0.25f, 0.17f, 0.08f, 0.18f * Smooth(470, 600, y)};
  });
  return c;
}

enum class ButtonLook { Normal, Selected, Pressed, Disabled };

// A rounded glossy button inside a 220x56 picture, margins kept for its shadow.
Canvas Button(ButtonLook look) {
  // The face spans x 5..215; a pressed face moves from y 3..48 to 4..49, one pixel lower with the
  // same height.
  const int W = 220, H = 56;
  Canvas c(W, H);
  const bool pressed = look == ButtonLook::Pressed;
  const float x0 = 5, x1 = W - 5, y0 = pressed ? 4.0f : 3.0f, y1 = pressed ? H - 7.0f : H - 8.0f;
  const float r = 20;
  auto body = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, r); };
  RGBA top = Hex(0x8FDB62), bottom = Hex(0x2F8F3E), edge = Hex(0x1D5A2A);
  float alpha = 1.0f;
  // Disabled greys the normal colours and sets alpha 0.8, which later scales every layer.
  switch (look) {
    case ButtonLook::Normal:
      break;
    case ButtonLook::Selected:
      top = Hex(0xC4F070);
      bottom = Hex(0x46A83E);
      edge = Hex(0x2A6A26);
      break;
    case ButtonLook::Pressed:
      top = Hex(0x5FB048);
      bottom = Hex(0x2A7A36);
      edge = Hex(0x17482A);
      break;
    case ButtonLook::Disabled:
      top = Lighter(Grey(top), 0.15f);
      bottom = Grey(bottom);
      edge = Grey(edge);
      alpha = 0.8f;
      break;
  }
  // The glow is painted first, so the drop shadow and the body lie over it.
  if (look == ButtonLook::Selected)  // a warm glow around the lit button
    c.Shadow(body, 0, 1, 3, RGBA{1.0f, 0.93f, 0.55f, 0.9f});
  // The pressed shadow sits nearer and tighter.
  c.Shadow(body, 0, pressed ? 1.5f : 3.5f, pressed ? 2 : 3, RGBA{0.02f, 0.04f, 0.03f, 0.5f});
  c.Paint(Box{0, 0, W, H}, body, [=](float, float y) {
    // t runs from 0 at the face's top to 1 at its bottom; the last stop mixes 20% of the top
    // colour back in, lightening the bottom edge.
    float t = Clamp01((y - y0) / (y1 - y0));
    return WithAlpha(Ramp({top, Mix(top, bottom, 0.55f), bottom, Mix(bottom, top, 0.2f)}, t),
                     alpha);
  });
  if (pressed)  // an inner shade along the top: the face sits lower than its rim
    c.Paint(
        Box{0, 0, W, H}, [=](float x, float y) { return std::max(body(x, y), -body(x, y - 5)); },
        [=](float, float y) {
          return RGBA{0, 0.05f, 0, 0.3f * (1 - Clamp01((y - y0) / 8))};
        });
  // Gloss: a lighter capsule over the upper half, fading downwards.
  const float gy1 = y0 + (y1 - y0) * 0.52f;
  c.Paint(
      Box{0, 0, W, H},
      [=](float x, float y) { return SdRoundRect(x, y, x0 + 6, y0 + 3, x1 - 6, gy1, r - 6); },
      [=](float, float y) {
        float t = Clamp01((y - y0 - 3) / (gy1 - y0 - 3));
        return RGBA{1, 1, 1, alpha * Lerp(pressed ? 0.3f : 0.6f, 0.08f, t)};
      });
  // Rim: dark outside, a fine light line just inside.
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(body(x, y) + 0.75f) - 0.75f; },
      WithAlpha(edge, 0.9f * alpha));
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(body(x, y) + 2.2f) - 0.55f; },
      [=](float, float y) {
        float t = Clamp01((y - y0) / (y1 - y0));
        return RGBA{1, 1, 0.9f, alpha * Lerp(0.55f, 0.1f, t)};
      });
  return c;
}

// Arrow pointer; its tip, the hot spot, is pixel (2, 2).
Canvas PointerCursor() {
  Canvas c(32, 32);
  // Each point is scaled by 1.2 and moved by 2.6, so the tip (0, 0) lands at (2.6, 2.6), inside
  // pixel (2, 2).
  const float s = 1.2f, ox = 2.6f, oy = 2.6f;
  std::vector<float> arrow = {0,  0,     0,     17,   4.2f,  13.2f, 7.2f,
                              20, 10.2f, 18.8f, 7.4f, 12.2f, 12.6f, 12.2f};
  for (size_t i = 0; i < arrow.size(); i += 2) {
    arrow[i] = ox + arrow[i] * s;
    arrow[i + 1] = oy + arrow[i + 1] * s;
  }
  auto sd = [&](float x, float y) { return SdPolygon(x, y, arrow); };
  // The outline is the arrow grown by 1.2 and the fill the arrow shrunk by 0.2, so a dark band
  // about 1.4 pixels wide shows round the fill.
  c.Shadow([&](float x, float y) { return sd(x, y) - 1.2f; }, 1.5f, 2.0f, 1,
           RGBA{0, 0, 0.05f, 0.45f});
  c.Paint(
      Box{0, 0, 32, 32}, [&](float x, float y) { return sd(x, y) - 1.2f; }, Hex(0x1F3A2A));
  c.Paint(
      Box{0, 0, 32, 32}, [&](float x, float y) { return sd(x, y) + 0.2f; },
      [](float x, float y) {
        // The fill shades along x + y, from white near the tip to green at x + y = 36.
        float t = Clamp01((x + y - 6) / 30);
        return Ramp({Hex(0xFFFFFF), Hex(0xF4F9E8), Hex(0xC9E7B4)}, t);
      });
  return c;
}

// The ball colours and a pink, one for each dot of the wait ring.
const RGBA kDotColours[] = {kBallColours[0], kBallColours[1], kBallColours[2], kBallColours[3],
                            kBallColours[6], kBallColours[4], kBallColours[5], Hex(0xF06EAA)};

// Eight frames of a ring of little balls; the lit one runs clockwise and the others fade.
Canvas WaitFrame(int frame) {
  Canvas c(32, 32);
  const int dots = 8;
  for (int k = 1; k <= dots; ++k) {
    // k runs 1..8 and i starts at frame + 1, so the last dot drawn, k = 8, is dot frame itself,
    // the head. For frame 2 the order is 3, 4, 5, 6, 7, 0, 1, 2; the head sits at angle 0, the
    // right side, and as frame grows it moves to larger angles, clockwise with y pointing down.
    int i = (frame + k) % dots;  // last drawn is the head, on top
    int behind = dots - k;       // 0 for the head
    float a = -kPi / 2 + 2 * kPi * float(i) / float(dots);
    float cx = 16 + std::cos(a) * 9.5f, cy = 16 + std::sin(a) * 9.5f;
    // behind 0 gives radius 4 and opacity 1; behind 7, the dot just ahead of the head, radius 2
    // and opacity 0.35. The colour follows the position i, so colours stay put while the light
    // runs round.
    float r = Lerp(4.0f, 2.0f, float(behind) / float(dots - 1));
    float op = Lerp(1.0f, 0.35f, float(behind) / float(dots - 1));
    // A dark disc one pixel wider than the ball, its alpha following the dot's opacity.
    c.Paint(
        Around(cx, cy, r + 2), [=](float x, float y) { return SdCircle(x, y, cx, cy, r + 1.0f); },
        RGBA{0.08f, 0.1f, 0.12f, 0.4f * op});
    DrawBall(c, cx, cy, r, kDotColours[i], op);
  }
  return c;
}

// A panel with rounded corners, a two-tone border, a warm inner gradient and a drop shadow.
Canvas DialogFrame() {
  const int W = 420, H = 260;
  Canvas c(W, H);
  // The panel spans 10..410 by 8..244; the larger bottom margin leaves room for the shadow offset
  // 5 down.
  const float x0 = 10, y0 = 8, x1 = W - 10, y1 = H - 16, r = 22;
  auto panel = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, r); };
  c.Shadow(panel, 0, 5, 5, RGBA{0.02f, 0.03f, 0.06f, 0.55f});
  c.Paint(Box{0, 0, W, H}, panel, [=](float, float y) {
    return Ramp({Hex(0x3FA07A), Hex(0x2E7F62), Hex(0x1F5E4C)}, Clamp01((y - y0) / (y1 - y0)));
  });
  const float b = 6;  // border width
  auto inner = [=](float x, float y) {
    // Inset by the border width with the radius cut by the same 6, so the inner corners are
    // concentric with the outer ones.
    return SdRoundRect(x, y, x0 + b, y0 + b, x1 - b, y1 - b, r - b);
  };
  c.Paint(Box{0, 0, W, H}, inner, [=](float x, float y) {
    float t = Clamp01((y - y0 - b) / (y1 - y0 - 2 * b));
    RGBA col = Ramp({Hex(0xFFFBEF), Hex(0xFDF1D8), Hex(0xF4E0BC)}, t);
    // A lamp at (147, 8) lightens the face by up to 35%, fading out 260 pixels away.
    float lamp = 1 - Smooth(0, 260, Length(x - W * 0.35f, y - y0));
    return Mix(col, Hex(0xFFFFFF), lamp * 0.35f);
  });
  // Inner shade under the border, deepest along the top, so the face sits below it.
  c.Paint(Box{0, 0, W, H}, inner, [=](float x, float y) {
    // depth is how far a pixel lies inside the inner edge; the shade fades out 7 pixels in and is
    // stronger within 30 pixels of the top.
    float depth = -inner(x, y);
    float topness = 1 - Clamp01((y - y0 - b) / 30);
    return RGBA{0.3f, 0.2f, 0.05f, (0.1f + 0.15f * topness) * (1 - Smooth(0, 7, depth))};
  });
  // Border highlights: a light line along the outer edge's top, a dark line on the outside.
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(panel(x, y) + 1.6f) - 0.6f; },
      [=](float, float y) {
        return RGBA{1, 1, 0.9f, Lerp(0.7f, 0.05f, Clamp01((y - y0) / (y1 - y0)))};
      });
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(panel(x, y) + 0.5f) - 0.5f; },
      WithAlpha(Hex(0x123A2E), 0.9f));
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(inner(x, y) - 0.5f) - 0.5f; },
      WithAlpha(Hex(0x164A38), 0.8f));
  // A small golden ball set into each rounded corner of the border.
  const float k = (r - b / 2) * 0.7071f;
  for (auto [cx, cy] : {std::pair{x0 + r - k, y0 + r - k},
                        {x1 - r + k, y0 + r - k},
                        {x0 + r - k, y1 - r + k},
                        {x1 - r + k, y1 - r + k}})
    DrawBall(c, cx, cy, 5.0f, Hex(0xF2B84B));
  return c;
}

// ---- Output ----

void WritePng(const fs::path& path, ISurface& s) {
  // The file is opened before libpng starts, so every later failure closes it before throwing.
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) Fail("cannot write " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // With no png struct the info struct is never requested, and either failure ends in Fail.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    Fail("cannot start libpng");
  }
  const int w = s.GetWidth(), h = s.GetHeight();
  std::vector<png_byte> row(size_t(w) * 4);
  // libpng reports errors by jumping back here; every libpng call that can fail comes after this
  // point, and the handler frees both structs and closes the file before throwing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    Fail("cannot write " + path.string());
  }
  png_init_io(png, f);
  // Only the header, the rows and the end are written, with no time or text chunk, which keeps the
  // bytes the same from run to run.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const TRGBQuad* line = s.GetScanLine(y);
    for (int x = 0; x < w; ++x) {
      // Each pixel's R, G, B and A are copied in that order, the byte order
      // PNG_COLOR_TYPE_RGB_ALPHA uses, whatever order TRGBQuad keeps them in.
      row[size_t(x) * 4 + 0] = line[x].R;
      row[size_t(x) * 4 + 1] = line[x].G;
      row[size_t(x) * 4 + 2] = line[x].B;
      row[size_t(x) * 4 + 3] = line[x].A;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A write error that shows only when the buffer is flushed at close is still reported.
  if (std::fclose(f) != 0) Fail("cannot write " + path.string());
}

// Frames side by side on one sheet, as the animation widget reads them.
Ref<TSurface> Sheet(int frames, const std::function<Canvas(int)>& draw) {
  // The sheet is sized from the first frame, frames times its width, and frame i goes to x from
  // i·fw; the wait cursor's eight 32-pixel frames give a 256 by 32 sheet. With zero frames the Ref
  // stays null.
  Ref<TSurface> sheet;
  for (int i = 0; i < frames; ++i) {
    Ref<TSurface> frame = draw(i).ToSurface();
    const int fw = frame->GetWidth(), fh = frame->GetHeight();
    if (!sheet) {
      sheet = Create<TSurface>();
      sheet->SetSize(fw * frames, fh);
    }
    sheet->Draw(frame.get(), TRect{0, 0, fw, fh}, TRect{i * fw, 0, (i + 1) * fw, fh}, 255);
  }
  return sheet;
}

struct Picture {
  const char* file;
  std::function<Ref<TSurface>()> make;
};

const std::vector<Picture>& Pictures() {
  // Built once, on first use; its order is the order of the --list output and of writing.
  static const std::vector<Picture> list = {
      {"images/splash.png", [] { return Splash().ToSurface(); }},
      {"images/menu_background.png", [] { return MenuBackground().ToSurface(); }},
      {"images/button_normal.png", [] { return Button(ButtonLook::Normal).ToSurface(); }},
      {"images/button_selected.png", [] { return Button(ButtonLook::Selected).ToSurface(); }},
      {"images/button_pressed.png", [] { return Button(ButtonLook::Pressed).ToSurface(); }},
      {"images/button_disabled.png", [] { return Button(ButtonLook::Disabled).ToSurface(); }},
      {"images/cursor_arrow.png", [] { return PointerCursor().ToSurface(); }},
      {"images/cursor_wait.png", [] { return Sheet(8, WaitFrame); }},
      {"images/dialog_frame.png", [] { return DialogFrame().ToSurface(); }},
  };
  return list;
}

int Run(const std::vector<std::string>& args) {
  // ToolMain has already handled --help and rejected unknown options; --list is a known option
  // without a value, so it arrives here as the single argument. Any other count throws
  // EUsageError, which ToolMain turns into the usage and exit 2.
  if (args.size() != 1) throw tool::EUsageError("expected one output folder, or --list");
  const std::string& arg = args[0];
  // Listing writes no files.
  if (arg == "--list") {
    for (const Picture& p : Pictures()) std::printf("%s\n", p.file);
    return 0;
  }
  for (const Picture& p : Pictures()) {
    fs::path path = fs::path(arg) / p.file;
    // Creates OUTDIR/images when missing; a filesystem failure throws, and ToolMain reports it
    // with exit 1.
    fs::create_directories(path.parent_path());
    // Each picture is drawn and written before the next is drawn, so a failure leaves the earlier
    // files in place.
    Ref<TSurface> s = p.make();
    WritePng(path, *s);
  }
  return 0;
}

}  // namespace
}  // namespace vc

int main(int argc, char** argv) {
  // --list takes no value, so an argument after it is not consumed; Run then sees two arguments
  // and answers with the usage.
  const vc::tool::TToolSpec spec{"artgen", "artgen OUTDIR | artgen --list\n", {{"--list"}}};
  return vc::tool::ToolMain(argc, argv, spec, vc::Run);
}
