/*
 * Procedural drawing helpers for generated artwork. A fixed integer hash supplies scattered but
 * repeatable choices, and every shape is a signed-distance function handed to Canvas::Paint with a
 * flat colour or a per-pixel colour function. Each picture is built from layered paints in
 * back-to-front order, so later calls cover earlier ones. Title text is rasterised with FreeType
 * into masks, which are grown and blurred to make its outline and shadow. Sheet renders frames
 * through a callback and lays them side by side on one surface.
 */
#include "tools/artgen/ArtCommon.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vc::art {

[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

// Mixes the bits with xor-shifts and odd multiplies; the same input always gives the same output,
// so every hash-driven placement repeats exactly between runs.
std::uint32_t Hash(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}
float HashUnit(std::uint32_t v) {
  // Keeps the low 24 bits and divides by 2^24, so the result lies in [0, 1); the largest value, 1
  // - 2^-24, is exact in a float and never rounds up to 1.
  return float(Hash(v) & 0xFFFFFF) / float(0x1000000);
}

// ---- Pieces shared by several pictures ----

// A glossy ball: a soft contact shadow, a body lit from the upper left, a darker rim, light
// bounced in from below and a specular window.
void DrawBall(Canvas& c, float cx, float cy, float r, RGBA base, float opacity) {
  // Contact shadow: an ellipse 15% wider than the ball, shifted right and down, whose alpha falls
  // from 0.45 to zero between 55% and 100% of its normalised radius.
  c.Paint(
      Around(cx, cy + r * 0.25f, r * 1.5f),
      [=](float x, float y) { return SdEllipse(x, y, cx + r * 0.1f, cy + r * 0.3f, r * 1.15f, r); },
      [=](float x, float y) {
        // Dividing the x offset by 1.15 turns the ellipse into a unit circle, so d reaches 1 at
        // the shadow's edge.
        float d = Length((x - cx - r * 0.1f) / 1.15f, y - cy - r * 0.3f) / r;
        return RGBA{0.02f, 0.03f, 0.06f, 0.45f * (1 - Smooth(0.55f, 1.0f, d))};
      },
      opacity);
  const RGBA light = Lighter(base, 0.55f), dark = Darker(base, 0.45f);
  c.Paint(
      Around(cx, cy, r), [=](float x, float y) { return SdCircle(x, y, cx, cy, r); },
      [=](float x, float y) {
        // Distance from a highlight point up and to the left, over 1.7r; the farthest rim point is
        // about 1.53r away, so t stays below about 0.9 and the ramp never fully reaches dark.
        float t = Length(x - (cx - r * 0.35f), y - (cy - r * 0.4f)) / (r * 1.7f);
        RGBA col = Ramp({light, base, base, dark}, t);
        // Rim weight rises from 0 to 1 over the outer 30% of the radius and blends the colour up
        // to 55% towards a deeper shade.
        float rim = Smooth(0.7f, 1.0f, Length(x - cx, y - cy) / r);
        return Mix(col, Darker(base, 0.6f), rim * 0.55f);
      },
      opacity);
  // Bounce light: a crescent near the bottom edge.
  c.Paint(
      Around(cx, cy, r),
      [=](float x, float y) {
        // Intersection of a circle of radius 0.9r with the outside of a full-size circle shifted
        // up by 0.25r, which leaves a crescent along the bottom.
        return std::max(SdCircle(x, y, cx, cy, r * 0.9f), -SdCircle(x, y, cx, cy - r * 0.25f, r));
      },
      [=](float, float y) {
        // Alpha is zero at and above the centre and grows towards the bottom edge.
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
        // t runs from 0 at cy - 0.8r to 1 at cy - 0.1r, fading the window's alpha from 0.9 to
        // 0.05.
        float t = Clamp01((y - (cy - r * 0.8f)) / (r * 0.7f));
        return RGBA{1, 1, 1, Lerp(0.9f, 0.05f, t)};
      },
      opacity);
  // A small, faint second glint at the lower right.
  c.Paint(
      Around(cx, cy, r),
      [=](float x, float y) { return SdCircle(x, y, cx + r * 0.42f, cy + r * 0.38f, r * 0.1f); },
      RGBA{1, 1, 1, 0.35f}, opacity);
  c.Paint(
      Around(cx, cy, r + 1),
      [=](float x, float y) {
        // Abs of the distance minus a half-width gives an outline ring; the half-width is 4% of r
        // but never under 0.5, so r = 25 gives a ring 2 px wide.
        return std::fabs(SdCircle(x, y, cx, cy, r - 0.5f)) - std::max(0.5f, r * 0.04f);
      },
      WithAlpha(Darker(base, 0.7f), 0.6f), opacity);
}

// Rings and radial lines, broken by a gap of radius hole (if positive) where they cross.
void DrawWebLines(Canvas& c, const Web& w, RGBA line, float width, float hole, float opacity) {
  // The last ring's radius sets how far the radial lines reach and, with the stroke width, the
  // painted area.
  const float outer = w.Radius(w.rings - 1);
  Box all = Around(w.cx, w.cy, outer + width + 2);
  c.Paint(
      all,
      [&](float x, float y) {
        // Distance to the nearest ring or radial line; the radial lines start at half the first
        // ring's radius, so the centre stays open.
        float d = 1e30f;
        float dist = Length(x - w.cx, y - w.cy);
        for (int k = 0; k < w.rings; ++k) d = std::min(d, std::fabs(dist - w.Radius(k)));
        for (int i = 0; i < w.angles; ++i) {
          float a = w.Angle(i);
          d = std::min(d, SdSegment(x, y, w.cx + std::cos(a) * w.Radius(0) * 0.5f,
                                    w.cy + std::sin(a) * w.Radius(0) * 0.5f,
                                    w.cx + std::cos(a) * outer, w.cy + std::sin(a) * outer));
        }
        // Turns a centreline distance into a stroke of the given full width.
        d -= width / 2;
        if (hole <= 0) return d;
        // Gaps around the holes, so the lines stop at each socket's rim.
        float nearest = 1e30f;
        // Every pixel tests every intersection (rings × angles discs), and max(d, -nearest) cuts a
        // disc of radius hole out of the lines around each one.
        for (int k = 0; k < w.rings; ++k)
          for (int i = 0; i < w.angles; ++i)
            nearest = std::min(nearest, SdCircle(x, y, w.cx + std::cos(w.Angle(i)) * w.Radius(k),
                                                 w.cy + std::sin(w.Angle(i)) * w.Radius(k), hole));
        return std::max(d, -nearest);
      },
      line, opacity);
}

// At each intersection paints a dark hollow, then a thin rim whose alpha rises downwards: zero
// above y0 - 0.3r and full rim.a from y0 + 0.7r.
void DrawWebSockets(Canvas& c, const Web& w, float r, RGBA rim, float opacity) {
  for (int k = 0; k < w.rings; ++k)
    for (int i = 0; i < w.angles; ++i) {
      float x0 = w.cx + std::cos(w.Angle(i)) * w.Radius(k);
      float y0 = w.cy + std::sin(w.Angle(i)) * w.Radius(k);
      c.Paint(
          Around(x0, y0, r + 2), [=](float x, float y) { return SdCircle(x, y, x0, y0, r); },
          [=](float x, float y) {
            // 0 at the socket's top and 1 at its bottom, so the hollow fades from 0.55 to 0.25
            // alpha going down.
            float t = Clamp01((y - (y0 - r)) / (2 * r));
            (void)x;
            return RGBA{0.05f, 0.06f, 0.12f, Lerp(0.55f, 0.25f, t)};
          },
          opacity);
      c.Paint(
          Around(x0, y0, r + 2),
          [=](float x, float y) { return std::fabs(SdCircle(x, y, x0, y0, r)) - 0.6f; },
          [=](float, float y) { return WithAlpha(rim, rim.a * Clamp01((y - y0) / r + 0.3f)); },
          opacity);
    }
}

// Colour of the ball at (ring, line): scattered, fixed by the position and salt.
int BallColour(int ring, int line, int salt) {
  // Index 0..6 into kBallColours, chosen by a hash of ring, line and salt.
  int colour = int(Hash(std::uint32_t(ring * 131 + line * 7 + salt * 1009)) % 7);
  // Only an odd line is compared with the line before it; a clash there moves the colour three
  // steps on, so each even/odd pair differs, while an odd line can still match the line after it.
  if (line % 2 == 1 &&
      int(Hash(std::uint32_t(ring * 131 + (line - 1) * 7 + salt * 1009)) % 7) == colour)
    colour = (colour + 3) % 7;
  return colour;
}

void DrawWebBalls(Canvas& c, const Web& w, float r, int salt, float opacity, float skip) {
  for (int k = 0; k < w.rings; ++k)
    for (int i = 0; i < w.angles; ++i) {
      // Positions whose hash falls below skip stay empty, so skip 0 draws every ball and 0.3
      // leaves about 30% out; the same salt always empties the same places.
      if (HashUnit(std::uint32_t(k * 977 + i * 31 + salt)) < skip) continue;
      float x0 = w.cx + std::cos(w.Angle(i)) * w.Radius(k);
      float y0 = w.cy + std::sin(w.Angle(i)) * w.Radius(k);
      DrawBall(c, x0, y0, r, kBallColours[BallColour(k, i, salt)], opacity);
    }
}

// Soft round lights scattered over a region, like out-of-focus lamps.
void DrawBokeh(Canvas& c, int count, Box area, RGBA tint, float maxAlpha, int salt) {
  for (int i = 0; i < count; ++i) {
    // Each light reads four consecutive seeds, s..s+3; the stride of 4 keeps lights within one
    // call from sharing seeds, and salt times 7919 separates calls.
    std::uint32_t s = std::uint32_t(i * 4 + salt * 7919);
    float x0 = Lerp(float(area.x0), float(area.x1), HashUnit(s));
    float y0 = Lerp(float(area.y0), float(area.y1), HashUnit(s + 1));
    // Radius in pixels, between 6 and 26.
    float r = Lerp(6, 26, HashUnit(s + 2));
    float a = maxAlpha * Lerp(0.3f, 1.0f, HashUnit(s + 3));
    c.Paint(
        Around(x0, y0, r + 2), [=](float x, float y) { return SdCircle(x, y, x0, y0, r); },
        [=](float x, float y) {
          float t = Length(x - x0, y - y0) / r;
          // Alpha is 55% of a at the centre and rises to the full a at the rim, giving the lamp a
          // brighter edge.
          return WithAlpha(tint, a * (0.55f + 0.45f * Smooth(0.5f, 1.0f, t)));
        });
  }
}

// ---- Title text ----

// Coverage of a line of text set in a DejaVu face, its left end at x and baseline at y of a
// mask the size of the picture.
Mask TextMask(int w, int h, const std::string& text, int pixelSize, int x, int y) {
  // Each call starts and closes its own FreeType library and face.
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib)) Fail("cannot start FreeType");
  // If the font cannot be opened, the library is released before throwing.
  if (FT_New_Face(lib, kTitleFont, 0, &face)) {
    FT_Done_FreeType(lib);
    Fail(std::string("cannot open font ") + kTitleFont);
  }
  Mask m(w, h);
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
  FT_UInt prev = 0;
  int pen = x;
  for (char ch : text) {
    // Each byte of the string is looked up as its own character code, 0 to 255.
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(ch)));
    if (prev && FT_HAS_KERNING(face)) {
      FT_Vector k;
      // Kerning and advances are 26.6 fixed point; shifting right by 6 drops the fraction, so an
      // advance of 640 moves the pen 10 px.
      if (!FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k)) pen += int(k.x >> 6);
    }
    // A glyph that fails to load is skipped without moving the pen or updating prev.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col) {
        // bitmap_top is the height above the baseline, so the glyph's rows run downwards from y -
        // bitmap_top.
        int px = pen + g->bitmap_left + int(col), py = y - g->bitmap_top + int(row);
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        float v = float(bm.buffer[row * unsigned(bm.pitch) + col]) / 255.0f;
        // Taking the maximum rather than a sum keeps coverage at most 1 where glyphs overlap.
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
  // On a mask with no ink, left stays at m.w and right at 0, so right - left is negative.
  left = m.w;
  right = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.v[size_t(y) * m.w + x] > 0) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
}

