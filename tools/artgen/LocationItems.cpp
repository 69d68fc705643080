// The items a location gives as its levels are won, shown at a level's end beside the web: five
// for each location, drawn with the scenes' own plants and creatures. The location's sheet has
// one frame per level: frame k holds the items of levels 1..k+1 on their plates, the newest one
// sparkling, and empty places for the items still to win.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/SceneKit.h"
#include "tools/artgen/SceneLayout.h"

namespace vc::art {
namespace items {

using namespace scene;

// Builds, for every location, a sheet that shows its won items level by level. Items() lists one
// ItemSet per location: a plate tint and one DrawItem per level. AddLocationItemPictures declares
// one picture per set, and that picture's maker calls ItemSheet. ItemSheet draws one frame per
// slot through Sheet. In frame f, the slots up to f get a Plate with the item on top, slot f also
// gets two Twinkle sparkles, and later slots get only an EmptyPlace ring. Each item drawer paints
// signed-distance shapes at fixed offsets from the centre it is handed, so its bounds boxes must
// grow with any shape that is enlarged.
constexpr float kPlateRadius = 31;

// An item drawn about the centre of its plate.
using DrawItem = std::function<void(Canvas&, float, float)>;

// The stem runs from y - r + 2 up to y - r - 8, so a fruit of radius r rises about r + 9 above y.
// The ball is painted last so that it covers the stem's lower end.
void Fruit(Canvas& c, float x, float y, float r, RGBA col) {
  c.Paint(
      Bounds(x - 2, y - r - 9, x + 4, y - r + 2),
      [=](float px, float py) { return SdSegment(px, py, x, y - r + 2, x + 3, y - r - 8) - 1.6f; },
      Hex(0x6B4126));
  Leaf(c, x + 2, y - r - 4, r * 1.1f, -0.5f, Hex(0x58B947));
  DrawBall(c, x, y, r, col);
}

void Ladybug(Canvas& c, float x, float y) {
  DrawBall(c, x, y - 15, 8, Hex(0x2A1E10));
  DrawBall(c, x, y + 3, 18, Hex(0xE8413C));
  c.Paint(
      Bounds(x - 1, y - 15, x + 1, y + 21),
      [=](float px, float py) {
        // A box's distance, with half-width 0.9 and half-height 17 about (x, y + 3): a line down
        // the shell from y - 14 to y + 20.
        return std::max(std::fabs(px - x) - 0.9f, std::fabs(py - y - 3) - 17);
      },
      Hex(0x2A1E10));
  // Six spots in three rows of two. i % 2 picks the side and i / 2 the row, so the rows sit at dy
  // = -6, 2 and 10, and only the middle row spreads to ±9 instead of ±6.
  for (int i = 0; i < 6; ++i) {
    const float dx = (i % 2 ? 1.0f : -1.0f) * (6 + 3 * float(i / 2 == 1)),
                dy = -6 + 8 * float(i / 2);
    c.Paint(
        Around(x + dx, y + 3 + dy, 4),
        [=](float px, float py) { return SdCircle(px, py, x + dx, y + 3 + dy, 3); }, Hex(0x2A1E10));
  }
}

void Mushroom(Canvas& c, float x, float y, RGBA cap) {
  auto stem = [=](float px, float py) {
    // The stem's top at y - 4 lies under the cap, so the cap drawn after it hides the join.
    return SdRoundRect(px, py, x - 7, y - 4, x + 7, y + 22, 5);
  };
  SoftShadow(c, Bounds(x - 24, y - 22, x + 24, y + 22), stem, 4, 3, 2);
  Lit(c, Bounds(x - 8, y - 5, x + 8, y + 23), stem, Hex(0xF4ECD8), x, y + 8, 12, 0.3f);
  auto top = [=](float px, float py) {
    // Intersecting the ellipse with the half-plane py <= y - 1 keeps only the dome above the stem.
    return std::max(SdEllipse(px, py, x, y, 24, 20), py - y + 1);
  };
  Box b = Bounds(x - 25, y - 21, x + 25, y + 1);
  Lit(c, b, top, cap, x - 4, y - 10, 22);
  for (int i = 0; i < 4; ++i) {
    // Four highlight dots at dx = -13, -4, 5 and 14, alternating between dy = -8 and -13.
    const float dx = -13 + 9 * float(i), dy = -8 - 5 * float(i % 2);
    c.Paint(
        Around(x + dx, y + dy, 4),
        [=](float px, float py) { return SdCircle(px, py, x + dx, y + dy, 2.8f); },
        RGBA{1, 1, 1, 0.9f});
  }
}

void Dragonfly(Canvas& c, float x, float y, RGBA body) {
  for (int i = 0; i < 4; ++i) {
    // side alternates left and right with i, and i / 2 picks the upper (y - 8) or lower (y + 1)
    // pair; the two pairs also tilt in opposite senses.
    const float side = i % 2 ? 1.0f : -1.0f, wy = y - 8 + 9 * float(i / 2);
    auto wing = [=](float px, float py) {
      return SdEllipse(px, py, x + side * 14, wy, 14, 4.5f, side * (i / 2 ? 0.25f : -0.2f));
    };
    c.Paint(Bounds(x - 30, wy - 8, x + 30, wy + 8), wing, RGBA{0.86f, 0.96f, 1.0f, 0.75f});
    // |wing + 0.4| - 0.5 is negative for wing distances from -0.9 to 0.1, a thin vein line hugging
    // the wing's edge. It is painted over the translucent fill.
    c.Paint(
        Bounds(x - 30, wy - 8, x + 30, wy + 8),
        [&](float px, float py) { return std::fabs(wing(px, py) + 0.4f) - 0.5f; },
        RGBA{0.3f, 0.45f, 0.55f, 0.7f});
  }
  auto sd = [=](float px, float py) {
    // A body segment 3 thick from y - 10 to y + 24, joined with a round head of radius 5 at y -
    // 13.
    return std::min(SdSegment(px, py, x, y - 10, x, y + 24) - 3, SdCircle(px, py, x, y - 13, 5));
  };
  Lit(c, Bounds(x - 6, y - 19, x + 6, y + 28), sd, body, x, y, 12, 0.4f);
}

void Feather(Canvas& c, float x, float y, RGBA col) {
  Leaf(c, x - 10, y + 22, 50, -1.2f, col);
  // The quill runs corner to corner across the leaf in a darker shade of the same colour.
  c.Paint(
      Bounds(x - 14, y - 26, x + 10, y + 26),
      [=](float px, float py) { return SdSegment(px, py, x - 13, y + 26, x + 7, y - 22) - 1.0f; },
      Darker(col, 0.35f));
}

void Shell(Canvas& c, float x, float y, RGBA col) {
  auto fan = [=](float px, float py) {
    // A disc of radius 30 at y + 14, cut at its centre line so only the upper half-fan remains. A
    // small hinge block below is joined to it.
    const float d = std::max(SdCircle(px, py, x, y + 14, 30), py - (y + 14));
    return std::min(d, SdRoundRect(px, py, x - 8, y + 10, x + 8, y + 20, 3));
  };
  Box b = Bounds(x - 31, y - 17, x + 31, y + 21);
  SoftShadow(c, b, fan, 4, 3, 2);
  Lit(c, b, fan, col, x - 6, y - 2, 26);
  // Five ribs at angles π + π·i/6, from 210° to 330°, all pointing upward from the hinge. For
  // example, i = 3 gives 270°, a rib straight up to (x, y - 15). Taking the max with fan clips
  // each rib to the shell.
  for (int i = 1; i < 6; ++i) {
    const float a = kPi + kPi * float(i) / 6;
    c.Paint(
        b,
        [=](float px, float py) {
          return std::max(
              SdSegment(px, py, x, y + 14, x + std::cos(a) * 29, y + 14 + std::sin(a) * 29) - 0.9f,
              fan(px, py));
        },
        WithAlpha(Darker(col, 0.35f), 0.8f));
  }
}

void Star(Canvas& c, float x, float y, float r, RGBA col) {
  std::vector<float> p;
  for (int i = 0; i < 10; ++i) {
    // Ten points starting at the top (-π/2) and 36° apart, alternating between the outer radius r
    // and the inner radius 0.45·r.
    const float a = -kPi / 2 + kPi * float(i) / 5, d = i % 2 ? r * 0.45f : r;
    p.push_back(x + std::cos(a) * d);
    p.push_back(y + std::sin(a) * d);
  }
  // Subtracting 2 rounds the corners and grows the star by 2 pixels, which is why the box is r +
  // 3.
  auto sd = [p](float px, float py) { return SdPolygon(px, py, p) - 2; };
  Box b = Around(x, y, r + 3);
  SoftShadow(c, b, sd, 4, 3, 2);
  Lit(c, b, sd, col, x, y, r);
}

void Lantern(Canvas& c, float x, float y, RGBA paper) {
  Glow(c, x, y + 2, 30, WithAlpha(Lighter(paper, 0.4f), 0.6f));
  auto body = [=](float px, float py) { return SdEllipse(px, py, x, y + 2, 17, 21); };
  Box b = Bounds(x - 18, y - 20, x + 18, y + 24);
  Lit(c, b, body, paper, x - 4, y - 4, 20, 0.4f);
  // Three vertical ribs: ellipse outlines of half-width 17·0.35, 17·0.65 and 17·0.95 (about 6, 11
  // and 16), each clipped to the body.
  for (int i = -1; i <= 1; ++i)
    c.Paint(
        b,
        [=](float px, float py) {
          return std::max(
              std::fabs(SdEllipse(px, py, x, y + 2, 17 * (0.35f + 0.3f * float(i + 1)), 21)) - 0.7f,
              body(px, py));
        },
        WithAlpha(Darker(paper, 0.3f), 0.6f));
  // Dark caps at the body's top (y - 20) and bottom (y + 24).
  for (float cap : {y - 20.0f, y + 24.0f})
    c.Paint(
        Bounds(x - 9, cap - 3, x + 9, cap + 3),
        [=](float px, float py) { return SdRoundRect(px, py, x - 8, cap - 3, x + 8, cap + 3, 2); },
        Hex(0x4A2A2A));
}

void Cattail(Canvas& c, float x, float y) {
  Stalk(c, x + 6, y + 28, y - 26, 1.6f, Hex(0x7A9A40), 0, 4);
  Leaf(c, x - 2, y + 28, 44, -1.9f, Hex(0x6A8A3A));
  // The colour function picks one colour left of x and another right of it, splitting the head in
  // two tones down its middle.
  c.Paint(
      Bounds(x - 6, y - 20, x + 6, y + 10),
      [=](float px, float py) { return SdRoundRect(px, py, x - 5, y - 18, x + 5, y + 8, 5); },
      [=](float px, float) { return px < x ? Hex(0x8A5A32) : Hex(0x5A3A22); });
}

void Snowflake(Canvas& c, float x, float y, RGBA col) {
  auto sd = [=](float px, float py) {
    // 1e9 is the starting point for the running minimum over all strokes.
    float d = 1e9f;
    for (int i = 0; i < 6; ++i) {
      // Six arms 60° apart, each 24 long.
      const float a = kPi * float(i) / 3, ex = x + std::cos(a) * 24, ey = y + std::sin(a) * 24;
      d = std::min(d, SdSegment(px, py, x, y, ex, ey) - 2.2f);
      // On each arm, two pairs of branches start at 50% and 75% of its length. Each branch is 8
      // long and angled ±0.6 radians off the arm.
      for (float t : {0.5f, 0.75f})
        for (float s : {-0.6f, 0.6f}) {
          const float bx = x + std::cos(a) * 24 * t, by = y + std::sin(a) * 24 * t;
          d = std::min(
              d,
              SdSegment(px, py, bx, by, bx + std::cos(a + s) * 8, by + std::sin(a + s) * 8) - 1.5f);
        }
    }
    return d;
  };
  Box b = Around(x, y, 28);
  SoftShadow(c, b, sd, 3, 3, 2, RGBA{0.05f, 0.1f, 0.25f, 0.4f});
  Lit(c, b, sd, col, x, y, 24, 0.5f);
}

void Moon(Canvas& c, float x, float y) {
  Glow(c, x, y, 32, RGBA{1, 0.95f, 0.7f, 0.5f});
  auto sd = [=](float px, float py) {
    // Subtracting a disc of radius 17 centred at (x + 11, y - 7) from the radius-21 disc leaves a
    // crescent that opens to the upper right.
    return std::max(SdCircle(px, py, x, y, 21), -SdCircle(px, py, x + 11, y - 7, 17));
  };
  Lit(c, Around(x, y, 22), sd, Hex(0xF6E7A8), x - 6, y, 20, 0.3f);
}

void Ember(Canvas& c, float x, float y) {
  Glow(c, x, y, 30, RGBA{1, 0.55f, 0.15f, 0.8f});
  auto flame = [=](float px, float py) {
    // A circle blended into an upward triangle with a smoothing radius of 6, so the flame's point
    // rises to y - 26.
    return SmoothUnion(SdCircle(px, py, x, y + 7, 14),
                       SdPolygon(px, py, {x - 11, y + 2, x + 1, y - 26, x + 12, y + 2}), 6);
  };
  c.Paint(Bounds(x - 16, y - 27, x + 16, y + 22), flame, [=](float, float py) {
    // The first ramp colour sits at the bottom edge y + 22 and the last one 48 pixels higher at y
    // - 26; the value is clamped beyond those.
    return Ramp({Hex(0xFFF2A0), Hex(0xF59B23), Hex(0xE8413C)}, Clamp01((y + 22 - py) / 48));
  });
}

void Egg(Canvas& c, float x, float y, RGBA col) {
  auto sd = [=](float px, float py) {
    // The half-width depends on py. It is 17 at y, about 19.5 at the top (py = y - 21) and 14 at
    // the bottom (py = y + 25).
    return SdEllipse(px, py, x, y + 2, 17 - 0.12f * (py - y), 23);
  };
  Box b = Bounds(x - 22, y - 23, x + 22, y + 27);
  SoftShadow(c, b, sd, 4, 3, 2);
  Lit(c, b, sd, col, x - 2, y - 2, 20, 0.3f);
  // Five speckles, 5 apart from x - 8. The bounds and the distance use the same Rand(i, 9) offset
  // so each box stays centred on its dot.
  for (int i = 0; i < 5; ++i)
    c.Paint(
        Around(x - 8 + 5 * float(i), y - 4 + 9 * Rand(i, 9), 3),
        [=](float px, float py) {
          return SdCircle(px, py, x - 8 + 5 * float(i), y - 4 + 9 * Rand(i, 9), 2);
        },
        WithAlpha(Darker(col, 0.4f), 0.7f));
}

// One per location. items[k] draws the item won at level k + 1.
struct ItemSet {
  RGBA plate;  // the plates' tint, from the location's colours
  DrawItem items[kItemSlots];
};

// In the order of the locations and of their levels.
std::vector<ItemSet> Items() {
  // The shared colours are captured by copy into each drawer below.
  const RGBA red = Hex(0xE8413C), orange = Hex(0xF59B23), yellow = Hex(0xF7D038),
             green = Hex(0x58B947), blue = Hex(0x3B8FE0), plum = Hex(0x9B5BD6),
             teal = Hex(0x3CC8C4), pink = Hex(0xF06EAA), white = Hex(0xFFFFFF);
  // Twelve sets, one per location in order, with five drawers each. Each drawer receives the
  // slot's centre and shifts it so that its picture sits on the plate.
  return {
      {Hex(0xFBE3B0),
       {[=](Canvas& c, float x, float y) { Flower(c, x, y - 14, 11, pink, 1); },
        [=](Canvas& c, float x, float y) { Ladybug(c, x, y); },
        [=](Canvas& c, float x, float y) { Butterfly(c, x, y, 2.0f, orange); },
        [=](Canvas& c, float x, float y) { Mushroom(c, x, y - 4, red); },
        [=](Canvas& c, float x, float y) { Flower(c, x, y - 14, 11, yellow, 2); }}},
      {Hex(0xE2F2E8),
       {[=](Canvas& c, float x, float y) { Fish(c, x + 2, y, 1.35f, orange, false); },
        [=](Canvas& c, float x, float y) { Dragonfly(c, x, y - 4, teal); },
        [=](Canvas& c, float x, float y) { Cattail(c, x, y); },
        [=](Canvas& c, float x, float y) { Rock(c, x, y + 16, 46, 30, Hex(0x8A8C86), 19); },
        [=](Canvas& c, float x, float y) { Feather(c, x, y, white); }}},
      {Hex(0xF6E2B0),
       {[=](Canvas& c, float x, float y) { Fruit(c, x, y + 5, 17, red); },
        [=](Canvas& c, float x, float y) { Fruit(c, x, y + 5, 16, plum); },
        [=](Canvas& c, float x, float y) { Fruit(c, x, y + 5, 17, yellow); },
        [=](Canvas& c, float x, float y) {
          // Two smaller fruits side by side in place of one.
          Fruit(c, x - 9, y + 9, 10, red);
          Fruit(c, x + 10, y + 6, 10, red);
        },
        [=](Canvas& c, float x, float y) { Leaf(c, x - 20, y + 18, 50, -0.75f, orange); }}},
      {Hex(0xDCE0C8),
       {[=](Canvas& c, float x, float y) { Cattail(c, x, y); },
        [=](Canvas& c, float x, float y) {
          // A small bright dot inside a wide glow.
          Glow(c, x, y, 30, RGBA{0.95f, 1.0f, 0.55f, 0.8f});
          DrawBall(c, x, y, 8, Hex(0xF4F4B0));
        },
        [=](Canvas& c, float x, float y) { Flower(c, x, y - 14, 11, Hex(0xF8E8F0), 3); },
        [=](Canvas& c, float x, float y) { Dragonfly(c, x, y - 4, blue); },
        [=](Canvas& c, float x, float y) { Egg(c, x, y, Hex(0xB8D8C0)); }}},
      {Hex(0xDDF0D8),
       {[=](Canvas& c, float x, float y) { Stalk(c, x, y + 26, y - 26, 8, Hex(0x7CB85A), 17, 0); },
        [=](Canvas& c, float x, float y) { Lantern(c, x, y - 2, red); },
        [=](Canvas& c, float x, float y) { Leaf(c, x - 22, y + 14, 52, -0.6f, green); },
        [=](Canvas& c, float x, float y) {
          // Three rocks stacked from the largest at the bottom to the smallest at the top, drawn
          // bottom first so each upper rock lies over the one beneath.
          Rock(c, x, y + 22, 40, 16, Hex(0xA8A69A), 58);
          Rock(c, x + 1, y + 8, 28, 14, Hex(0xB8B6AA), 59);
          Rock(c, x, y - 4, 18, 12, Hex(0xC8C6BA), 60);
        },
        [=](Canvas& c, float x, float y) { Butterfly(c, x, y, 2.0f, green); }}},
      {Hex(0xF6D09A),
       {[=](Canvas& c, float x, float y) { Cactus(c, x, y + 24, 46, Hex(0x5E9E4E)); },
        [=](Canvas& c, float x, float y) { Feather(c, x, y, red); },
        [=](Canvas& c, float x, float y) { Shard(c, x, y + 22, 44, 14, 0.08f, orange); },
        [=](Canvas& c, float x, float y) { Rock(c, x, y + 16, 46, 30, Hex(0xC8643A), 64); },
        [=](Canvas& c, float x, float y) { Flower(c, x, y - 14, 11, pink, 4); }}},
      {Hex(0xBFF4FF),
       {[=](Canvas& c, float x, float y) { Shell(c, x, y, Hex(0xF8C8B0)); },
        [=](Canvas& c, float x, float y) { Star(c, x, y, 24, Hex(0xF28A3C)); },
        [=](Canvas& c, float x, float y) { Coral(c, x, y + 24, 42, pink, 81); },
        [=](Canvas& c, float x, float y) { Fish(c, x + 2, y, 1.35f, yellow, false); },
        [=](Canvas& c, float x, float y) { DrawBall(c, x, y, 14, Hex(0xF4F0F6)); }}},
      {Hex(0xF0C890),
       {[=](Canvas& c, float x, float y) { Shell(c, x, y, Hex(0xE8B890)); },
        [=](Canvas& c, float x, float y) { Egg(c, x, y, Hex(0xF4E8D0)); },
        [=](Canvas& c, float x, float y) { Fish(c, x + 2, y, 1.35f, teal, false); },
        [=](Canvas& c, float x, float y) { Leaf(c, x - 22, y + 14, 52, -0.6f, Hex(0x3E8E52)); },
        [=](Canvas& c, float x, float y) { Butterfly(c, x, y, 2.0f, blue); }}},
      {Hex(0xF2A070),
       {[=](Canvas& c, float x, float y) { Shard(c, x, y + 22, 46, 14, 0.1f, Hex(0xB89AE8)); },
        [=](Canvas& c, float x, float y) { Ember(c, x, y); },
        [=](Canvas& c, float x, float y) { Shard(c, x, y + 22, 44, 16, -0.08f, Hex(0x4A3A5E)); },
        [=](Canvas& c, float x, float y) {
          // The glow goes first so that it shows around the rock drawn over it.
          Glow(c, x, y + 6, 28, RGBA{1, 0.5f, 0.1f, 0.6f});
          Rock(c, x, y + 18, 44, 30, Hex(0x5A3A3A), 66);
        },
        [=](Canvas& c, float x, float y) { Flower(c, x, y - 14, 11, orange, 5); }}},
      {Hex(0xE8F4FF),
       {[=](Canvas& c, float x, float y) { Snowflake(c, x, y, Hex(0xBFE4FF)); },
        [=](Canvas& c, float x, float y) { Shard(c, x, y + 22, 46, 14, 0.1f, Hex(0x9FD4F0)); },
        [=](Canvas& c, float x, float y) { DrawBall(c, x, y, 16, white); },
        [=](Canvas& c, float x, float y) { Feather(c, x, y, Hex(0xDDE8F4)); },
        [=](Canvas& c, float x, float y) { Star(c, x, y, 22, Hex(0xBFE4FF)); }}},
      {Hex(0xE4F0E0),
       {[=](Canvas& c, float x, float y) { Mushroom(c, x, y - 4, Hex(0xE86A3C)); },
        [=](Canvas& c, float x, float y) { Leaf(c, x - 22, y + 16, 54, -0.7f, Hex(0x3E8E3A)); },
        [=](Canvas& c, float x, float y) { Flower(c, x, y - 14, 11, pink, 6); },
        [=](Canvas& c, float x, float y) { Butterfly(c, x, y, 2.0f, blue); },
        [=](Canvas& c, float x, float y) { Fruit(c, x, y + 5, 15, Hex(0xE86AA0)); }}},
      {Hex(0xC8C8F0),
       {[=](Canvas& c, float x, float y) { Star(c, x, y, 24, yellow); },
        [=](Canvas& c, float x, float y) { Lantern(c, x, y - 2, orange); },
        [=](Canvas& c, float x, float y) { Shard(c, x, y + 22, 46, 14, 0.1f, Hex(0xF0F4FF)); },
        [=](Canvas& c, float x, float y) { Moon(c, x, y); },
        [=](Canvas& c, float x, float y) { Snowflake(c, x, y, white); }}},
  };
}

// A round plate that keeps an item legible on any sky: a soft shadow, a pale face lit from the
// upper left and a thin rim.
void Plate(Canvas& c, float x, float y, RGBA tint) {
  // Every plate and empty place shares kPlateRadius, which sets the plate's size in each slot.
  auto disc = [=](float px, float py) { return SdCircle(px, py, x, y, kPlateRadius); };
  Box b = Around(x, y, kPlateRadius + 2);
  SoftShadow(c, b, disc, 3, 4, 3);
  c.Paint(b, disc, [=](float px, float py) {
    // t projects the offset onto the direction (0.6, 0.8), scaled by the radius. For example, at
    // (x - 18.6, y - 24.8), the upper-left edge, the projection is -31, so t = 0 and the lightened
    // tint is used. t reaches 1 at the opposite edge.
    const float t = Clamp01(0.5f + 0.5f * ((px - x) * 0.6f + (py - y) * 0.8f) / kPlateRadius);
    return WithAlpha(Mix(Lighter(tint, 0.55f), tint, t), 0.78f);
  });
  // |d + 1| - 1.1 covers distances from -2.1 to 0.1, a rim just inside the plate's edge.
  c.Paint(
      b, [=](float px, float py) { return std::fabs(disc(px, py) + 1) - 1.1f; },
      WithAlpha(Darker(tint, 0.45f), 0.8f));
}

// Where an item is still to be won: a faint ring.
void EmptyPlace(Canvas& c, float x, float y, RGBA tint) {
  // A faint disc 8 pixels smaller than a plate.
  c.Paint(
      Around(x, y, kPlateRadius),
      [=](float px, float py) { return SdCircle(px, py, x, y, kPlateRadius - 8); },
      WithAlpha(Darker(tint, 0.5f), 0.25f));
  c.Paint(
      Around(x, y, kPlateRadius),
      [=](float px, float py) {
        // A line about 2 pixels wide on the same radius-23 circle, which outlines the faint disc.
        return std::fabs(SdCircle(px, py, x, y, kPlateRadius - 8)) - 1.0f;
      },
      RGBA{1, 1, 1, 0.6f});
}

Ref<TSurface> ItemSheet(const ItemSet& location) {
  // One frame per slot. The lambda reads location by reference while the frames are made.
  return Sheet(kItemSlots, [&](int frame) {
    Canvas c(kItemsWidth, kItemsHeight);
    for (int k = 0; k < kItemSlots; ++k) {
      // Slots are stacked down the canvas, so slot k is centred at kItemSlotHeight·(k + 0.5); slot
      // 0 sits half a slot below the top.
      const float x = kItemsWidth / 2.0f, y = kItemSlotHeight * (float(k) + 0.5f);
      if (k > frame) {
        EmptyPlace(c, x, y, location.plate);
        continue;
      }
      Plate(c, x, y, location.plate);
      // The item is drawn after its plate so it lies on top.
      location.items[k](c, x, y);
      if (k == frame) {
        // Two sparkles sit near the plate's rim, at the upper right and the lower left, marking
        // the item just won.
        Twinkle(c, x + 22, y - 22, 9, RGBA{1, 1, 1, 0.95f});
        Twinkle(c, x - 24, y + 20, 6, RGBA{1, 1, 1, 0.85f});
      }
    }
    return c;
  });
}

}  // namespace items

void AddLocationItemPictures(std::vector<Picture>& list) {
  const std::vector<items::ItemSet> all = items::Items();
  // Locations are numbered from 1. The init-capture copies the set, so each picture's maker keeps
  // its own ItemSet after all is destroyed.
  for (int l = 0; l < int(all.size()); ++l)
    DeclareLocation(list, l + 1, "img_location_items",
                    "images/locations/location" + std::to_string(l + 1) + "_items.png",
                    [location = all[size_t(l)]] { return items::ItemSheet(location); });
}

}  // namespace vc::art
