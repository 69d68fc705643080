// The location scenes' own drawing: lit shapes with soft shadows and the plants and creatures
// the scenes are made of (LocationArt.cpp), shared with the pictures drawn in the same style.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/artgen/ArtCommon.h"

namespace vc::art::scene {

inline constexpr RGBA kShade{0.02f, 0.03f, 0.07f, 0.4f};

inline float Rand(int seed, int i) {
  return HashUnit(std::uint32_t(seed * 7919 + i * 104729 + 17));
}

inline Box Bounds(float x0, float y0, float x1, float y1) {
  return Box{int(std::floor(std::min(x0, x1))) - 2, int(std::floor(std::min(y0, y1))) - 2,
             int(std::ceil(std::max(x0, x1))) + 3, int(std::ceil(std::max(y0, y1))) + 3};
}
inline Box Grow(Box b, int m) {
  return Box{b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m};
}

// A soft shadow of a shape inside a box only, so large pictures stay quick to draw.
template <class Sd>
void SoftShadow(Canvas& c, Box b, Sd sd, float ox, float oy, int blur, RGBA col = kShade) {
  b = Grow(b, blur * 3 + int(std::fabs(ox) + std::fabs(oy)) + 2);
  b.x0 = std::max(b.x0, 0), b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, c.Width()), b.y1 = std::min(b.y1, c.Height());
  if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
  Mask m(b.x1 - b.x0, b.y1 - b.y0);
  const float bx = float(b.x0), by = float(b.y0);
  m.Fill([&](float x, float y) { return sd(x + bx, y + by); }, ox, oy);
  m.Blur(blur);
  c.PaintMask(m, col, b.x0, b.y0);
}

// A shape lit from the upper left about its centre (cx, cy) of size r: light, base, shade.
template <class Sd>
void Lit(Canvas& c, Box b, Sd sd, RGBA base, float cx, float cy, float r, float edge = 0.5f) {
  c.Paint(b, sd, [=](float x, float y) {
    float t = Clamp01(0.5f + 0.5f * ((x - cx) * 0.6f + (y - cy) * 0.8f) / r);
    return Ramp({Lighter(base, 0.4f), base, Darker(base, 0.38f)}, t);
  });
  if (edge > 0)
    c.Paint(
        b, [&](float x, float y) { return std::fabs(sd(x, y) + 0.5f) - 0.55f; },
        WithAlpha(Darker(base, 0.55f), edge));
}

// A flower of radius r on its stem, which hangs r * 5 below (x, y).
void Flower(Canvas& c, float x, float y, float r, RGBA petal, int seed);
// A smooth rock lump standing on y.
void Rock(Canvas& c, float x, float y, float w, float h, RGBA col, int seed);
// A tall stalk (bamboo, reed, kelp) from (x, y0) up to y1, with joints every `joint` pixels.
void Stalk(Canvas& c, float x, float y0, float y1, float w, RGBA col, float joint, float sway);
// A pointed leaf from (x, y) of length len towards angle a.
void Leaf(Canvas& c, float x, float y, float len, float a, RGBA col);
void Butterfly(Canvas& c, float x, float y, float s, RGBA col);
void Fish(Canvas& c, float x, float y, float s, RGBA col, bool left);
void Twinkle(Canvas& c, float x0, float y0, float len, RGBA col);
void Glow(Canvas& c, float x0, float y0, float r, RGBA col);
void Bubble(Canvas& c, float x0, float y0, float r);
// A branching coral from (x, y) upwards.
void Coral(Canvas& c, float x, float y, float h, RGBA col, int seed);
void Cactus(Canvas& c, float x, float ground, float h, RGBA col);
// An ice or crystal shard leaning by tilt.
void Shard(Canvas& c, float x, float ground, float h, float w, float tilt, RGBA col);

}  // namespace vc::art::scene