void DrawTitle(Canvas& c, const std::string& text, int size, float cx, int baseline) {
  const int W = c.Width(), H = c.Height();
  // Drawn once at x = 0 only to measure the inked span; the second pass shifts it so the ink is
  // centred on cx. With left 3, right 203 and cx 400, it starts at 297 and the ink covers
  // 300..500.
  Mask probe = TextMask(W, H, text, size, 0, baseline);
  int left = 0, right = 0;
  InkedColumns(probe, left, right);
  Mask face =
      TextMask(W, H, text, size, int(std::lround(cx - (right - left) / 2.0f)) - left, baseline);
  Mask outline = face;
  // Outline thickness and blur scale with size: size 80 gives a dilation of 4 and a blur of 4,
  // with a minimum of 2 for each.
  outline.Dilate(std::max(2, size / 20));
  Mask shadow = outline;
  shadow.Blur(std::max(2, size / 17));
  // The shadow is painted first, so the outline and the face cover it.
  c.PaintMask(shadow, RGBA{0.03f, 0.02f, 0.08f, 0.7f}, 3, 7);
  // Estimated top of the capitals: 75% of the pixel size above the baseline.
  const float capTop = float(baseline) - float(size) * 0.75f;
  c.PaintMask(outline, [=](float, float y) {
    // Outline gradient runs from 24 px above capTop over size + 6 px, light purple at the top to
    // dark at the bottom.
    return Mix(Hex(0x4A2A5E), Hex(0x24143A), Clamp01((y - capTop + 24) / (float(size) + 6)));
  });
  c.PaintMask(face, [=](float, float y) {
    // Face gradient runs from cap top to baseline; the upper 45% is lightened further.
    float t = Clamp01((y - capTop) / (float(baseline) - capTop));
    RGBA col = Ramp({Hex(0xFFF8E2), Hex(0xFFE08A), Hex(0xF5B13C), Hex(0xE08A2A)}, t);
    return t < 0.45f ? Lighter(col, 0.25f) : col;
  });
  Mask lit = face;
  // Face coverage minus the coverage two pixels above is positive only along the top edges of
  // strokes, which become a white highlight; rows 0 and 1 keep the face's copied values.
  for (int y = H - 1; y >= 2; --y)
    for (int x = 0; x < W; ++x) lit.At(x, y) = Clamp01(face.At(x, y) - face.Get(x, y - 2));
  c.PaintMask(lit, RGBA{1, 1, 1, 0.55f});
}

