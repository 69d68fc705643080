// The twelve locations of the level scene. Each has an 800 x 600 background and five level parts:
// mostly clear pictures that grow the scene around the edges and corners (the web fills the
// middle) as the location's five levels are won. Part 1 is drawn in the lower left corner, part 2
// the lower right, part 3 the upper left, part 4 the upper right and part 5 the sides and the
// foot; each is then moved to where the screen's plates, frog and timer leave it in view.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/SceneKit.h"
#include "tools/artgen/SceneLayout.h"

namespace vc::art {
namespace scene {

// Size of every background and part canvas. Sky, Ridge, Haze and the full-width water bands use it
// to span the picture, and AddLocationPictures makes each canvas this size.
constexpr int kPictureW = 800, kPictureH = 600;

// ---- Sky and land ----

void Sky(Canvas& c, std::initializer_list<RGBA> stops, float sx, float sy, RGBA glow, float glowR,
         float glowA) {
  // Copies the stops into a vector that the painting lambda can capture by value. Only three- and
  // four-stop ramps are handled: a list of exactly four uses all four, and any other size reads
  // just the first three.
  std::vector<RGBA> s(stops);
  c.PaintAll([=](float x, float y) {
    // t runs from 0 at the top edge to 1 at the bottom, so the first stop is the sky's zenith.
    float t = y / kPictureH;
    RGBA col = s.size() == 4 ? Ramp({s[0], s[1], s[2], s[3]}, t) : Ramp({s[0], s[1], s[2]}, t);
    // g is 1 at (sx, sy) and falls to 0 at glowR.
    float g = 1 - Smooth(0, glowR, Length(x - sx, y - sy));
    // Squaring g keeps the glow close to its centre: where g is 0.5 the mix is only 0.25 × glowA.
    return Mix(col, glow, g * g * glowA);
  });
}

// A sun drawn as a wide faint halo first and then the disc over it.
void Sun(Canvas& c, float x0, float y0, float r, RGBA col) {
  // The halo fills a circle of 2.5r, with a box of 2.6r so its rim is covered. Its alpha is 0.35(1
  // - t)², with t the distance from the centre over 2.5r, so halfway out it is about 0.09.
  c.Paint(
      Around(x0, y0, r * 2.6f), [=](float x, float y) { return SdCircle(x, y, x0, y0, r * 2.5f); },
      [=](float x, float y) {
        float t = Length(x - x0, y - y0) / (r * 2.5f);
        return WithAlpha(Lighter(col, 0.3f), 0.35f * (1 - t) * (1 - t));
      });
  // The disc, with a box 2 px past r for its anti-aliased edge.
  c.Paint(
      Around(x0, y0, r + 2), [=](float x, float y) { return SdCircle(x, y, x0, y0, r); },
      [=](float x, float y) {
        // The mix runs by the distance from a point 0.3r up and left of the centre, over 1.6r. The
        // upper left comes out near Lighter(col, 0.75) and the lower right near col, as if lit
        // from the upper left.
        return Mix(Lighter(col, 0.75f), col,
                   Clamp01(Length(x - x0 + r * 0.3f, y - y0 + r * 0.3f) / (r * 1.6f)));
      });
}

// Land below a wavy line: base height y0, swell amp; a lit brim along its top.
void Ridge(Canvas& c, float y0, float amp, int seed, RGBA top, RGBA bottom, float brim = 0.25f,
           float x0 = 0, float x1 = kPictureW) {
  // The skyline is the sum of two sine waves with frequencies and phases taken from the seed. The
  // slow wave (period about 570 to 1050 px) carries 70% of the swell and the quicker one 30%, so h
  // stays within y0 ± amp.
  const float f1 = Lerp(0.006f, 0.011f, Rand(seed, 1)), f2 = Lerp(0.017f, 0.03f, Rand(seed, 2));
  const float p1 = Rand(seed, 3) * 6.28f, p2 = Rand(seed, 4) * 6.28f;
  auto h = [=](float x) {
    return y0 + amp * (0.7f * std::sin(x * f1 + p1) + 0.3f * std::sin(x * f2 + p2));
  };
  // The box starts at y0 - amp - 2, the highest h can reach plus a margin. For example, y0 = 400
  // and amp = 26 give a top of 372, and the box runs down to the picture's foot.
  Box b{int(x0), int(y0 - amp - 2), int(x1), kPictureH};
  // h(x) - y is negative below the skyline, so only land under the wavy line is filled.
  c.Paint(
      b, [=](float x, float y) { return h(x) - y; },
      [=](float x, float y) {
        // The top-to-bottom blend spans max(40, 600 - y0) px. For y0 = 500 that is 100 px. For a
        // ridge at the very foot (y0 = 600) the floor of 40 keeps the divisor from being zero.
        float t = Clamp01((y - h(x)) / std::max(40.0f, kPictureH - y0));
        RGBA col = Mix(top, bottom, t);
        // The brim: for about 5 px under the skyline the colour is pulled toward a lighter top, by
        // up to `brim`.
        return Mix(col, Lighter(top, 0.45f), brim * (1 - Smooth(0, 5, y - h(x))));
      });
}

// A line of far peaks, some with snow.
void Peaks(Canvas& c, float base, float height, int count, int seed, RGBA col, float snow) {
  // Peaks are laid out left to right. Each index seeds its own x jitter, height and width through
  // distinct Rand offsets (i, i+50, i+90), so the three values vary independently.
  for (int i = 0; i < count; ++i) {
    // Each peak sits in its own slot of an even spread from -40 to 840, jittered inside the slot.
    // With count 6, peak 0 lands between -40 and about 107, so the row runs off both edges.
    float px = Lerp(-40, kPictureW + 40, (float(i) + Rand(seed, i)) / float(count));
    // Height varies from 60% to 100% of `height`, and the half-width from 1.2 to 1.8 times the
    // peak's own height, which gives broad, low-angled mountains.
    float ph = height * Lerp(0.6f, 1.0f, Rand(seed, i + 50)),
          hw = ph * Lerp(1.2f, 1.8f, Rand(seed, i + 90));
    // A five-point outline: base corners 4 px below the base line so peaks tuck under the land
    // drawn next, a left shoulder, the summit at px and a lower right shoulder.
    std::vector<float> tri = {px - hw, base + 4,  px - hw * 0.15f, base - ph * 0.95f,
                              px,      base - ph, px + hw * 0.2f,  base - ph * 0.9f,
                              px + hw, base + 4};
    Box b = Bounds(px - hw, base - ph, px + hw, base + 4);
    auto sd = [&](float x, float y) { return SdPolygon(x, y, tri); };
    c.Paint(b, sd, [=](float x, float y) {
      // The face towards the upper left light is lighter.
      RGBA face = x < px ? Lighter(col, 0.14f) : Darker(col, 0.12f);
      // The face colour darkens toward the base, reaching a half mix with Darker(col, 0.1) at the
      // foot.
      return Mix(face, Darker(col, 0.1f), Clamp01((y - (base - ph)) / ph) * 0.5f);
    });
    // Snow is only painted when snow > 0; Glacier and Summit pass fractions such as 0.35 and 0.3.
    if (snow > 0)
      c.Paint(
          b,
          [&](float x, float y) {
            // The snow line sits snow × ph below the summit, wobbles by up to 7 px, and drops 0.25
            // px for each pixel away from px, so the cap narrows to the summit. With ph = 200 and
            // snow = 0.35 it lies 70 px under the top at px.
            float line = base - ph * (1 - snow) + 4 * std::sin(x * 0.11f + float(i)) +
                         3 * std::sin(x * 0.29f) + 0.25f * std::fabs(x - px);
            // Taking the max of the peak's distance and y - line keeps only the part of the peak
            // above the snow line.
            return std::max(sd(x, y), y - line);
          },
          [=](float x, float) { return x < px ? Hex(0xFFFFFF, 0.95f) : Hex(0xCFDDF0, 0.95f); });
  }
}

// A haze band that fades the land behind it.
void Haze(Canvas& c, float y0, float y1, RGBA col, float a) {
  // The shape distance is a constant -1, so every pixel of the box is painted and only the alpha
  // shapes the band.
  c.Paint(
      Box{0, int(y0) - 40, kPictureW, int(y1) + 40}, [](float, float) { return -1.0f; },
      [=](float, float y) {
        // t is 1 at the band's middle and 0 at 40 px beyond either edge. For y0 = 390 and y1 =
        // 430: the half-span is 20 + 40 = 60, so alpha peaks at y = 410 and is gone at 350 and
        // 470.
        float t = 1 - std::fabs((y - (y0 + y1) / 2) / ((y1 - y0) / 2 + 40));
        return WithAlpha(col, a * Clamp01(t));
      });
}

// A cloud made of a flat ellipse and three circles, joined by SmoothUnion with a 6s blend so the
// lobes meet in soft necks. s scales every offset and radius.
void Cloud(Canvas& c, float x0, float y0, float s, RGBA col = Hex(0xFFFFFF), float a = 0.92f) {
  auto sd = [=](float x, float y) {
    float d = SdEllipse(x, y, x0, y0 + 6 * s, 48 * s, 14 * s);
    d = SmoothUnion(d, SdCircle(x, y, x0 - 20 * s, y0 - 2 * s, 17 * s), 6 * s);
    d = SmoothUnion(d, SdCircle(x, y, x0 + 6 * s, y0 - 12 * s, 22 * s), 6 * s);
    d = SmoothUnion(d, SdCircle(x, y, x0 + 28 * s, y0, 15 * s), 6 * s);
    return d;
  };
  // The box covers the lobes: the tallest circle reaches y0 - 34s and the widest part x0 ± 48s.
  Box b = Bounds(x0 - 52 * s, y0 - 36 * s, x0 + 52 * s, y0 + 22 * s);
  c.Paint(b, sd, [=](float, float y) {
    // Lighter above, darker below, blended over 48s starting 30s above y0, then given the overall
    // alpha a.
    return WithAlpha(
        Mix(Lighter(col, 0.5f), Darker(col, 0.12f), Clamp01((y - y0 + 30 * s) / (48 * s))), a);
  });
}

// ---- Plants ----

// A leafy crown of blobs on a trunk; fruit when fruit.a > 0.
void Tree(Canvas& c, float x, float ground, float h, RGBA leaf, RGBA bark, RGBA fruit, int seed,
          float lean = 0) {
  // The crown's centre is 0.68h above the ground and shifted by lean × h, with radius R = 0.36h.
  // For h = 140 and lean = -0.05 it sits 7 px left of the trunk, about 95 px up, with R = 50.4.
  const float cx = x + lean * h, cy = ground - h * 0.68f, R = h * 0.36f;
  // Flat array of circles, three floats each.
  std::vector<float> blobs;  // x, y, r
  // Nine blobs ringed round the centre at jittered angles and distances of 0.35R to 0.75R. x is
  // stretched by 1.25 and y squashed by 0.85 so the crown is wider than tall.
  for (int i = 0; i < 9; ++i) {
    float a = 6.28f * float(i) / 9 + Rand(seed, i);
    float d = R * Lerp(0.35f, 0.75f, Rand(seed, i + 20));
    blobs.insert(blobs.end(), {cx + std::cos(a) * d * 1.25f, cy + std::sin(a) * d * 0.85f,
                               R * Lerp(0.45f, 0.62f, Rand(seed, i + 40))});
  }
  // A central blob of 0.7R fills the gap the ring leaves.
  blobs.insert(blobs.end(), {cx, cy, R * 0.7f});
  // The crown's distance is the minimum over all blobs, i.e. their union.
  auto crown = [&](float px, float py) {
    float d = 1e9f;
    for (size_t i = 0; i < blobs.size(); i += 3)
      d = std::min(d, SdCircle(px, py, blobs[i], blobs[i + 1], blobs[i + 2]));
    return d;
  };
  // The trunk's half-width is 4.5% of the tree's height.
  const float tw = h * 0.045f;
  // A tapering quad from 1.6 tw each side at the ground (2 px below it) to 0.6 tw just under the
  // crown's centre.
  std::vector<float> trunk = {x - tw * 1.6f,  ground + 2,    x + tw * 1.6f,  ground + 2,
                              cx + tw * 0.6f, cy + R * 0.2f, cx - tw * 0.6f, cy + R * 0.2f};
  auto stem = [&](float px, float py) {
    float d = SdPolygon(px, py, trunk);
    // A limb reaching up and left into the crown, as a capsule of radius 0.45 tw.
    d = std::min(d,
                 SdSegment(px, py, cx, cy + R * 0.3f, cx - R * 0.55f, cy - R * 0.1f) - tw * 0.45f);
    // A matching limb up and to the right.
    d = std::min(d,
                 SdSegment(px, py, cx, cy + R * 0.25f, cx + R * 0.6f, cy - R * 0.05f) - tw * 0.45f);
    return d;
  };
  // Shadow on the ground, then the trunk, the crown and its fruit.
  c.Paint(
      Bounds(x - h * 0.5f, ground - 12, x + h * 0.6f, ground + 14),
      [=](float px, float py) {
        // The ground shadow is a flat ellipse shifted 0.12h to the right, away from the upper-left
        // light.
        return SdEllipse(px, py, x + h * 0.12f, ground + 3, h * 0.42f, h * 0.06f);
      },
      [=](float px, float py) {
        // t is the point's elliptical radius, 1 on the shadow's rim, so alpha falls from 0.35 at
        // the centre to 0 at the edge.
        float t = Length((px - x - h * 0.12f) / (h * 0.42f), (py - ground - 3) / (h * 0.06f));
        return RGBA{0.05f, 0.08f, 0.04f, 0.35f * (1 - t)};
      });
  // The trunk box reaches from the crown's centre to the ground and widens by |lean| × h. Grow
  // adds R so the limbs, which reach about 0.6R sideways, fit inside it.
  Box tb = Bounds(x - tw * 2, cy, x + tw * 2 + std::fabs(lean) * h, ground + 2);
  tb = Grow(tb, int(R));
  c.Paint(tb, stem, [=](float px, float) {
    // Bark runs from lighter on the left to darker on the right across the trunk's width.
    return Mix(Lighter(bark, 0.25f), Darker(bark, 0.3f), Clamp01((px - x + tw * 2) / (tw * 4)));
  });
  Box cb = Bounds(cx - R * 1.8f, cy - R * 1.5f, cx + R * 1.8f, cy + R * 1.5f);
  // The crown's soft shadow goes down before the crown so the crown covers its inner part.
  SoftShadow(c, cb, crown, 4, 6, 5, RGBA{0.02f, 0.06f, 0.03f, 0.35f});
  c.Paint(cb, crown, [&](float px, float py) {
    // The base shading runs along the direction (0.6, 0.8): about 0 toward the upper left of the
    // crown, 1 toward the lower right.
    float t = Clamp01(0.5f + 0.5f * ((px - cx) * 0.6f + (py - cy) * 0.8f) / (R * 1.2f));
    RGBA col = Ramp({Lighter(leaf, 0.35f), leaf, Darker(leaf, 0.42f)}, t);
    // Each blob catches its own light on its upper left.
    float best = 1e9f, lit = 0;
    for (size_t i = 0; i < blobs.size(); i += 3) {
      float d = SdCircle(px, py, blobs[i], blobs[i + 1], blobs[i + 2]);
      // The blob with the smallest distance decides. lit is the point's offset from that blob's
      // centre, projected on (-0.6, -0.8) and divided by its radius. A point 0.6r left and 0.8r
      // above a blob's centre gives lit = 1, the brightest spot.
      if (d < best)
        best = d, lit = -((px - blobs[i]) * 0.6f + (py - blobs[i + 1]) * 0.8f) / blobs[i + 2];
    }
    // Smooth(0.2, 0.9) leaves the lower right of each blob unlit and adds up to a 35% lighter leaf
    // tone on its upper left.
    return Mix(col, Lighter(leaf, 0.5f), 0.35f * Smooth(0.2f, 0.9f, lit));
  });
  // |d + 0.5| - 0.6 is a thin band just inside the crown's edge, painted as a dark outline at half
  // alpha.
  c.Paint(
      cb, [&](float px, float py) { return std::fabs(crown(px, py) + 0.5f) - 0.6f; },
      WithAlpha(Darker(leaf, 0.55f), 0.5f));
  // A default RGBA{} has alpha 0, so callers that pass it get no fruit.
  if (fruit.a > 0)
    for (int i = 0; i < 9; ++i) {
      // Nine fruits at seeded angles. The square root of the random radius spreads them evenly
      // over the crown's area rather than bunching them at the centre.
      float a = 6.28f * Rand(seed, i + 60), d = R * 0.85f * std::sqrt(Rand(seed, i + 70));
      // Fruit is at least 3 px in radius, or 2.8% of h on larger trees.
      DrawBall(c, cx + std::cos(a) * d * 1.2f, cy + std::sin(a) * d * 0.8f,
               std::max(3.0f, h * 0.028f), fruit);
    }
}

// A conifer of stacked tiers, snow on its shoulders when snowy.
void Pine(Canvas& c, float x, float ground, float h, RGBA col, bool snowy) {
  // The trunk: a narrow rounded bar from the ground up to 0.2h.
  c.Paint(
      Bounds(x - h * 0.05f, ground - h * 0.2f, x + h * 0.05f, ground + 2),
      [=](float px, float py) {
        return SdRoundRect(px, py, x - h * 0.035f, ground - h * 0.2f, x + h * 0.035f, ground + 2,
                           1);
      },
      Hex(0x5A3A22));
  // Four tiers, from the top (t = 0) down.
  for (int t = 0; t < 4; ++t) {
    // The tiers overlap. Tier 0 runs from the tip down to 0.54h above the ground, and tier 3 from
    // 0.4h down to 0.12h.
    float top = ground - h + float(t) * h * 0.2f,
          bot = ground - h * 0.12f - float(3 - t) * h * 0.14f;
    // The half-width grows with each tier, from 0.16h to 0.37h.
    float hw = h * (0.16f + 0.07f * float(t));
    // Apex, right corner, and a notch rising 0.03h between ±0.3 hw along the base, then the left
    // corner, so each tier's lower edge looks cut in.
    std::vector<float> tri = {
        x,      top, x + hw, bot, x + hw * 0.3f, bot - h * 0.03f, x - hw * 0.3f, bot - h * 0.03f,
        x - hw, bot};
    Box b = Bounds(x - hw, top, x + hw, bot);
    auto sd = [&](float px, float py) { return SdPolygon(px, py, tri); };
    c.Paint(b, sd, [=](float px, float py) {
      // The left half is lighter and the right darker, matching the upper-left light, with a
      // darker shade toward each tier's base.
      RGBA face = px < x ? Lighter(col, 0.15f) : Darker(col, 0.2f);
      return Mix(face, Darker(col, 0.3f), Clamp01((py - top) / (bot - top)) * 0.4f);
    });
    if (snowy)
      c.Paint(
          b,
          [&](float px, float py) {
            // Snow covers the upper 45% of each tier, with a lower edge that waves by ±3 px.
            return std::max(sd(px, py), py - (top + (bot - top) * 0.45f) - 3 * std::sin(px * 0.5f));
          },
          [=](float px, float) { return px < x ? Hex(0xFFFFFF) : Hex(0xD6E4F4); });
  }
}

// Blades of grass (or reeds) from x0 to x1 along ground.
void Grass(Canvas& c, float x0, float x1, float ground, float h, RGBA col, int count, int seed) {
  for (int i = 0; i < count; ++i) {
    // Each blade gets its own x, a height of 45% to 100% of h, a lean of up to ±0.3 of its height
    // and a base half-width of 1.4 to 2.6 px, all from separate Rand offsets.
    float bx = Lerp(x0, x1, Rand(seed, i)), bh = h * Lerp(0.45f, 1.0f, Rand(seed, i + 300));
    float lean = (Rand(seed, i + 600) - 0.5f) * bh * 0.6f,
          bw = Lerp(1.4f, 2.6f, Rand(seed, i + 900));
    // Bases are dropped 0 to 8 px below `ground` so the blades do not share one hard baseline.
    float gy = ground + Rand(seed, i + 1200) * 8;
    // A four-point blade: the two base corners, a point 60% up bent partly toward the lean, and
    // the tip offset by the full lean.
    std::vector<float> blade = {
        bx - bw,        gy,        bx + bw, gy, bx + lean * 0.55f + bw * 0.3f,
        gy - bh * 0.6f, bx + lean, gy - bh};
    // Each blade's shade is picked at random between a lighter and a darker version of col.
    RGBA bc = Mix(Lighter(col, 0.3f), Darker(col, 0.3f), Rand(seed, i + 1500));
    c.Paint(
        Bounds(bx - bw - std::fabs(lean), gy - bh, bx + bw + std::fabs(lean), gy),
        [&](float px, float py) { return SdPolygon(px, py, blade); },
        [=](float, float py) {
          // Within a blade the colour runs from lighter at the tip to darker at the base.
          return Mix(Lighter(bc, 0.25f), Darker(bc, 0.25f), Clamp01((py - gy + bh) / bh));
        });
  }
}

void Flower(Canvas& c, float x, float y, float r, RGBA petal, int seed) {
  // The stem is drawn first, slanting down-left to 5r below the head, with a half-thickness of at
  // least 0.8 px so small flowers keep a visible stem.
  c.Paint(
      Bounds(x - 2, y, x + 2, y + r * 5),
      [=](float px, float py) {
        return SdSegment(px, py, x, y, x - r * 0.4f, y + r * 5) - std::max(0.8f, r * 0.15f);
      },
      Hex(0x3E8E3A));
  // Five petal circles of radius 0.48r, evenly spaced 0.62r from the centre. The seed turns the
  // whole ring so neighbouring flowers differ.
  auto petals = [=](float px, float py) {
    float d = 1e9f;
    for (int i = 0; i < 5; ++i) {
      float a = 6.28f * float(i) / 5 + Rand(seed, 1);
      d = std::min(
          d, SdCircle(px, py, x + std::cos(a) * r * 0.62f, y + std::sin(a) * r * 0.62f, r * 0.48f));
    }
    return d;
  };
  // The petals are lit as one shape, then a golden centre ball of 0.32r is put on top.
  Lit(c, Around(x, y, r * 1.2f), petals, petal, x, y, r, 0.35f);
  DrawBall(c, x, y, r * 0.32f, Hex(0xF5B13C));
}

// A smooth rock lump.
void Rock(Canvas& c, float x, float y, float w, float h, RGBA col, int seed) {
  // The rock is a main ellipse and a smaller one on top, shifted sideways by up to ±w/4 by the
  // seed and smooth-joined over 6 px.
  auto sd = [=](float px, float py) {
    float d = SdEllipse(px, py, x, y - h * 0.45f, w * 0.5f, h * 0.55f);
    d = SmoothUnion(d,
                    SdEllipse(px, py, x + w * (Rand(seed, 1) - 0.5f) * 0.5f, y - h * 0.75f,
                              w * 0.3f, h * 0.35f),
                    6);
    // Taking the max with py - y cuts everything below y, giving a flat bottom that sits on the
    // ground line.
    return std::max(d, py - y);
  };
  Box b = Bounds(x - w * 0.6f, y - h * 1.2f, x + w * 0.6f, y + 2);
  SoftShadow(c, b, sd, 6, 3, 4);
  Lit(c, b, sd, col, x, y - h * 0.5f, std::max(w, h) * 0.5f);
}

// A tall stalk (bamboo, reed, kelp) from (x, y0) up to y1, with joints every `joint` pixels.
void Stalk(Canvas& c, float x, float y0, float y1, float w, RGBA col, float joint, float sway) {
  // The centre line's x at height y. At the base y0 the offset is 0, and it grows to sway ×
  // sin(1.6) (about sway) at the top y1, so canes bend more as they rise.
  auto cxAt = [=](float y) { return x + sway * std::sin((y0 - y) / (y0 - y1) * 1.6f); };
  Box b = Bounds(x - w - std::fabs(sway), y1, x + w + std::fabs(sway), y0);
  auto sd = [=](float px, float py) {
    // The horizontal distance to the centre line minus w, intersected with the slab between y1 and
    // y0. The sign is right even where the value is not an exact distance.
    return std::max(std::fabs(px - cxAt(py)) - w, std::max(py - y0, y1 - py));
  };
  SoftShadow(c, b, sd, 4, 3, 3, RGBA{0.02f, 0.05f, 0.03f, 0.3f});
  c.Paint(b, sd, [=](float px, float py) {
    // t runs 0 to 1 across the stalk's width, so the four-stop ramp gives a lit left edge and a
    // dark right edge, as on a round cane.
    float t = Clamp01((px - cxAt(py) + w) / (2 * w));
    RGBA col2 = Ramp({Lighter(col, 0.35f), Lighter(col, 0.1f), col, Darker(col, 0.35f)}, t);
    if (joint > 0) {
      // j is the height above the base modulo the joint spacing. The first 2.5 px of each joint
      // are a dark ring and the next 2 px a light rim. With joint = 70, a point 142 px up has j =
      // 2, inside the dark ring. A joint of 0 turns rings off.
      float j = std::fmod(y0 - py, joint);
      if (j < 2.5f)
        col2 = Darker(col2, 0.3f);
      else if (j < 4.5f)
        col2 = Lighter(col2, 0.2f);
    }
    return col2;
  });
}

// A pointed leaf from (x, y) of length len towards angle a.
void Leaf(Canvas& c, float x, float y, float len, float a, RGBA col) {
  // The leaf's tip, len along angle a from the base (x, y).
  const float ex = x + std::cos(a) * len, ey = y + std::sin(a) * len;
  // The midpoint of base and tip, and the unit normal to the leaf's axis.
  const float mx = (x + ex) / 2, my = (y + ey) / 2, nx = -std::sin(a), ny = std::cos(a);
  // The leaf is a lens whose half-width wdt is 20% of its length. rr is the radius of an arc
  // through both ends that bulges wdt from the axis: ((len/2)² + wdt²) / (2 wdt). For len = 40:
  // wdt = 8 and rr = (400 + 64) / 16 = 29.
  const float wdt = len * 0.2f, rr = (len * len / 4 + wdt * wdt) / (2 * wdt);
  // The intersection of two circles whose centres sit rr - wdt on opposite sides of the midpoint.
  // Each arc bulges wdt past the axis, so the lens is 2 wdt wide and pointed at both ends.
  auto sd = [=](float px, float py) {
    return std::max(SdCircle(px, py, mx + nx * (rr - wdt), my + ny * (rr - wdt), rr),
                    SdCircle(px, py, mx - nx * (rr - wdt), my - ny * (rr - wdt), rr));
  };
  Box b = Bounds(std::min(x, ex) - wdt, std::min(y, ey) - wdt, std::max(x, ex) + wdt,
                 std::max(y, ey) + wdt);
  c.Paint(b, sd, [=](float px, float py) {
    float side = (px - mx) * nx + (py - my) * ny;  // one half lighter than the other
    // The half on the side facing the upper-left light (direction -0.6, -0.8) is lighter.
    return side * (nx * -0.6f + ny * -0.8f) > 0 ? Lighter(col, 0.18f) : Darker(col, 0.12f);
  });
  c.Paint(
      b,
      [=](float px, float py) {
        // The midrib is a 0.5 px line along the axis, clipped to stay 1.5 px inside the outline.
        return std::max(SdSegment(px, py, x, y, ex, ey) - 0.5f, sd(px, py) + 1.5f);
      },
      WithAlpha(Lighter(col, 0.45f), 0.7f));
}

// A spray of leaves on a twig reaching in from a corner.
void Bough(Canvas& c, float x0, float y0, float x1, float y1, RGBA leaf, int seed,
           RGBA fruit = RGBA{}) {
  // The twig, 6 px wide, from (x0, y0) to (x1, y1).
  DrawBranch(c, x0, y0, x1, y1, 6);
  for (int i = 0; i < 14; ++i) {
    // Leaves sit between 20% and 100% of the way along the twig, leaving its base bare.
    float t = 0.2f + 0.8f * Rand(seed, i);
    float bx = Lerp(x0, x1, t), by = Lerp(y0, y1, t);
    // Even and odd leaves go to opposite sides of the twig's direction, each 0.5 to 1.3 rad off
    // it.
    float a =
        std::atan2(y1 - y0, x1 - x0) + (i % 2 ? 1 : -1) * Lerp(0.5f, 1.3f, Rand(seed, i + 40));
    // Leaves are 26 to 42 px long, each randomly darkened by up to a 30% mix.
    Leaf(c, bx, by, Lerp(26, 42, Rand(seed, i + 80)), a,
         Mix(leaf, Darker(leaf, 0.3f), Rand(seed, i + 120)));
  }
  // As with Tree, a default RGBA{} has alpha 0 and gives a bough without fruit.
  if (fruit.a > 0)
    for (int i = 0; i < 4; ++i) {
      // Four fruits at 35%, 53%, 71% and 89% along the twig, hanging 16 px below it and 4 px
      // right.
      float t = 0.35f + 0.18f * float(i);
      DrawBall(c, Lerp(x0, x1, t) + 4, Lerp(y0, y1, t) + 16, 8, fruit);
    }
}

// ---- Creatures and details ----

void Bird(Canvas& c, float x, float y, float s, RGBA col) {
  // Two strokes 1.3s thick meeting at (x - 3s, y + s) make a V-shaped bird in flight, with the
  // right wing 1 px higher.
  c.Paint(
      Bounds(x - 12 * s, y - 6 * s, x + 12 * s, y + 4 * s),
      [=](float px, float py) {
        return std::min(SdSegment(px, py, x - 11 * s, y - 4 * s, x - 3 * s, y + 1 * s),
                        SdSegment(px, py, x + 11 * s, y - 5 * s, x - 3 * s, y + 1 * s)) -
               1.3f * s;
      },
      col);
}

void Butterfly(Canvas& c, float x, float y, float s, RGBA col) {
  // Folding px to u = |px - x| mirrors one side, so each wing pair is drawn once. The upper wing
  // tilts one way and the smaller lower wing the other.
  auto wings = [=](float px, float py) {
    float u = std::fabs(px - x);
    return std::min(SdEllipse(u, py, 6 * s, y - 4 * s, 6 * s, 5 * s, 0.5f),
                    SdEllipse(u, py, 5 * s, y + 4 * s, 4 * s, 3.5f * s, -0.4f));
  };
  Box b = Bounds(x - 14 * s, y - 12 * s, x + 14 * s, y + 10 * s);
  SoftShadow(c, b, wings, 3, 4, 2, RGBA{0, 0, 0.05f, 0.25f});
  Lit(c, b, wings, col, x, y, 10 * s, 0.6f);
  // The dark body ellipse goes on last, over the wings' inner edges.
  c.Paint(
      b, [=](float px, float py) { return SdEllipse(px, py, x, y, 1.3f * s, 6 * s); },
      Hex(0x2A1E10));
}

void Fish(Canvas& c, float x, float y, float s, RGBA col, bool left) {
  // d = -1 when `left` is set, which puts the tail on the right and the eye on the left, so the
  // fish faces left.
  const float d = left ? -1.0f : 1.0f;
  auto sd = [=](float px, float py) {
    float body = SdEllipse(px, py, x, y, 14 * s, 7 * s);
    // A triangle behind the body, from 10s to 21s back, 14s tall.
    std::vector<float> tail = {x - d * 10 * s, y,        x - d * 21 * s, y - 7 * s,
                               x - d * 21 * s, y + 7 * s};
    return std::min(body, SdPolygon(px, py, tail));
  };
  Box b = Bounds(x - 22 * s, y - 9 * s, x + 22 * s, y + 9 * s);
  Lit(c, b, sd, col, x, y, 12 * s);
  c.Paint(
      b,
      [=](float px, float py) {
        // A pale vertical gill stripe 2.8s wide, just behind the body's centre and kept 1 px
        // inside the outline.
        return std::max(std::fabs(px - x + d * 2 * s) - 1.4f * s, sd(px, py) + 1);
      },
      RGBA{1, 1, 1, 0.5f});
  // The eye, 8s toward the head and a little above centre.
  c.Paint(
      b,
      [=](float px, float py) { return SdCircle(px, py, x + d * 8 * s, y - 1.5f * s, 1.6f * s); },
      Hex(0x1A1A24));
}

void Twinkle(Canvas& c, float x0, float y0, float len, RGBA col) {
  c.Paint(
      Around(x0, y0, len + 2),
      [=](float x, float y) {
        // Folding into one quadrant with fabs lets two crossed thin ellipses form a four-point
        // star.
        float u = std::fabs(x - x0), v = std::fabs(y - y0);
        return std::min(SdEllipse(u, v, 0, 0, len * 0.14f, len),
                        SdEllipse(u, v, 0, 0, len, len * 0.14f));
      },
      [=](float x, float y) {
        // Alpha fades to 30% of col.a at the tips, by distance from the centre.
        return WithAlpha(col, col.a * (1 - 0.7f * Clamp01(Length(x - x0, y - y0) / len)));
      });
}

void Glow(Canvas& c, float x0, float y0, float r, RGBA col) {
  c.Paint(
      Around(x0, y0, r), [=](float x, float y) { return SdCircle(x, y, x0, y0, r); },
      [=](float x, float y) {
        // t is 0 at the centre and 1 at r, so alpha falls as col.a × (1 - t)²: a quarter of full
        // strength halfway out.
        float t = Length(x - x0, y - y0) / r;
        return WithAlpha(col, col.a * (1 - t) * (1 - t));
      });
}

void Bubble(Canvas& c, float x0, float y0, float r) {
  // A faint fill, then a ring (|distance| - 0.6 is a band straddling the rim), then a highlight on
  // the upper left.
  c.Paint(
      Around(x0, y0, r + 1), [=](float x, float y) { return SdCircle(x, y, x0, y0, r); },
      RGBA{0.8f, 0.95f, 1, 0.15f});
  c.Paint(
      Around(x0, y0, r + 1),
      [=](float x, float y) { return std::fabs(SdCircle(x, y, x0, y0, r)) - 0.6f; },
      RGBA{0.9f, 1, 1, 0.7f});
  c.Paint(
      Around(x0, y0, r),
      [=](float x, float y) { return SdCircle(x, y, x0 - r * 0.35f, y0 - r * 0.35f, r * 0.25f); },
      RGBA{1, 1, 1, 0.85f});
}

// A branching coral from (x, y) upwards.
void Coral(Canvas& c, float x, float y, float h, RGBA col, int seed) {
  // Each branch segment is five floats: start, end and half-thickness.
  std::vector<float> segs;  // ax, ay, bx, by, width
  struct Tip {
    float x, y, a, len, w;
    int depth;
  };
  // The trunk starts straight up (-π/2), 0.4h long and 0.07h thick.
  std::vector<Tip> todo{{x, y, -kPi / 2, h * 0.4f, h * 0.07f, 0}};
  int n = 0;
  // Work is kept on a stack. Each tip adds a segment, and tips above depth 3 push two children
  // bent left and right by 0.3 to 0.6 rad, 68% as long and 72% as thick. That makes 1 + 2 + 4 + 8
  // = 15 segments.
  while (!todo.empty()) {
    Tip t = todo.back();
    todo.pop_back();
    float ex = t.x + std::cos(t.a) * t.len, ey = t.y + std::sin(t.a) * t.len;
    segs.insert(segs.end(), {t.x, t.y, ex, ey, t.w});
    if (t.depth < 3)
      for (int k = -1; k <= 1; k += 2)
        todo.push_back({ex, ey, t.a + float(k) * Lerp(0.3f, 0.6f, Rand(seed, n++)), t.len * 0.68f,
                        t.w * 0.72f, t.depth + 1});
  }
  // The coral's distance is the union of all segment capsules.
  auto sd = [&](float px, float py) {
    float d = 1e9f;
    for (size_t i = 0; i < segs.size(); i += 5)
      d = std::min(d,
                   SdSegment(px, py, segs[i], segs[i + 1], segs[i + 2], segs[i + 3]) - segs[i + 4]);
    return d;
  };
  Box b = Bounds(x - h * 0.75f, y - h * 1.05f, x + h * 0.75f, y + 2);
  SoftShadow(c, b, sd, 5, 4, 4, RGBA{0.0f, 0.05f, 0.15f, 0.35f});
  Lit(c, b, sd, col, x, y - h * 0.5f, h * 0.5f, 0.4f);
  for (size_t i = 0; i < segs.size(); i += 5)
    if (i >= segs.size() - 40)
      DrawBall(c, segs[i + 2], segs[i + 3], segs[i + 4] * 1.1f, Lighter(col, 0.3f));
}

// A flat-topped butte with strata.
void Mesa(Canvas& c, float x, float base, float w, float h, RGBA col) {
  // Six points: base corners, steep cliff shoulders at 55% and 60% of the height, and a flat top
  // from x - 0.38w to x + 0.36w.
  std::vector<float> p = {x - w * 0.6f,  base + 2,        x - w * 0.42f, base - h * 0.55f,
                          x - w * 0.38f, base - h,        x + w * 0.36f, base - h,
                          x + w * 0.42f, base - h * 0.6f, x + w * 0.6f,  base + 2};
  auto sd = [&](float px, float py) { return SdPolygon(px, py, p); };
  Box b = Bounds(x - w * 0.6f, base - h, x + w * 0.6f, base + 2);
  SoftShadow(c, b, sd, 8, 4, 5);
  c.Paint(b, sd, [=](float px, float py) {
    // The light-facing cut is left of x - 0.1w rather than at the centre, so the lit face is a
    // little narrower.
    RGBA face = px < x - w * 0.1f ? Lighter(col, 0.12f) : Darker(col, 0.15f);
    // Strata every 22 px measured up from the base, each 4 px thick and darkened by 0.12. Adding
    // 1000 keeps fmod's argument positive for the 2 px below the base, since fmod keeps the sign
    // of its argument.
    float band = std::fmod(base - py + 1000, 22.0f) < 4 ? 0.12f : 0;
    return Darker(face, band);
  });
  // Intersecting with the area above base - h + 5 paints the top 5 px as a lighter cap.
  c.Paint(
      b, [&](float px, float py) { return std::max(sd(px, py), py - (base - h + 5)); },
      Lighter(col, 0.35f));
}

void Cactus(Canvas& c, float x, float ground, float h, RGBA col) {
  auto sd = [=](float px, float py) {
    // A trunk capsule of radius 0.1h. The left arm leaves at 0.45h and turns up to 0.78h; the
    // right arm leaves at 0.6h and turns up to 0.85h, each 0.07h thick.
    float d = SdSegment(px, py, x, ground, x, ground - h) - h * 0.1f;
    d = std::min(
        d, SdSegment(px, py, x, ground - h * 0.45f, x - h * 0.28f, ground - h * 0.5f) - h * 0.07f);
    d = std::min(
        d, SdSegment(px, py, x - h * 0.28f, ground - h * 0.5f, x - h * 0.28f, ground - h * 0.78f) -
               h * 0.07f);
    d = std::min(
        d, SdSegment(px, py, x, ground - h * 0.6f, x + h * 0.26f, ground - h * 0.62f) - h * 0.07f);
    d = std::min(
        d, SdSegment(px, py, x + h * 0.26f, ground - h * 0.62f, x + h * 0.26f, ground - h * 0.85f) -
               h * 0.07f);
    return d;
  };
  Box b = Bounds(x - h * 0.45f, ground - h * 1.15f, x + h * 0.45f, ground + 2);
  SoftShadow(c, b, sd, 6, 3, 3);
  Lit(c, b, sd, col, x, ground - h * 0.6f, h * 0.35f);
  // A pink bloom ball just above the trunk's top.
  DrawBall(c, x + 1, ground - h * 1.08f, h * 0.06f, Hex(0xF06EAA));
}

// An ice or crystal shard leaning by tilt.
void Shard(Canvas& c, float x, float ground, float h, float w, float tilt, RGBA col) {
  // Base corners 2 px under the ground, a left shoulder, the tip shifted tilt × h sideways, and a
  // right shoulder. A tilt of 0.2 with h = 100 moves the tip 20 px right.
  std::vector<float> p = {
      x - w,        ground + 2, x - w * 0.6f + tilt * h * 0.6f, ground - h * 0.7f,
      x + tilt * h, ground - h, x + w * 0.7f + tilt * h * 0.5f, ground - h * 0.6f,
      x + w,        ground + 2};
  auto sd = [&](float px, float py) { return SdPolygon(px, py, p); };
  // The box widens by |tilt| × h on both sides so a tip leaning either way fits.
  Box b = Bounds(x - w - std::fabs(tilt) * h, ground - h, x + w + std::fabs(tilt) * h, ground + 2);
  SoftShadow(c, b, sd, 6, 3, 3, RGBA{0.05f, 0.05f, 0.15f, 0.3f});
  // Faces split at half the tip's shift, roughly the shard's slanting middle.
  const float mid = x + tilt * h * 0.5f;
  c.Paint(b, sd, [=](float px, float py) {
    RGBA face = px < mid ? Lighter(col, 0.35f) : Darker(col, 0.1f);
    // The alpha is reset to col.a, so a translucent colour such as the glacier's ice stays
    // translucent after the mixes.
    return WithAlpha(Mix(face, Lighter(col, 0.6f), Clamp01((ground - py) / h) * 0.3f), col.a);
  });
  // A thin light line just inside the outline.
  c.Paint(
      b, [&](float px, float py) { return std::fabs(sd(px, py) + 0.5f) - 0.5f; },
      RGBA{1, 1, 1, 0.55f});
}

// Hanging strands (moss, vines, icicles) from y0 at xs.
void Hang(Canvas& c, float x0, float x1, float y0, float len, RGBA col, int count, int seed,
          float width) {
  for (int i = 0; i < count; ++i) {
    // Each strand's x is random between x0 and x1, and its length is 40% to 100% of len.
    float x = Lerp(x0, x1, Rand(seed, i)), l = len * Lerp(0.4f, 1.0f, Rand(seed, i + 100));
    auto sd = [=](float px, float py) {
      float t = Clamp01((py - y0) / l);
      // The strand's centre waves by ±3 px, with the phase offset by i so strands differ. Its
      // half-width tapers to 20% at the end (width 3 gives 0.6 at the tip), and it is clipped to
      // y0 through y0 + l.
      return std::max(
          std::fabs(px - x - 3 * std::sin(py * 0.08f + float(i))) - width * (1 - t * 0.8f),
          std::max(y0 - py, py - y0 - l));
    };
    Box b = Bounds(x - width - 4, y0, x + width + 4, y0 + l);
    c.Paint(b, sd,
            [=](float px, float) { return px < x ? Lighter(col, 0.2f) : Darker(col, 0.15f); });
  }
}

// ---- Locations ----

struct Location {
  // The location's key name.
  const char* name;
  // Paints one picture onto a blank canvas. Part 0 is the background, parts 1 to 4 have their own
  // cases, and any other part number falls to each location's default case.
  void (*draw)(Canvas&, int part);
};

// Ground line shared by a location's background and its parts.
void Meadow(Canvas& c, int part) {
  const RGBA green = Hex(0x58B947), leaf = Hex(0x4FAE4E);
  // The background is painted back to front: sky, sun and clouds, far hills, haze, then nearer
  // ridges, each lower on the picture.
  switch (part) {
    case 0:
      Sky(c, {Hex(0x9FB8E8), Hex(0xF6C6B8), Hex(0xFBE3B0)}, 170, 200, Hex(0xFFF1C8), 420, 0.8f);
      Sun(c, 170, 200, 42, Hex(0xFFD56A));
      Cloud(c, 560, 110, 1.3f, Hex(0xFFE8E0), 0.8f);
      Cloud(c, 330, 70, 0.8f, Hex(0xFFF0E6), 0.7f);
      // The far hills are lavender, with the sunset haze over their feet before the two green
      // ridges.
      Ridge(c, 400, 26, 1, Hex(0x9A9CC8), Hex(0xB7B0CC));
      Haze(c, 390, 430, Hex(0xFBE3B0), 0.4f);
      Ridge(c, 440, 22, 2, Hex(0x8CCB5E), Hex(0x5DA548), 0.35f);
      Ridge(c, 500, 16, 3, Hex(0x74BE50), Hex(0x3E8E3A), 0.35f);
      // Six trees, about 150 px apart, stand on the middle ridge.
      for (int i = 0; i < 6; ++i)
        Tree(c, 40 + 150 * float(i) + 40 * Rand(5, i), 446 + 8 * Rand(6, i), 46, Hex(0x5C9E4E),
             Hex(0x6B4126), RGBA{}, 30 + i);
      break;
    case 1:
      Grass(c, 0, 230, 592, 46, green, 60, 11);
      // Flowers cycle pink, white and yellow by i % 3, with sizes from 6 to 9.
      for (int i = 0; i < 9; ++i)
        Flower(c, 12 + 24 * float(i) + 8 * Rand(12, i), 528 + 40 * Rand(13, i),
               Lerp(6, 9, Rand(14, i)),
               i % 3 == 0   ? Hex(0xF06EAA)
               : i % 3 == 1 ? Hex(0xFFFFFF)
                            : Hex(0xF7D038),
               15 + i);
      Rock(c, 150, 596, 70, 34, Hex(0x9A958C), 16);
      break;
    case 2:
      // Between the web's rim, the items and the button.
      Tree(c, 640, 538, 140, leaf, Hex(0x6B4126), RGBA{}, 21, -0.05f);
      Grass(c, 580, 800, 538, 30, green, 50, 22);
      for (int i = 0; i < 4; ++i)
        Flower(c, 720 + 20 * float(i), 506 + 14 * Rand(24, i), 6, Hex(0xF7D038), 25 + i);
      break;
    case 3:
      Cloud(c, 90, 60, 1.1f);
      // Five birds in a loose line that rises toward the right: y steps up 4 px each and
      // alternates by 14.
      for (int i = 0; i < 5; ++i)
        Bird(c, 60 + 26 * float(i), 130 + 14 * float(i % 2) - 4 * float(i), 1.0f, Hex(0x4A3A5E));
      break;
    case 4:
      // Hangs from above, clear of the score and the items.
      Bough(c, 540, -6, 664, 128, Hex(0x6CC05A), 41);
      Butterfly(c, 610, 176, 1.1f, Hex(0xF59B23));
      break;
    default:
      // The default case scatters two butterflies at the sides and a strip of grass and white
      // flowers along the foot between x = 230 and 600.
      Butterfly(c, 60, 330, 1.0f, Hex(0x3B8FE0));
      Butterfly(c, 676, 478, 0.9f, Hex(0xF06EAA));
      Grass(c, 230, 600, 598, 22, green, 60, 51);
      for (int i = 0; i < 5; ++i) Flower(c, 250 + 80 * float(i), 580, 5, Hex(0xFFFFFF), 52 + i);
      break;
  }
}

void River(Canvas& c, int part) {
  const RGBA reed = Hex(0x7A9A40);
  switch (part) {
    case 0:
      // A river scene: sky, a tree line on a far ridge, the river band, then a sandy bank and
      // grass over its lower edge.
      Sky(c, {Hex(0x6FB7E8), Hex(0xA9DDF0), Hex(0xE2F2E8)}, 140, 90, Hex(0xFFFBE0), 380, 0.7f);
      Cloud(c, 180, 90, 1.2f);
      Cloud(c, 620, 140, 0.9f);
      Ridge(c, 330, 20, 7, Hex(0x5E9E6A), Hex(0x4A8A58));
      for (int i = 0; i < 9; ++i)
        Tree(c, 20 + 95 * float(i), 345 + 6 * Rand(8, i), 70, Hex(0x3E8E52), Hex(0x5A3A22), RGBA{},
             70 + i);
      // The river: a band of water with light on it.
      c.Paint(
          Box{0, 360, kPictureW, 520}, [](float, float y) { return 370 - y; },
          [](float x, float y) {
            // Water runs light at the top to deep blue over 150 px.
            RGBA w = Mix(Hex(0x8FD0E8), Hex(0x3C8FB8), Clamp01((y - 370) / 150));
            // A product of two sine waves gives scattered ripples. Smooth(0.6, 1) lets only their
            // peaks catch a white glint.
            float glint = std::sin(x * 0.05f + y * 0.4f) * std::sin(x * 0.013f - y * 0.2f);
            return Mix(w, Hex(0xFFFFFF), 0.3f * Smooth(0.6f, 1.0f, glint));
          });
      // A sandy bank, then a grass strip, cover the river's lower edge.
      Ridge(c, 500, 14, 9, Hex(0xC8B47A), Hex(0x9A8454), 0.4f);
      Ridge(c, 540, 10, 10, Hex(0x6CB050), Hex(0x3E8E3A), 0.3f);
      break;
    case 1:
      // Eight reeds with cattail heads.
      for (int i = 0; i < 8; ++i) {
        float x = 20 + 24 * float(i);
        // Each reed's top comes from Rand(17, i). The head's lambda works out the same top from
        // the same call, so the head sits 8 to 34 px below the tip of its own reed.
        Stalk(c, x, 600, 420 + 50 * Rand(17, i), 2.2f, reed, 0, 10 * (Rand(18, i) - 0.5f));
        c.Paint(
            Around(x, 440 + 50 * Rand(17, i), 20),
            [&, x, i](float px, float py) {
              float top = 420 + 50 * Rand(17, i);
              return SdRoundRect(px, py, x - 5, top + 8, x + 5, top + 34, 5);
            },
            Hex(0x6B4126));
      }
      Rock(c, 170, 600, 80, 40, Hex(0x8A8C86), 19);
      break;
    case 2:
      // Between the web's rim, the items and the button.
      Tree(c, 642, 538, 144, Hex(0x58A848), Hex(0x5A3A22), RGBA{}, 23, -0.04f);
      Rock(c, 740, 540, 60, 26, Hex(0x8A8C86), 24);
      Grass(c, 580, 800, 538, 30, Hex(0x4FAE4E), 40, 25);
      break;
    case 3:
      Bough(c, -6, 30, 160, 110, Hex(0x5CB04A), 31);
      break;
    case 4:
      Cloud(c, 720, 60, 1.0f);
      for (int i = 0; i < 3; ++i)
        Bird(c, 620 + 30 * float(i), 150 - 10 * float(i), 1.1f, Hex(0x2E4A5E));
      break;
    default:
      for (int i = 0; i < 4; ++i) {
        // Two beside the frog, two on the right below the items.
        float x = i % 2 ? 700 + 50 * float(i / 2) : 146 + 30 * float(i / 2),
              y = i % 2 ? 470 + 24 * float(i / 2) : 470 + 30 * float(i / 2);
        c.Paint(
            Around(x, y, 22),
            [=](float px, float py) {
              // A lily pad: an ellipse with a wedge cut out of its right side. For i = 0 to 3 the
              // pads land at (146, 470), (700, 470), (176, 500) and (750, 494).
              return std::max(SdEllipse(px, py, x, y, 20, 8),
                              -SdPolygon(px, py, {x, y, x + 24, y - 4, x + 24, y + 4}));
            },
            [=](float px, float py) {
              // Darker lower down and to the right, so the pad looks lit from the upper left.
              return Mix(Hex(0x7CC45A), Hex(0x3C8A3E), Clamp01((py - y + 8) / 16 + (px - x) / 80));
            });
      }
      Flower(c, 150, 468, 5, Hex(0xFFD6E8), 61);
      break;
  }
}

void Orchard(Canvas& c, int part) {
  const RGBA red = Hex(0xE8413C), plum = Hex(0x9B5BD6);
  switch (part) {
    case 0:
      Sky(c, {Hex(0x8CC8E8), Hex(0xCFE6D8), Hex(0xF6E2B0)}, 150, 110, Hex(0xFFF4D0), 420, 0.7f);
      Cloud(c, 610, 90, 1.1f);
      Ridge(c, 390, 18, 12, Hex(0x9CC27A), Hex(0x86B466));
      // Two rows of trees. The back row (row 0) is 60 px tall and bare. The front row is 16 px
      // taller, 40 px lower, shifted 40 px right and carries red fruit.
      for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i)
          Tree(c, 20 + 85 * float(i) + 40 * float(row), 400 + 40 * float(row), 60 + 16 * float(row),
               Hex(0x6AAE4E), Hex(0x6B4126), row ? red : RGBA{}, 100 + row * 20 + i);
      Ridge(c, 480, 10, 13, Hex(0x9ACB5E), Hex(0x5DA548), 0.3f);
      break;
    case 1: {
      // A crate of apples.
      auto crate = [](float x, float y) { return SdRoundRect(x, y, 30, 520, 190, 596, 4); };
      SoftShadow(c, Box{30, 520, 190, 596}, crate, 8, 4, 4);
      c.Paint(Box{28, 518, 192, 598}, crate, [](float x, float y) {
        // Planks every 26 px; the first 3 px of each are a dark seam.
        float plank = std::fmod(y - 520, 26.0f);
        RGBA wood = Mix(Hex(0xC89860), Hex(0x9A6A3A), Clamp01((x - 30) / 160));
        return plank < 3 ? Darker(wood, 0.35f) : wood;
      });
      // Apples heap along a gentle wave on the crate's top. i % 3 is 0 for i = 0, 3 and 6, which
      // are yellow; the rest are red.
      for (int i = 0; i < 8; ++i)
        DrawBall(c, 44 + 19 * float(i), 514 - 5 * std::sin(float(i) * 1.3f), 11,
                 i % 3 ? red : Hex(0xF7D038));
      Grass(c, 0, 230, 598, 26, Hex(0x58B947), 30, 33);
      break;
    }
    case 2:
      // Between the web's rim, the items and the button.
      Tree(c, 640, 538, 140, Hex(0x58A848), Hex(0x6B4126), red, 34, -0.05f);
      DrawBall(c, 548, 590, 10, red);
      Grass(c, 580, 800, 530, 24, Hex(0x58B947), 40, 40);
      Rock(c, 778, 534, 50, 20, Hex(0x9A958C), 41);
      break;
    case 3:
      Bough(c, -6, 60, 170, 20, Hex(0x6CC05A), 35, plum);
      break;
    case 4:
      // Hangs from above, clear of the score and the items.
      Bough(c, 540, -6, 664, 128, Hex(0x5CB04A), 36, Hex(0xF59B23));
      break;
    default:
      for (int i = 0; i < 8; ++i) {
        // Falling leaves: the first four at the left edge, the last four from x = 600, at seeded
        // heights and angles.
        float x = i < 4 ? 20 + 18 * float(i) : 600 + 22 * float(i - 4),
              y = 250 + 40 * Rand(37, i) + 30 * float(i % 4);
        Leaf(c, x, y, 18, 6.28f * Rand(38, i), Hex(0xF5B13C));
      }
      Grass(c, 230, 600, 598, 20, Hex(0x58B947), 50, 39);
      break;
  }
}

void Marsh(Canvas& c, int part) {
  const RGBA reed = Hex(0x6A7A40);
  switch (part) {
    case 0:
      // A misty marsh: a pale sun, a soft far tree line, haze, then flat ground with pools and
      // more haze.
      Sky(c, {Hex(0x90A8A8), Hex(0xC4D0C0), Hex(0xDCE0C8)}, 160, 140, Hex(0xF4F0D8), 380, 0.6f);
      Sun(c, 160, 140, 30, Hex(0xF4EEC8));
      Ridge(c, 360, 14, 14, Hex(0x7E9A86), Hex(0x6E8A76));
      for (int i = 0; i < 8; ++i)
        Tree(c, 30 + 105 * float(i) + 30 * Rand(15, i), 372, 60 + 30 * Rand(16, i), Hex(0x6E8E78),
             Hex(0x4E5E50), RGBA{}, 170 + i);
      Haze(c, 340, 400, Hex(0xDCE4D8), 0.6f);
      c.Paint(
          Box{0, 400, kPictureW, kPictureH}, [](float, float y) { return 410 - y; },
          [](float x, float y) {
            RGBA ground = Mix(Hex(0x6E8A50), Hex(0x3E5A36), Clamp01((y - 410) / 190));
            // A mix of sine waves. Where it goes above 0.55 the ground becomes a pool of grey
            // water, shaded like the ground by depth.
            float pool =
                std::sin(x * 0.011f + 1) * std::sin(y * 0.045f) + std::sin(x * 0.023f) * 0.4f;
            return pool > 0.55f ? Mix(Hex(0x9AB8B0), Hex(0x5E7E80), Clamp01((y - 410) / 190))
                                : ground;
          });
      Haze(c, 420, 470, Hex(0xE4ECE0), 0.35f);
      break;
    case 1:
      for (int i = 0; i < 10; ++i) {
        // Ten reeds with tops between y = 400 and 460.
        float x = 14 + 20 * float(i), top = 400 + 60 * Rand(41, i);
        Stalk(c, x, 600, top, 2.0f, reed, 0, 8 * (Rand(42, i) - 0.5f));
        // Only even reeds carry a cattail head.
        if (i % 2 == 0)
          c.Paint(
              Around(x, top + 20, 20),
              [=](float px, float py) {
                return SdRoundRect(px, py, x - 5, top + 6, x + 5, top + 34, 5);
              },
              Hex(0x5A3A22));
      }
      break;
    case 2: {
      // A bare old tree with moss.
      // Between the web's rim, the items and the button.
      DrawBranch(c, 650, 540, 640, 400, 10);
      DrawBranch(c, 642, 440, 586, 388, 5);
      DrawBranch(c, 641, 420, 696, 376, 4);
      Hang(c, 586, 690, 390, 60, Hex(0x8AA060), 12, 43, 2.2f);
      Grass(c, 590, 800, 530, 30, reed, 40, 48);
      Rock(c, 778, 534, 50, 20, Hex(0x6E7A66), 49);
      break;
    }
    case 3:
      Cloud(c, 80, 150, 1.3f, Hex(0xE4ECE4), 0.75f);
      Cloud(c, 170, 40, 0.9f, Hex(0xECF0EA), 0.7f);
      for (int i = 0; i < 3; ++i)
        Bird(c, 70 + 40 * float(i), 90 + 12 * float(i), 1.4f, Hex(0xF4F4F0));
      break;
    case 4:
      // Clear of the score and the items.
      Hang(c, 470, 636, -4, 200, Hex(0x7E9A50), 26, 44, 3.0f);
      break;
    default:
      for (int i = 0; i < 14; ++i) {
        // Half on the left, half over the water below the items.
        float x = i % 2 ? 600 + 190 * Rand(45, i) : 10 + 90 * Rand(45, i),
              y = i % 2 ? 462 + 70 * Rand(46, i) : 140 + 240 * Rand(46, i);
        // Each firefly is a wide dim glow with a small bright core.
        Glow(c, x, y, 12, RGBA{0.95f, 1.0f, 0.55f, 0.6f});
        Glow(c, x, y, 3, RGBA{1, 1, 0.8f, 1});
      }
      for (int i = 0; i < 4; ++i) {
        // Two pads left and two right of the middle, alternating 8 px higher.
        float x = i < 2 ? 230 + 50 * float(i) : 520 + 50 * float(i - 2), y = 585 - 8 * float(i % 2);
        Lit(
            c, Around(x, y, 24),
            [=](float px, float py) {
              return std::max(SdEllipse(px, py, x, y, 22, 8),
                              -SdPolygon(px, py, {x, y, x + 26, y - 5, x + 26, y + 5}));
            },
            Hex(0x5E9A4A), x, y, 20);
        // Only pads 0 and 2 carry a flower.
        if (i % 2 == 0) Flower(c, x - 6, y - 6, 5, Hex(0xF8E8F0), 47 + i);
      }
      break;
  }
}

void Bamboo(Canvas& c, int part) {
  const RGBA cane = Hex(0x7CB85A), leaf = Hex(0x5CA84A);
  switch (part) {
    case 0:
      Sky(c, {Hex(0xBFE3D0), Hex(0xDDF0D8), Hex(0xF0F2D8)}, 200, 100, Hex(0xFFFCE8), 400, 0.6f);
      // Three layers of full-height canes. Each nearer layer is a deeper green, 1 px thicker, with
      // joints 10 px further apart.
      for (int layer = 0; layer < 3; ++layer) {
        RGBA col = Mix(Hex(0xB4D8B8), Hex(0x6AA060), float(layer) / 2);
        for (int i = 0; i < 14; ++i) {
          float x = 30 * float(layer) + 60 * float(i) + 20 * Rand(50 + layer, i);
          Stalk(c, x, 620, -10, 3 + float(layer), col, 60 + 10 * float(layer), 0);
        }
        // The haze goes on after each layer, so the first layer gets three washes and the last
        // one, which reads as nearest.
        Haze(c, 200, 600, Hex(0xE8F4E0), 0.25f);
      }
      // A low ridge of ground over the canes' feet.
      Ridge(c, 520, 8, 53, Hex(0x9ABC70), Hex(0x6A9050), 0.3f);
      break;
    case 1:
      // Two canes, slim enough to rise between the clock and the web.
      for (int i = 0; i < 2; ++i)
        Stalk(c, 204 + 24 * float(i), 620, 300 - 40 * float(i), 9, cane, 70, 6);
      for (int i = 0; i < 5; ++i)
        Leaf(c, 214 + 12 * float(i % 2), 300 + 36 * float(i), 46, 3.6f - 0.25f * float(i), leaf);
      break;
    case 2:
      // Between the web's rim and the button.
      for (int i = 0; i < 4; ++i)
        Stalk(c, 672 - 24 * float(i), 536, 300 + 30 * float(i), 9, cane, 75, -6);
      for (int i = 0; i < 6; ++i)
        Leaf(c, 596 - 6 * float(i % 2), 330 + 28 * float(i), 48, 2.55f - 0.2f * float(i), leaf);
      Grass(c, 580, 800, 530, 24, Hex(0x6AAE4E), 40, 59);
      Rock(c, 778, 534, 50, 20, Hex(0xA8A69A), 60);
      break;
    case 3:
      // Nine leaves fan in from the left edge, their angles stepping from 0.1 to 1.06 rad.
      for (int i = 0; i < 9; ++i)
        Leaf(c, -4, 10 + 16 * float(i), 70 + 10 * Rand(54, i), 0.1f + 0.12f * float(i),
             Mix(leaf, Hex(0x3E8E3A), Rand(55, i)));
      break;
    case 4:
      // Hanging from above, clear of the score and the items.
      for (int i = 0; i < 9; ++i)
        Leaf(c, 520 + 14 * float(i), -4, 70 + 10 * Rand(56, i), 1.25f + 0.1f * float(i),
             Mix(leaf, Hex(0x3E8E3A), Rand(57, i)));
      break;
    default: {
      // A stone lantern at the foot of the left canes.
      auto lantern = [](float x, float y) {
        // The lantern is a base block, a wider body and a triangular roof, joined as one shape.
        float d = SdRoundRect(x, y, 196, 560, 236, 598, 3);
        d = std::min(d, SdRoundRect(x, y, 190, 520, 242, 560, 6));
        d = std::min(d, SdPolygon(x, y, {178, 522, 216, 498, 254, 522}));
        return d;
      };
      SoftShadow(c, Box{176, 496, 256, 600}, lantern, 7, 4, 4);
      Lit(c, Box{176, 496, 256, 600}, lantern, Hex(0xA8A69A), 216, 540, 40);
      // A warm glow and a bright window go over the stone body.
      Glow(c, 216, 540, 22, RGBA{1, 0.85f, 0.4f, 0.8f});
      c.Paint(
          Box{200, 528, 232, 552},
          [](float x, float y) { return SdRoundRect(x, y, 204, 530, 228, 550, 3); }, Hex(0xFFE08A));
      for (int i = 0; i < 6; ++i)
        Leaf(c, i < 3 ? 40 + 20 * float(i) : 610 + 25 * float(i - 3), 200 + 60 * float(i % 3), 16,
             6.28f * Rand(58, i), Hex(0x9ACB5E));
      break;
    }
  }
}

void Canyon(Canvas& c, int part) {
  const RGBA rock = Hex(0xC8643A);
  switch (part) {
    case 0:
      // Sunset over five mesas of random width and height, haze, and two warm ridges in front.
      Sky(c, {Hex(0x6A8CC8), Hex(0xE8A878), Hex(0xF6D09A)}, 180, 160, Hex(0xFFE8B0), 420, 0.7f);
      Sun(c, 180, 160, 34, Hex(0xFFD070));
      for (int i = 0; i < 5; ++i)
        Mesa(c, 80 + 170 * float(i), 420, 150 + 40 * Rand(60, i), 80 + 50 * Rand(61, i),
             Hex(0xB07A8A));
      Haze(c, 380, 440, Hex(0xF6D09A), 0.4f);
      Ridge(c, 450, 12, 62, Hex(0xE0A060), Hex(0xC87A44), 0.35f);
      Ridge(c, 520, 8, 63, Hex(0xD8905A), Hex(0xB06838), 0.3f);
      break;
    case 1:
      // A cactus and two rocks.
      Cactus(c, 70, 590, 120, Hex(0x5E9E4E));
      Rock(c, 170, 600, 80, 44, rock, 64);
      Rock(c, 20, 600, 50, 24, Darker(rock, 0.1f), 65);
      break;
    case 2:
      // Between the web's rim, the items and the button.
      Mesa(c, 680, 530, 150, 84, rock);
      Rock(c, 778, 534, 50, 20, Darker(rock, 0.1f), 67);
      Cactus(c, 530, 596, 60, Hex(0x5E9E4E));
      break;
    case 3:
      // Three large birds in a zigzag row.
      for (int i = 0; i < 3; ++i)
        Bird(c, 70 + 46 * float(i), 60 + 24 * float(i % 2), 1.5f, Hex(0x4A2A2A));
      Cloud(c, 150, 150, 0.8f, Hex(0xFFE0C8), 0.7f);
      break;
    case 4: {
      // An overhang from above, clear of the score and the items.
      std::vector<float> p = {500, 0,   640, 0,   640, 84,  690, 110,
                              664, 150, 610, 168, 560, 120, 526, 50};
      auto sd = [&](float x, float y) { return SdPolygon(x, y, p); };
      // The overhang's shadow is passed an offset of -6 in its first offset, unlike the other
      // shadows in this file, which pass positive ones.
      SoftShadow(c, Box{500, 0, 690, 170}, sd, -6, 6, 5);
      c.Paint(Box{498, 0, 692, 172}, sd, [=](float x, float y) {
        // Stripes slanted by x × 0.2, 24 px apart and 5 px thick, give tilted strata.
        float band = std::fmod(y + x * 0.2f, 24.0f) < 5 ? 0.12f : 0;
        // A left-to-right shade over the overhang's width, darkened further on each stripe.
        return Darker(Mix(Lighter(rock, 0.15f), Darker(rock, 0.2f), Clamp01((x - 500) / 190)),
                      band);
      });
      break;
    }
    default:
      // Three small cacti along the foot, four pebbles in two pairs, and three birds at the sides.
      for (int i = 0; i < 3; ++i) Cactus(c, 250 + 150 * float(i), 598, 34, Hex(0x6AAE4E));
      for (int i = 0; i < 4; ++i)
        Rock(c, i < 2 ? 210 + 40 * float(i) : 510 + 40 * float(i - 2), 598, 30, 16, rock, 66 + i);
      for (int i = 0; i < 3; ++i)
        Bird(c, i < 2 ? 40 + 24 * float(i) : 650, 250 + 30 * float(i), 0.9f, Hex(0x4A2A2A));
      break;
  }
}

void Reef(Canvas& c, int part) {
  switch (part) {
    case 0:
      // The water's glow is centred 40 px above the top edge, so the surface light comes from
      // above the picture.
      Sky(c, {Hex(0x48B8D8), Hex(0x1E7AB0), Hex(0x124A80)}, 140, -40, Hex(0xBFF4FF), 500, 0.6f);
      // Shafts of light slanting down from the upper left.
      c.PaintAll([](float x, float y) {
        // Mixing x and y into u makes the shafts slant down and to the right.
        float u = x * 0.8f - y * 0.45f;
        // The product of two sine waves peaks in scattered bands. Smooth(0.75, 1) keeps only the
        // brightest of them as shafts.
        float ray = Smooth(0.75f, 1.0f, std::sin(u * 0.025f) * std::sin(u * 0.011f + 1));
        // The shafts fade to nothing toward the picture's foot.
        return RGBA{0.85f, 1, 1, 0.16f * ray * (1 - y / kPictureH)};
      });
      Ridge(c, 500, 20, 70, Hex(0xE8D8A8), Hex(0xC0A878), 0.4f);
      // Eight faint corals stand on the sandy ridge.
      for (int i = 0; i < 8; ++i)
        Coral(c, 50 + 100 * float(i), 505 + 10 * Rand(71, i), 50, Hex(0x7A6AA8), 80 + i);
      Haze(c, 470, 520, Hex(0x2E8AB8), 0.3f);
      break;
    case 1:
      // Two large corals stand in the lower left.
      Coral(c, 90, 600, 180, Hex(0xF06E8A), 81);
      Coral(c, 190, 600, 110, Hex(0xF59B23), 82);
      break;
    case 2:
      // Between the web's rim, the items and the button.
      Coral(c, 660, 538, 110, Hex(0x9B5BD6), 83);
      for (int i = 0; i < 5; ++i)
        Stalk(c, 488 + 18 * float(i), 610, 450 + 20 * Rand(84, i), 4, Hex(0x3CA86A), 0, 14);
      break;
    case 3:
      // Seven small yellow fish in a loose school swimming right: i % 4 gives the columns and i /
      // 4 the rows.
      for (int i = 0; i < 7; ++i)
        Fish(c, 40 + 30 * float(i % 4) + 10 * float(i / 4),
             60 + 26 * float(i / 4) + 10 * float(i % 2), 0.8f, Hex(0xF7D038), false);
      break;
    case 4:
      // Two fish swimming left.
      Fish(c, 630, 120, 1.6f, Hex(0xF59B23), true);
      Fish(c, 600, 190, 1.1f, Hex(0x3CC8C4), true);
      break;
    default:
      // Bubbles alternate sides: odd ones on the right from x = 610, even ones at the left edge.
      for (int i = 0; i < 12; ++i)
        Bubble(c, i % 2 ? 610 + 40 * Rand(85, i) : 30 + 40 * Rand(85, i), 150 + 320 * Rand(86, i),
               3 + 5 * Rand(87, i));
      // A starfish on the sand.
      {
        std::vector<float> star;
        for (int i = 0; i < 10; ++i) {
          // Ten points alternating between radius 18 (the arms) and 7 (the notches), starting
          // straight up. Each step is π/5.
          float a = -kPi / 2 + kPi * float(i) / 5, r = i % 2 ? 7 : 18;
          star.push_back(260 + std::cos(a) * r);
          star.push_back(580 + std::sin(a) * r);
        }
        // Subtracting 2 from the polygon's distance rounds and fattens the arms.
        Lit(
            c, Box{238, 558, 282, 600}, [&](float x, float y) { return SdPolygon(x, y, star) - 2; },
            Hex(0xF28A3C), 260, 580, 18);
      }
      break;
  }
}

void Mangrove(Canvas& c, int part) {
  const RGBA bark = Hex(0x6A4A32), leaf = Hex(0x3E8E52);
  // Six arching roots fan out from under a trunk.
  auto roots = [&](float x, float ground, float span, int seed) {
    for (int i = 0; i < 6; ++i) {
      // Roots spread evenly from -span to +span; span 50 gives offsets of -50, -30, -10, 10, 30
      // and 50.
      float a = -span + 2 * span * float(i) / 5;
      float ex = x + a, ey = ground;
      // Each root's knee sits halfway out and 60 to 80 px above the ground.
      float mx = x + a * 0.5f, my = ground - 60 - 20 * Rand(seed, i);
      auto root = [=](float px, float py) {
        // Two capsules of radius 3.5: from 80 px up the trunk to the knee, then down to the
        // ground.
        return std::min(SdSegment(px, py, x, ground - 80, mx, my),
                        SdSegment(px, py, mx, my, ex, ey)) -
               3.5f;
      };
      Box b = Bounds(std::min(x, ex) - 6, my - 6, std::max(x, ex) + 6, ground + 4);
      SoftShadow(c, b, root, 4, 4, 3);
      Lit(c, b, root, bark, mx, my, 30);
    }
  };
  switch (part) {
    case 0:
      // A sunset over water: the sun low at y = 300, a dark tree line at the waterline, the
      // glinting water, then a muddy bank.
      Sky(c, {Hex(0x5AA8B8), Hex(0xF0C890), Hex(0xF6A878)}, 160, 300, Hex(0xFFE0A0), 400, 0.7f);
      Sun(c, 160, 300, 36, Hex(0xFFC060));
      for (int i = 0; i < 8; ++i)
        Tree(c, 40 + 105 * float(i), 400, 80, Hex(0x3E6E5A), Hex(0x4A3A2A), RGBA{}, 90 + i);
      c.Paint(
          Box{0, 400, kPictureW, kPictureH}, [](float, float y) { return 402 - y; },
          [](float x, float y) {
            // The water takes the sunset's colour near the waterline and darkens to teal over 150
            // px.
            RGBA w = Mix(Hex(0xF0B890), Hex(0x3A7A8A), Clamp01((y - 400) / 150));
            float glint = std::sin(x * 0.07f + y * 0.5f) * std::sin(x * 0.017f);
            // Glints are strongest at the waterline and fade out by 200 px below it.
            return Mix(w, Hex(0xFFE8C0),
                       0.35f * Smooth(0.6f, 1.0f, glint) * (1 - Clamp01((y - 400) / 200)));
          });
      Ridge(c, 560, 8, 91, Hex(0x8A7A5A), Hex(0x5A4A3A), 0.3f);
      break;
    case 1:
      // Roots first, then a tree whose foot sits 80 px above the roots' feet so it stands on them.
      roots(90, 600, 50, 92);
      Tree(c, 90, 520, 140, leaf, bark, RGBA{}, 93);
      break;
    case 2:
      // Between the web's rim, the items and the button.
      roots(620, 536, 50, 94);
      Tree(c, 620, 468, 124, leaf, bark, RGBA{}, 95);
      Rock(c, 778, 534, 50, 20, Hex(0x5A4A3A), 98);
      break;
    case 3:
      Cloud(c, 110, 160, 1.2f, Hex(0xFFE8D0), 0.8f);
      for (int i = 0; i < 5; ++i) {
        float x = 40 + 45 * float(i), y = 70 + 20 * float(i % 2) + 6 * float(i);
        Bird(c, x, y, 1.7f, Hex(0xFFFFFF));
      }
      break;
    case 4:
      // Hanging from above, clear of the score and the items.
      Bough(c, 540, -6, 664, 128, leaf, 96);
      Bough(c, 460, -6, 580, 76, leaf, 97);
      break;
    default: {
      // A small red crab on the mud.
      auto crab = [](float x, float y) {
        // The crab: a body ellipse, two claws and three legs on each side, each leg spreading
        // further out and down.
        float d = SdEllipse(x, y, 300, 585, 16, 10);
        d = std::min(d, SdCircle(x, y, 282, 570, 6));
        d = std::min(d, SdCircle(x, y, 318, 570, 6));
        for (int i = 0; i < 3; ++i) {
          d = std::min(d, SdSegment(x, y, 288, 590, 274 - 3 * float(i), 594 + 2 * float(i)) - 1.5f);
          d = std::min(d, SdSegment(x, y, 312, 590, 326 + 3 * float(i), 594 + 2 * float(i)) - 1.5f);
        }
        return d;
      };
      SoftShadow(c, Box{266, 560, 334, 600}, crab, 3, 3, 2);
      Lit(c, Box{266, 560, 334, 600}, crab, Hex(0xE8413C), 300, 582, 20);
      // Two small white eyes on the front of the shell.
      for (float ex : {294.0f, 306.0f}) DrawBall(c, ex, 576, 2.2f, Hex(0xFFFFFF));
      // Five small birds: three at the left from x = 40, two at the right from x = 620.
      for (int i = 0; i < 5; ++i)
        Bird(c, i < 3 ? 40 + 20 * float(i) : 620 + 30 * float(i - 3), 280 + 30 * float(i), 0.8f,
             Hex(0x2E3A4A));
      break;
    }
  }
}

void Volcano(Canvas& c, int part) {
  const RGBA basalt = Hex(0x3A3038), lava = Hex(0xFF7A2A);
  auto cracks = [&](Box b, float seed) {
    c.Paint(
        b,
        [=](float x, float y) {
          float v = std::fabs(std::sin(x * 0.09f + std::sin(y * 0.07f + seed) * 2) +
                              std::sin(y * 0.13f - x * 0.02f));
          return v - 0.12f;
        },
        [](float, float) {
          return RGBA{1, 0.5f, 0.15f, 0.0f};
        });
    (void)b;
  };
  (void)cracks;
  switch (part) {
    case 0: {
      // A red night sky with its glow at the crater.
      Sky(c, {Hex(0x2A1A3A), Hex(0x7A2A3A), Hex(0xE0703A)}, 400, 330, Hex(0xFFB060), 380, 0.6f);
      // A trapezoid cone from a 540 px base to a 120 px crater at y = 250.
      std::vector<float> cone = {130, 460, 340, 250, 460, 250, 670, 460};
      auto sd = [&](float x, float y) { return SdPolygon(x, y, cone); };
      c.Paint(Box{128, 246, 672, 462}, sd, [](float x, float y) {
        // The left flank is lighter than the right.
        RGBA face = x < 400 ? Hex(0x5A3A48) : Hex(0x3A2838);
        // The lava flow is a Gaussian ridge about 8 px wide around a line that winds ±30 px about
        // x = 400. It fades in from y = 250 to 320, just below the crater.
        float flow = std::exp(-std::pow((x - 400 - 30 * std::sin(y * 0.05f)) / 8, 2.0f)) *
                     Smooth(250, 320, y);
        return Mix(face, Hex(0xFF8A3A), 0.8f * flow);
      });
      // Gullies down the flanks, and the crater's glowing lip.
      c.Paint(
          Box{128, 246, 672, 462},
          [&](float x, float y) {
            // Folding on |x - 400| makes the gullies mirror on both flanks. They slant by 0.35 px
            // per px of depth and repeat every 46 px, each 4 px wide.
            float g =
                std::fabs(std::fmod(std::fabs(x - 400) + 0.35f * (y - 250) + 600, 46.0f) - 23) -
                2.0f;
            // The gullies are clipped to 3 px inside the cone and below y = 262, so they do not
            // cross the crater's lip.
            return std::max(g, std::max(sd(x, y) + 3, 262 - y));
          },
          RGBA{0.1f, 0.05f, 0.1f, 0.3f});
      // The crater's lip is a flat ellipse, hottest at the centre and redder toward its ends.
      c.Paint(
          Box{330, 240, 470, 262},
          [](float x, float y) { return SdEllipse(x, y, 400, 252, 60, 6); },
          [](float x, float) {
            return Mix(Hex(0xFFE08A), Hex(0xE0501A), Clamp01(std::fabs(x - 400) / 60));
          });
      // A broad orange glow over the crater, then two dark ridges across the cone's foot.
      Glow(c, 400, 250, 120, RGBA{1, 0.55f, 0.2f, 0.5f});
      Ridge(c, 440, 18, 100, Hex(0x4A3440), Hex(0x2A1E28), 0.3f);
      Ridge(c, 520, 10, 101, Hex(0x3A2A34), Hex(0x1E1620), 0.2f);
      break;
    }
    case 1:
      // Two basalt lumps with a glow where the lava runs past them.
      Rock(c, 80, 600, 160, 110, basalt, 102);
      Rock(c, 190, 600, 80, 50, basalt, 103);
      Glow(c, 120, 570, 80, RGBA{1, 0.45f, 0.15f, 0.4f});
      c.Paint(
          Box{0, 540, 240, 600},
          [](float x, float y) {
            // A band 9 px wide around a wavy line near y = 574: the lava stream.
            return std::fabs(y - 574 - 8 * std::sin(x * 0.05f) - 4 * std::sin(x * 0.13f)) - 4.5f;
          },
          [=](float x, float y) {
            // t is 0 on the stream's centre line and 1 at its edges, so the stream is yellow in
            // the middle and orange at its banks.
            float t = Clamp01(
                std::fabs(y - 574 - 8 * std::sin(x * 0.05f) - 4 * std::sin(x * 0.13f)) / 4.5f);
            return Mix(Hex(0xFFE070), lava, t);
          });
      break;
    case 2:
      // Five dark shards leaning at random, with a glowing pool at their feet.
      for (int i = 0; i < 5; ++i)
        Shard(c, 640 + 30 * float(i), 600, 90 + 60 * Rand(104, i), 16, (Rand(105, i) - 0.5f) * 0.4f,
              Hex(0x4A3A5A));
      c.Paint(
          Box{580, 570, 800, 600},
          [](float x, float y) { return SdEllipse(x, y, 700, 596, 110, 14); },
          [](float x, float) {
            // The pool is hottest at x = 700 and redder toward its ends.
            return Mix(Hex(0xFFD060), Hex(0xFF5A1A), Clamp01(std::fabs(x - 700) / 110));
          });
      break;
    case 3:
      // Four ash clouds.
      for (int i = 0; i < 4; ++i)
        Cloud(c, 60 + 60 * float(i), 50 + 30 * float(i % 2), 1.0f, Hex(0x5A4A5A), 0.85f);
      break;
    case 4:
      // Clear of the score and the items.
      Cloud(c, 570, 60, 1.3f, Hex(0x4A3A4A), 0.85f);
      Cloud(c, 630, 150, 0.9f, Hex(0x5A4450), 0.8f);
      // Twenty-four embers in the region x 480 to 690, y 90 to 260, each a dim halo and a bright
      // core.
      for (int i = 0; i < 24; ++i) {
        float x = 480 + 210 * Rand(106, i), y = 90 + 170 * Rand(107, i);
        Glow(c, x, y, 6, RGBA{1, 0.6f, 0.2f, 0.8f});
        Glow(c, x, y, 2, RGBA{1, 0.95f, 0.6f, 1});
      }
      break;
    default:
      // A lava strip along the foot, wavy on top and cooler toward the bottom, with a ripple in
      // the blend from the sine of x.
      c.Paint(
          Box{200, 560, 600, 600},
          [](float x, float y) { return 580 + 6 * std::sin(x * 0.04f) - y; },
          [](float x, float y) {
            return Mix(Hex(0xFFC050), Hex(0xE04A1A),
                       Clamp01((y - 575) / 25 + 0.3f * std::sin(x * 0.1f)));
          });
      // Flame-coloured flowers: three on the left, three on the right.
      for (int i = 0; i < 6; ++i)
        Flower(c, i < 3 ? 30 + 24 * float(i) : 720 + 24 * float(i - 3),
               i < 3 ? 330 + 20 * float(i % 3) : 476 + 20 * float(i % 3), 6, Hex(0xFF6A3A),
               108 + i);
      break;
  }
}

void Glacier(Canvas& c, int part) {
  // The ice colour carries alpha 0.92, which Shard keeps, so the shards stay a little see-through.
  const RGBA ice = Hex(0xA8DCF0, 0.92f);
  switch (part) {
    case 0:
      // Snowy peaks, haze, a snow field with a row of snowy pines, then a nearer snowbank.
      Sky(c, {Hex(0x7AB0E0), Hex(0xC8E4F4), Hex(0xEEF6FA)}, 150, 100, Hex(0xFFFFFF), 400, 0.6f);
      Peaks(c, 420, 220, 6, 110, Hex(0x9AB8D8), 0.35f);
      Haze(c, 380, 440, Hex(0xEEF6FA), 0.5f);
      Ridge(c, 450, 14, 111, Hex(0xF4FAFF), Hex(0xC8DCEC), 0.5f);
      for (int i = 0; i < 9; ++i)
        Pine(c, 20 + 90 * float(i) + 30 * Rand(109, i), 462 + 10 * Rand(108, i),
             50 + 20 * Rand(107, i), Hex(0x4A7A72), true);
      Ridge(c, 520, 8, 112, Hex(0xE8F2FA), Hex(0xB8D0E4), 0.4f);
      break;
    case 1:
      // Six ice shards of random height and lean in the lower left.
      for (int i = 0; i < 6; ++i)
        Shard(c, 20 + 34 * float(i), 600, 80 + 90 * Rand(113, i), 18, (Rand(114, i) - 0.5f) * 0.5f,
              ice);
      break;
    case 2:
      // Between the web's rim, the items and the button.
      for (int i = 0; i < 4; ++i)
        Pine(c, i ? 576 + 36 * float(i) : 540, i ? 538 - 6 * float(i % 2) : 596,
             (i ? 86 : 110) + 30 * Rand(115, i), Hex(0x3E7A5A), true);
      Rock(c, 778, 534, 50, 20, Hex(0xE8F2FA), 116);
      break;
    case 3:
      Cloud(c, 100, 60, 1.2f, Hex(0xF4F8FF));
      // Fourteen small sparkles under the cloud.
      for (int i = 0; i < 14; ++i)
        Twinkle(c, 20 + 200 * Rand(116, i), 100 + 120 * Rand(117, i), 4, RGBA{1, 1, 1, 0.9f});
      break;
    case 4: {
      // Clear of the score and the items.
      auto ledge = [](float x, float y) { return SdRoundRect(x, y, 460, -20, 640, 40, 18); };
      Lit(c, Box{458, 0, 642, 42}, ledge, Hex(0xE8F4FC), 550, 10, 100);
      for (int i = 0; i < 12; ++i) {
        float x = 474 + 14 * float(i), l = 30 + 60 * Rand(118, i);
        // Each icicle is a triangle 10 px wide at the top and 30 to 90 px long.
        std::vector<float> tri = {x - 5, 36, x + 5, 36, x + 0.5f, 36 + l};
        c.Paint(
            Bounds(x - 6, 36, x + 6, 36 + l),
            [&](float px, float py) { return SdPolygon(px, py, tri); },
            [=](float px, float) { return px < x ? Hex(0xF4FCFF, 0.95f) : Hex(0x9ACCE8, 0.95f); });
      }
      break;
    }
    default:
      for (int i = 0; i < 30; ++i) {
        // Odd sparkles go to the right side, even ones to the left edge.
        float x = i % 2 ? 600 + 96 * Rand(119, i) : 5 + 90 * Rand(119, i);
        Twinkle(c, x, 180 + 300 * Rand(120, i), 3 + 3 * Rand(121, i), RGBA{1, 1, 1, 0.85f});
      }
      // A low snowbank along the foot, only from x = 200 to 600.
      Ridge(c, 585, 6, 122, Hex(0xFFFFFF), Hex(0xD8E8F4), 0.5f, 200, 600);
      break;
  }
}

void CloudForest(Canvas& c, int part) {
  const RGBA fern = Hex(0x4FAE4E);
  // A fern frond is a thin stem with nine pairs of leaves at 10% to 90% along it. The leaves
  // shrink from 28% of the frond's length toward the tip, and each pair points 1.1 rad to either
  // side.
  auto fernFrond = [&](float x, float y, float len, float a, int seed) {
    const float ex = x + std::cos(a) * len, ey = y + std::sin(a) * len;
    DrawBranch(c, x, y, ex, ey, 1.5f);
    for (int i = 1; i < 10; ++i) {
      float t = float(i) / 10, bx = Lerp(x, ex, t), by = Lerp(y, ey, t),
            l = len * 0.28f * (1 - t * 0.7f);
      Leaf(c, bx, by, l, a - 1.1f, Mix(fern, Hex(0x2E7F45), Rand(seed, i)));
      Leaf(c, bx, by, l, a + 1.1f, Mix(fern, Hex(0x2E7F45), Rand(seed, i + 20)));
    }
  };
  switch (part) {
    case 0:
      Sky(c, {Hex(0xB8D4C8), Hex(0xD8E8DA), Hex(0xE8F0E4)}, 170, 120, Hex(0xFFFFF0), 380, 0.6f);
      // Four misty layers of ridge and trees, each 70 px lower, darker and taller than the one
      // before, each followed by its own haze band.
      for (int layer = 0; layer < 4; ++layer) {
        RGBA col = Mix(Hex(0xA8C8B0), Hex(0x3E7A52), float(layer) / 3);
        Ridge(c, 300 + 70 * float(layer), 30, 130 + layer, col, Darker(col, 0.1f), 0.15f);
        for (int i = 0; i < 7; ++i)
          Tree(c, 60 * float(layer) + 120 * float(i), 310 + 70 * float(layer),
               60 + 20 * float(layer), col, Darker(col, 0.3f), RGBA{}, 140 + layer * 10 + i);
        Haze(c, 260 + 70 * float(layer), 330 + 70 * float(layer), Hex(0xF0F6F0), 0.55f);
      }
      break;
    case 1:
      // Five fronds rise from the foot, fanning from up-left to up-right.
      for (int i = 0; i < 5; ++i)
        fernFrond(20 + 30 * float(i), 600, 150 + 30 * Rand(150, i),
                  -kPi / 2 - 0.7f + 0.35f * float(i), 151 + i);
      break;
    case 2:
      // Between the web's rim, the items and the button.
      Tree(c, 640, 538, 140, Hex(0x3E8E52), Hex(0x5A4A3A), Hex(0xF06EAA), 152, -0.05f);
      Hang(c, 590, 690, 470, 40, Hex(0x9AB870), 10, 153, 2.2f);
      Grass(c, 580, 800, 530, 24, fern, 40, 159);
      Rock(c, 778, 534, 50, 20, Hex(0x7A8A7A), 160);
      break;
    case 3:
      // Twenty-six vines hang from the upper left, with light leaves among them.
      Hang(c, 0, 200, -4, 220, Hex(0x6A9A50), 26, 154, 2.5f);
      for (int i = 0; i < 5; ++i)
        Leaf(c, 20 + 40 * float(i), 80 + 60 * Rand(155, i), 22, 1.2f + Rand(156, i), Hex(0x9ACB5E));
      break;
    case 4:
      // Clear of the score and the items.
      Cloud(c, 560, 170, 1.4f, Hex(0xF4F8F4), 0.75f);
      Bough(c, 540, -6, 664, 128, Hex(0x3E8E52), 157, Hex(0xF59B23));
      break;
    default:
      for (int i = 0; i < 6; ++i) {
        // Six mushrooms: three from x = 220, three from x = 490.
        float x = i < 3 ? 220 + 26 * float(i) : 490 + 26 * float(i - 3);
        auto cap = [=](float px, float py) {
          // The cap's ellipse is cut flat at y = 582, just under its centre.
          return std::max(SdEllipse(px, py, x, 580, 13, 11), py - 582);
        };
        c.Paint(
            Bounds(x - 3, 578, x + 3, 600),
            [=](float px, float py) { return SdRoundRect(px, py, x - 3, 578, x + 3, 600, 2); },
            Hex(0xF4EED8));
        // Each mushroom gets a pale stalk, a red cap lit from above, and a white spot.
        Lit(c, Bounds(x - 14, 568, x + 14, 584), cap, Hex(0xE8413C), x, 574, 12);
        DrawBall(c, x - 4, 574, 1.8f, Hex(0xFFFFFF));
      }
      // Pink flowers at the sides: two on the left and two on the right, placed lower.
      for (int i = 0; i < 4; ++i)
        Flower(c, i < 2 ? 40 + 30 * float(i) : 730 + 30 * float(i - 2),
               i < 2 ? 300 + 40 * float(i) : 410 + 40 * float(i), 7, Hex(0xF06EAA), 158 + i);
      break;
  }
}

void Summit(Canvas& c, int part) {
  switch (part) {
    case 0:
      // A night sky with four stops, the glow at the moon.
      Sky(c, {Hex(0x0E1030), Hex(0x1E2258), Hex(0x3A3A78), Hex(0x6A5A90)}, 150, 110, Hex(0xC8D0FF),
          300, 0.35f);
      // A hundred and sixty stars in the upper 420 px, each a glow of radius 1.8 to 4.8.
      for (int i = 0; i < 160; ++i) {
        float x = kPictureW * Rand(160, i), y = 420 * Rand(161, i),
              r = Lerp(0.6f, 1.6f, Rand(162, i));
        Glow(c, x, y, r * 3, RGBA{0.9f, 0.92f, 1, 0.5f});
      }
      // The moon, lit from the upper left.
      Glow(c, 150, 110, 90, RGBA{0.85f, 0.88f, 1, 0.35f});
      c.Paint(
          Around(150, 110, 34), [](float x, float y) { return SdCircle(x, y, 150, 110, 32); },
          [](float x, float y) {
            // The moon shades from white near (140, 100), up-left of its centre, to grey at its
            // lower right.
            return Mix(Hex(0xFFFBE8), Hex(0xC8C4D8), Clamp01(Length(x - 140, y - 100) / 46));
          });
      // Moonlit peaks with a little snow, haze, then a dark ridge in front.
      Peaks(c, 470, 260, 5, 163, Hex(0x3A3E70), 0.3f);
      Haze(c, 440, 500, Hex(0x5A5A90), 0.35f);
      Ridge(c, 500, 12, 164, Hex(0x4A4A80), Hex(0x24244A), 0.25f);
      break;
    case 1:
      Rock(c, 70, 600, 150, 90, Hex(0x5A5A80), 165);
      Pine(c, 170, 600, 150, Hex(0x2E5A5A), true);
      break;
    case 2: {
      // A cairn with a little pennant.
      for (int i = 0; i < 5; ++i) {
        // Five stones stacked 22 px apart, shrinking from 70 to 22 px wide. Odd stones are shifted
        // 3 px right.
        float w = 70 - 12 * float(i), y = 596 - 22 * float(i);
        auto stone = [=](float x, float yy) {
          return SdEllipse(x, yy, 700 + 3 * float(i % 2), y - 10, w / 2, 12);
        };
        Lit(c, Bounds(700 - w / 2, y - 24, 700 + w / 2, y + 2), stone,
            Mix(Hex(0x8A8AA8), Hex(0x6A6A8A), Rand(166, i)), 700, y - 10, w / 2);
      }
      // A thin pole stands on the cairn.
      c.Paint(
          Box{700, 400, 706, 490},
          [](float x, float y) { return SdRoundRect(x, y, 701, 400, 704, 490, 1); }, Hex(0xC8B890));
      c.Paint(
          Box{704, 400, 760, 432},
          [](float x, float y) {
            // The pennant's tip bobs with the sine of x.
            return SdPolygon(x, y, {704, 402, 756, 410 + 3 * std::sin(x * 0.1f), 704, 428});
          },
          [](float x, float) {
            // The pennant runs gold at the pole to red at the tip.
            return Mix(Hex(0xF2B84B), Hex(0xE8413C), Clamp01((x - 704) / 52));
          });
      break;
    }
    case 3:
      // A shooting star.
      c.Paint(
          Box{0, 0, 260, 200},
          [](float x, float y) { return SdSegment(x, y, 40, 40, 200, 120) - 1.5f; },
          [](float x, float) {
            // The trail's alpha rises from 0 at its start (40, 40) to 0.9 at the head (200, 120),
            // where a bright twinkle sits.
            return RGBA{1, 1, 0.9f, Clamp01((x - 40) / 160) * 0.9f};
          });
      Twinkle(c, 200, 120, 12, RGBA{1, 1, 0.9f, 1});
      Cloud(c, 90, 190, 1.2f, Hex(0x4A4A80), 0.7f);
      for (int i = 0; i < 6; ++i)
        Twinkle(c, 20 + 200 * Rand(169, i), 10 + 160 * Rand(170, i), 5 + 3 * Rand(171, i),
                RGBA{0.9f, 0.95f, 1, 0.95f});
      break;
    case 4:
      // A ribbon of aurora.
      c.Paint(
          // Fading out before the score and the items.
          Box{400, 0, 700, 260},
          [](float x, float y) { return std::fabs(y - 120 - 50 * std::sin(x * 0.02f)) - 40; },
          [](float x, float y) {
            // t is 0 on the ribbon's wavy centre line and 1 at 40 px from it.
            float t = Clamp01(std::fabs(y - 120 - 50 * std::sin(x * 0.02f)) / 40);
            // The ribbon fades in between x = 400 and 480 and out between 600 and 660.
            return RGBA{0.4f, 1.0f, 0.7f,
                        0.35f * (1 - t) * Smooth(400, 480, x) * (1 - Smooth(600, 660, x))};
          });
      for (int i = 0; i < 6; ++i)
        Twinkle(c, 440 + 190 * Rand(167, i), 90 + 130 * Rand(168, i), 6, RGBA{1, 1, 1, 0.9f});
      break;
    default:
      for (int i = 0; i < 4; ++i) {
        // Four small lanterns: two on the left, two on the right, alternating 40 px lower.
        float x = i < 2 ? 40 + 30 * float(i) : 620 + 40 * float(i - 2), y = 330 + 40 * float(i % 2);
        Glow(c, x, y, 26, RGBA{1, 0.8f, 0.4f, 0.5f});
        c.Paint(
            Bounds(x - 8, y - 12, x + 8, y + 12),
            [=](float px, float py) {
              return SdRoundRect(px, py, x - 7, y - 10, x + 7, y + 10, 5);
            },
            [=](float, float py) {
              // Each lantern is pale at the top and orange at the bottom, inside a soft warm glow.
              return Mix(Hex(0xFFE8A0), Hex(0xF28A3C), Clamp01((py - y + 10) / 20));
            });
      }
      break;
  }
}

// The order is the location numbering: entry l is location l + 1, as AddLocationPictures reads it.
const Location kLocations[] = {{"meadow", Meadow},
                               {"river", River},
                               {"orchard", Orchard},
                               {"marsh", Marsh},
                               {"bamboo", Bamboo},
                               {"canyon", Canyon},
                               {"reef", Reef},
                               {"mangrove", Mangrove},
                               {"volcano", Volcano},
                               {"glacier", Glacier},
                               {"cloudforest", CloudForest},
                               {"summit", Summit}};

}  // namespace scene

void AddLocationPictures(std::vector<Picture>& list) {
  // The bound of 12 matches the number of entries in kLocations.
  for (int l = 0; l < 12; ++l) {
    const std::string n = std::to_string(l + 1);
    // Six pictures per location: part 0 is the background, parts 1 to 5 are the level parts.
    for (int part = 0; part <= 5; ++part) {
      // For location 3, part 2 gives "_part2", the name "img_level_part2" and the file
      // "images/locations/location3_part2.png".
      const std::string suffix = part == 0 ? "_background" : "_part" + std::to_string(part);
      // l and part are captured by value, so each declared drawing keeps its own location and part
      // whenever it runs.
      DeclareLocation(list, l + 1, "img_level" + suffix,
                      "images/locations/location" + n + suffix + ".png", [l, part] {
                        Canvas c(scene::kPictureW, scene::kPictureH);
                        scene::kLocations[l].draw(c, part);
                        // The background is used as drawn; each level part goes through
                        // PlaceInView.
                        return part == 0 ? c.ToSurface() : PlaceInView(c.ToSurface());
                      });
    }
  }
}

}  // namespace vc::art