// ---- The chameleon ----

// A friendly chameleon on a branch, facing left. (ox, oy) is its origin, s its scale.
void DrawChameleon(Canvas& c, float ox, float oy, float s) {
  // Maps model coordinates to the canvas: scaled by s about the origin (ox, oy).
  auto P = [=](float x, float y) { return std::pair<float, float>{ox + x * s, oy + y * s}; };
  // The tail: a spiral whose thickness tapers to its curled tip.
  std::vector<float> tail;
  // 49 points: the angle sweeps 2.3π from -0.35π while the radius shrinks from 34 to 5, and the
  // negated cosine mirrors the spiral about its centre at model (144, 40).
  for (int i = 0; i <= 48; ++i) {
    float t = float(i) / 48.0f;
    float a = -0.35f * kPi + t * 2.3f * kPi;
    float rad = Lerp(34, 5, t);
    auto [x, y] = P(110 + std::cos(a) * rad * -1.0f + 34, 40 + std::sin(a) * rad);
    tail.push_back(x);
    tail.push_back(y);
  }
  auto tailSd = [=](float x, float y) {
    float d = 1e30f;
    size_t n = tail.size() / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
      // The half-width tapers by segment index from 10s at the base to 3s near the tip.
      float wdt = Lerp(10, 3, float(i) / float(n - 1)) * s;
      d = std::min(
          d, SdSegment(x, y, tail[2 * i], tail[2 * i + 1], tail[2 * i + 2], tail[2 * i + 3]) - wdt);
    }
    return d;
  };
  // A leg is a two-segment bent line with a half-thickness of 6.5s.
  auto leg = [=](float x, float y, float ax, float ay, float bx, float by, float cx2, float cy2) {
    auto [a0, a1] = P(ax, ay);
    auto [b0, b1] = P(bx, by);
    auto [c0, c1] = P(cx2, cy2);
    return std::min(SdSegment(x, y, a0, a1, b0, b1), SdSegment(x, y, b0, b1, c0, c1)) - 6.5f * s;
  };
  auto bodySd = [=](float x, float y) {
    auto [bx, by] = P(60, 20);
    auto [hx, hy] = P(-2, 8);
    auto [kx, ky] = P(12, -12);
    auto [nx, ny] = P(-24, 16);
    float body = SdEllipse(x, y, bx, by, 62 * s, 34 * s, -0.08f);
    float head = SdCircle(x, y, hx, hy, 28 * s);
    float casque = SdEllipse(x, y, kx, ky, 26 * s, 18 * s, 0.5f);
    float snout = SdEllipse(x, y, nx, ny, 22 * s, 15 * s, 0.15f);
    // Smooth unions blend the body, head, casque, snout and tail into one skin; the legs join with
    // a plain min and keep a hard edge.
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
  // Covers model x from -60 to 200 and y from -50 to 100, truncated to whole pixels.
  Box box{int(gx0), int(gy0), int(gx1), int(gy1)};
  c.Shadow(bodySd, 4, 7, 6, RGBA{0.02f, 0.02f, 0.05f, 0.45f});
  c.Paint(box, bodySd, [=](float, float y) {
    // Vertical gradient starting 40s above the origin and spanning 100s.
    return Ramp({Lighter(top, 0.2f), top, mid, low}, (y - (oy - 40 * s)) / (100 * s));
  });
  // Stripes of lighter skin across the back, and a pale belly.
  c.Paint(
      box,
      [=](float x, float y) {
        // Slanted stripes with a 22s period and a 3.5s half-width; adding 400 keeps fmod's
        // argument positive across the body, because fmod keeps the sign of a negative argument.
        float stripe =
            std::fabs(std::fmod(x - ox + 400.0f - (y - oy) * 0.35f, 22 * s) - 11 * s) - 3.5f * s;
        // Clipping to the body shrunk by 5s keeps the stripes off the outline.
        return std::max(stripe, bodySd(x, y) + 5 * s);
      },
      RGBA{1, 1, 0.8f, 0.18f});
  c.Paint(
      box,
      [=](float x, float y) {
        auto [bx, by] = P(56, 44);
        return std::max(SdEllipse(x, y, bx, by, 52 * s, 14 * s), bodySd(x, y) + 2 * s);
      },
      WithAlpha(Hex(0xE6F5A8), 0.55f));
  // Outline: a band 0.9s to each side of the body's edge.
  c.Paint(
      box, [=](float x, float y) { return std::fabs(bodySd(x, y)) - 0.9f * s; },
      WithAlpha(line, 0.9f));
  // Eye turret with a big, friendly eye looking towards the board.
  auto [ex, ey] = P(-4, -2);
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
  // Pupil set left of centre, towards where the chameleon faces.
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
        float ring = std::fabs(SdCircle(x, y, mx, my, 12 * s)) - 1.1f * s;
        // Keeps only the part of the ring below my + 5s, so just the lower arc shows as a smile.
        return std::max(ring, -(y - my - 5 * s));
      },
      WithAlpha(line, 0.9f));
  auto [rx, ry] = P(-10, 24);
  c.Paint(
      Around(rx, ry, 10 * s),
      [=](float x, float y) { return SdEllipse(x, y, rx, ry, 7 * s, 4.5f * s); },
      [=](float x, float y) {
        // Normalised ellipse distance, 0 at the cheek's centre and 1 at its edge, fading alpha
        // from 0.5 to 0.
        float t = Length((x - rx) / 7, (y - ry) / 4.5f) / s;
        return RGBA{1.0f, 0.55f, 0.5f, 0.5f * (1 - t)};
      });
}

void DrawBranch(Canvas& c, float x0, float y0, float x1, float y1, float width) {
  // A capsule around the segment; width is its radius, so the branch is 2 × width thick.
  auto sd = [=](float x, float y) { return SdSegment(x, y, x0, y0, x1, y1) - width; };
  Box b{int(std::min(x0, x1) - width - 4), int(std::min(y0, y1) - width - 4),
        int(std::max(x0, x1) + width + 4), int(std::max(y0, y1) + width + 4)};
  c.Shadow(sd, 2, 6, 5, RGBA{0, 0, 0.05f, 0.4f});
  // A normal to the branch; projecting onto it measures position across the wood.
  const float nx = -(y1 - y0), ny = x1 - x0, nl = Length(nx, ny);
  c.Paint(b, sd, [=](float x, float y) {
    float across = ((x - x0) * nx + (y - y0) * ny) / nl / width;  // -1 .. 1
    return Ramp({Hex(0x3A2416), Hex(0x8A5A36), Hex(0x6B4126), Hex(0x3A2416)}, (across + 1) / 2);
  });
  // Two leaves on the branch.
  for (int i = 0; i < 2; ++i) {
    // Leaves at 18% and 73% of the way along the branch.
    float lx = Lerp(x0, x1, 0.18f + 0.55f * float(i)), ly = Lerp(y0, y1, 0.18f + 0.55f * float(i));
    float ang = i == 0 ? 2.3f : 1.9f;
    float cx = lx + std::cos(ang) * 16, cy = ly + std::sin(ang) * 16;
    auto leaf = [=](float x, float y) {
      // Intersection of two radius-18 circles 18 apart across the leaf gives a lens about 18 px
      // wide and 31 px long, pointing along ang.
      return std::max(
          SdCircle(x, y, cx + std::cos(ang + kPi / 2) * 9, cy + std::sin(ang + kPi / 2) * 9, 18),
          SdCircle(x, y, cx - std::cos(ang + kPi / 2) * 9, cy - std::sin(ang + kPi / 2) * 9, 18));
    };
    c.Paint(Around(cx, cy, 24), leaf, [=](float x, float y) {
      float t = Clamp01(
          ((x - cx) * std::cos(ang + kPi / 2) + (y - cy) * std::sin(ang + kPi / 2)) / 18 + 0.5f);
      return Mix(Hex(0x7CC45A), Hex(0x3C8A3E), t);
    });
    c.Paint(
        Around(cx, cy, 24),
        [=](float x, float y) {
          // Midrib from the attach point to 14 px past the leaf centre, clipped to the leaf.
          return std::max(
              SdSegment(x, y, lx, ly, cx + std::cos(ang) * 14, cy + std::sin(ang) * 14) - 0.7f,
              leaf(x, y));
        },
        WithAlpha(Hex(0xD8F0A0), 0.7f));
  }
}

// Frames side by side on one sheet, as the animation widget reads them.
Ref<TSurface> Sheet(int frames, const std::function<Canvas(int)>& draw) {
  Ref<TSurface> sheet;
  for (int i = 0; i < frames; ++i) {
    Ref<TSurface> frame = draw(i).ToSurface();
    const int fw = frame->GetWidth(), fh = frame->GetHeight();
    // The sheet takes the first frame's size, so every frame is placed on a grid of that width;
    // zero frames return an empty Ref.
    if (!sheet) {
      sheet = Create<TSurface>();
      sheet->SetSize(fw * frames, fh);
    }
    sheet->Draw(frame.get(), TRect{0, 0, fw, fh}, TRect{i * fw, 0, (i + 1) * fw, fh}, 255);
  }
  return sheet;
}

}  // namespace vc::art
