// The board's pictures: the ball sheets, the bonus overlays, the letter tiles and the web.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/WebGeometry.h"

namespace vc::art {
namespace {

// Builds every picture of the board as a Picture whose closure paints signed-distance shapes onto
// a floating-point Canvas and turns it into a surface only when the closure runs. Ball sheets are
// a grid from BallSheet: one row per look, one column per frame, each cell a BallFrame that poses
// a DrawLook ball and may add a halo, a light band or a twinkle. Bonus overlays, letter tiles, web
// threads, the socket, the hub, particle sprites and the frog each have their own drawing
// function, and many share Shaded for a shadowed, lit body with an outline. Web pieces take their
// geometry from the web namespace in screen coordinates and shift it into each picture's own
// rectangle. AddBoardPictures registers them all through Declare, in the order they appear there.
constexpr int kCell = web::kBallSize;
constexpr int kBallLooks = web::kBallLooks;
constexpr int kBallFrames = web::kBallFrames;
// Ball radius in pixels at pose scale 1; the Active sheet's pulse grows it to at most 19 * 1.05 =
// 19.95, just outside the halo ring drawn at 19.5.
constexpr float kBallR = 19.0f;
// Float division, so an odd cell size puts the centre on a half pixel, which is where pixel
// centres sit in Paint.
constexpr float kMid = kCell / 2.0f;

// ---- Ball looks ----

RGBA LookBase(int look) {
  // Looks 0 to 6 take the board colour with the same code; 7 and 8 have their own colours, and
  // every look from 9 up is drawn as the black ball.
  if (look < 7) return kBallColours[look];
  if (look == 7) return Hex(0xD2D6DE);  // pearl: the bonus ball
  if (look == 8) return Hex(0xF4F0FF);  // wildcard, painted as a rainbow
  return Hex(0x34323E);                 // black ball
}

}  // namespace

// Each case returns a distance in the unit frame; callers multiply by the pixel size they scaled u
// and v by (ms, 5.5, 4.5 or 3.6) to get pixels back. Look 7 and any unlisted look give 1e9, so
// Paint draws nothing for them.
float MarkSd(int look, float u, float v) {
  switch (look) {
    case 0: {  // heart
      // Two lobe circles joined by min with a triangle whose tip points down, since v grows
      // downward; the static vector is built once and shared by every call.
      static const std::vector<float> tip = {-0.93f, -0.12f, 0.93f, -0.12f, 0.0f, 0.95f};
      float lobes =
          std::min(SdCircle(u, v, -0.46f, -0.3f, 0.5f), SdCircle(u, v, 0.46f, -0.3f, 0.5f));
      return std::min(lobes, SdPolygon(u, v, tip));
    }
    case 1: {  // triangle
      static const std::vector<float> tri = {0.0f, -0.82f, 0.86f, 0.68f, -0.86f, 0.68f};
      // Subtracting 0.14 grows the triangle by that much and rounds its corners.
      return SdPolygon(u, v, tri) - 0.14f;
    }
    case 2: {  // five-pointed star
      static const std::vector<float> star = [] {
        std::vector<float> p;
        // Ten vertices alternate between the outer radius 1.08 and inner 0.46, starting at -pi/2
        // so the first point is straight up; the 0.08 added to y lowers the whole star a little.
        for (int i = 0; i < 10; ++i) {
          float a = -kPi / 2 + kPi * float(i) / 5, r = i % 2 ? 0.46f : 1.08f;
          p.push_back(std::cos(a) * r);
          p.push_back(std::sin(a) * r + 0.08f);
        }
        return p;
      }();
      return SdPolygon(u, v, star);
    }
    case 3: {  // leaf, tilted
      // Rotates the frame by 0.6 rad, then takes the lens where two circles of radius 1.12 set at
      // x = -0.62 and 0.62 overlap: half a unit wide each side and about 0.93 high.
      const float c = std::cos(0.6f), s = std::sin(0.6f);
      float x = u * c - v * s, y = u * s + v * c;
      return std::max(SdCircle(x, y, -0.62f, 0, 1.12f), SdCircle(x, y, 0.62f, 0, 1.12f));
    }
    case 4: {  // drop
      static const std::vector<float> top = {0.0f, -1.05f, 0.6f, 0.1f, -0.6f, 0.1f};
      // A round lower body and a triangular top melted together over 0.15 so no seam shows where
      // they meet.
      return SmoothUnion(SdCircle(u, v, 0, 0.32f, 0.64f), SdPolygon(u, v, top), 0.15f);
    }
    case 5:  // crescent
      // A disc with an offset disc cut away (max with the negated distance), leaving a crescent
      // opening toward the upper right.
      return std::max(SdCircle(u, v, 0, 0, 0.95f), -SdCircle(u, v, 0.42f, -0.3f, 0.76f));
    case 6: {  // diamond
      static const std::vector<float> dia = {0.0f, -1.0f, 0.78f, 0.0f, 0.0f, 1.0f, -0.78f, 0.0f};
      return SdPolygon(u, v, dia);
    }
    case 8: {  // wildcard: a four-pointed sparkle
      // Folding u and v into one quadrant makes the sparkle symmetric both ways; it is the union
      // of a tall and a wide thin ellipse.
      float au = std::fabs(u), av = std::fabs(v);
      return std::min(SdEllipse(au, av, 0, 0, 0.26f, 1.05f), SdEllipse(au, av, 0, 0, 1.05f, 0.26f));
    }
    case 9:  // black ball: a ring
      // The absolute circle distance minus 0.2 is a ring 0.4 wide centred on radius 0.62.
      return std::fabs(SdCircle(u, v, 0, 0, 0.62f)) - 0.2f;
    default:
      return 1e9f;  // the pearl carries its overlay instead
  }
}

namespace {

// Subtracting the floor wraps any t, including the negative values atan2 gives, into 0..1; the
// last stop repeats the first, so t = 0 and t = 1 give the same colour and the rainbow closes on
// itself around the ball.
RGBA Rainbow(float t) {
  t -= std::floor(t);
  return Ramp({kBallColours[0], kBallColours[1], kBallColours[2], kBallColours[3], kBallColours[6],
               kBallColours[4], kBallColours[5], kBallColours[0]},
              t);
}

// Default values give the still ball of the Items sheet.
struct BallPose {
  float scale = 1;
  float spin = 0;     // turn of the mark about the vertical axis, radians
  float lighten = 0;  // extra light over the whole body
  // Copies are spaced 2*pi/marks apart in turn, so with 3 marks they sit 120 degrees apart.
  int marks = 1;      // copies of the mark spaced evenly around the ball
};

// A ball lit from the upper left, its colour's mark embossed on the front.
void DrawLook(Canvas& c, float cx, float cy, int look, const BallPose& pose) {
  // light is used only for the bounce light and dark only for the outline; the black ball lightens
  // less so its bounce stays muted.
  const float r = kBallR * pose.scale;
  const RGBA base = Lighter(LookBase(look), pose.lighten);
  const RGBA light = Lighter(base, look == 9 ? 0.35f : 0.55f), dark = Darker(base, 0.45f);
  // Contact shadow, down and to the right.
  c.Paint(
      Around(cx + 2, cy + 3, r + 3),
      [=](float x, float y) { return SdCircle(x, y, cx + 1.5f, cy + 2.5f, r + 1.0f); },
      [=](float x, float y) {
        // d is the distance from the shadow centre as a fraction of its radius: full 0.42 alpha
        // out to 60 percent, fading to zero at the edge.
        float d = Length(x - cx - 1.5f, y - cy - 2.5f) / (r + 1);
        return RGBA{0.02f, 0.03f, 0.06f, 0.42f * (1 - Smooth(0.6f, 1.0f, d))};
      });
  auto body = [=](float x, float y) { return SdCircle(x, y, cx, cy, r); };
  c.Paint(Around(cx, cy, r), body, [=](float x, float y) {
    // t measures distance from a highlight point up and left of centre, over 1.7r; the ramp
    // repeats b so the middle third stays the plain colour. At the centre t is about 0.53r / 1.7r
    // = 0.31, so the colour is almost b.
    float t = Length(x - (cx - r * 0.35f), y - (cy - r * 0.4f)) / (r * 1.7f);
    RGBA b = base;
    // For the wildcard the colour follows the angle round the centre, offset by spin, so the Spin
    // sheet turns the rainbow with the marks.
    if (look == 8) b = Rainbow(std::atan2(y - cy, x - cx) / (2 * kPi) + pose.spin / (2 * kPi));
    RGBA col = Ramp({Lighter(b, 0.55f), b, b, Darker(b, 0.45f)}, t);
    // Darkening starts at 70 percent of the radius and reaches half of a 0.6 darkening at the
    // edge.
    float rim = Smooth(0.7f, 1.0f, Length(x - cx, y - cy) / r);
    return Mix(col, Darker(b, 0.6f), rim * 0.5f);
  });
  // The mark: a shade below and to the right, a light edge above and to the left, and a face a
  // little lighter than the body, so it reads as raised.
  const float ms = r * 0.47f;
  auto mark = [=](float ox, float x, float y) {
    // The mark is projected as if printed on a turning sphere: off shifts it sideways by sin of
    // its turn, sx squashes it by cos. Below 0.12 the mark faces away or stands edge-on and is
    // skipped; at a quarter turn sx is 0.
    float off = std::sin(pose.spin + ox) * r * 0.55f, sx = std::cos(pose.spin + ox);
    if (sx < 0.12f) return 1e9f;
    // Dividing u by ms * sx narrows the mark horizontally; multiplying the result by ms * sx turns
    // unit-frame distance back into pixels.
    float u = (x - cx - off) / (ms * sx), v = (y - cy) / ms;
    return MarkSd(look, u, v) * ms * sx;
  };
  auto marks = [=](float x, float y) {
    float d = mark(0, x, y);
    for (int i = 1; i < pose.marks; ++i)
      d = std::min(d, mark(2 * kPi * float(i) / pose.marks, x, y));
    // Clipping to the body shrunk by 1.5 pixels keeps a mark turning toward the edge from spilling
    // past the ball's outline.
    return std::max(d, body(x, y) + 1.5f);
  };
  const RGBA face = look == 9 ? Hex(0xB9B4CC) : look == 8 ? Hex(0xFFFFFF) : Lighter(base, 0.62f);
  // The shade is the mark moved one pixel down and right and grown by 0.4, the next layer a light
  // copy moved up and left; the face painted last covers both except for thin edges, which makes
  // the mark look raised.
  c.Paint(
      Around(cx, cy, r), [=](float x, float y) { return marks(x - 1.0f, y - 1.0f) - 0.4f; },
      WithAlpha(Darker(base, 0.65f), 0.7f));
  c.Paint(
      Around(cx, cy, r), [=](float x, float y) { return marks(x + 0.7f, y + 0.7f); },
      RGBA{1, 1, 1, 0.5f});
  // The face fades from its own colour at the mark's top toward a lightly lit body colour further
  // down, mixing in at most half.
  c.Paint(Around(cx, cy, r), marks, [=](float, float y) {
    return Mix(face, Lighter(base, 0.2f), Clamp01((y - cy + ms) / (2.4f * ms)) * 0.5f);
  });
  // Bounce light below, then the specular window and a small second glint.
  c.Paint(
      Around(cx, cy, r),
      [=](float x, float y) {
        // Inside 0.9r but outside a circle raised by 0.25r leaves a crescent along the bottom; its
        // alpha grows with depth below the centre.
        return std::max(SdCircle(x, y, cx, cy, r * 0.9f), -SdCircle(x, y, cx, cy - r * 0.25f, r));
      },
      [=](float, float y) { return WithAlpha(light, 0.4f * Clamp01((y - cy) / r)); });
  c.Paint(
      Around(cx, cy, r),
      [=](float x, float y) {
        // A tilted ellipse up and left, its alpha falling from 0.85 at its top to 0.1 about 0.48r
        // lower.
        return SdEllipse(x, y, cx - r * 0.3f, cy - r * 0.58f, r * 0.42f, r * 0.24f, -0.35f);
      },
      [=](float, float y) {
        return RGBA{1, 1, 1, Lerp(0.85f, 0.1f, Clamp01((y - (cy - r * 0.82f)) / (r * 0.48f)))};
      });
  // A small second glint low on the right, opposite the main window.
  c.Paint(
      Around(cx, cy, r),
      [=](float x, float y) { return SdCircle(x, y, cx + r * 0.45f, cy + r * 0.4f, r * 0.09f); },
      RGBA{1, 1, 1, 0.35f});
  // A band from 1.1 pixels inside to 0.1 outside the body edge, drawn last so it outlines
  // everything painted before.
  c.Paint(
      Around(cx, cy, r + 1), [=](float x, float y) { return std::fabs(body(x, y) + 0.5f) - 0.6f; },
      WithAlpha(Darker(dark, 0.5f), 0.55f));
}

// A four-pointed twinkle of half-length len at (x0, y0).
void Twinkle(Canvas& c, float x0, float y0, float len, float alpha) {
  // Returns early for twinkles too small or faint to show, such as Shine2 frames after the twinkle
  // has died away.
  if (len <= 0.5f || alpha <= 0) return;
  c.Paint(
      Around(x0, y0, len + 2),
      [=](float x, float y) {
        // Folded into one quadrant: the union of two ellipses each 16 percent as thin as they are
        // long forms the four points.
        float u = std::fabs(x - x0), v = std::fabs(y - y0);
        return std::min(SdEllipse(u, v, 0, 0, len * 0.16f, len),
                        SdEllipse(u, v, 0, 0, len, len * 0.16f));
      },
      [=](float x, float y) {
        // Alpha drops to 40 percent of its value at the points' tips.
        return RGBA{1, 1, 0.92f, alpha * (1 - 0.6f * Clamp01(Length(x - x0, y - y0) / len))};
      });
  // A round bright core over the crossing.
  c.Paint(
      Around(x0, y0, len * 0.4f + 2),
      [=](float x, float y) { return SdCircle(x, y, x0, y0, len * 0.3f); },
      RGBA{1, 1, 1, alpha * 0.6f});
}

// The five ball sheets: Items still, Active pulsing with a halo, Shine1 with a sweeping band,
// Shine2 with a twinkle, Spin with turning marks.
enum class Sheet5 { Items, Active, Shine1, Shine2, Spin };

Canvas BallFrame(Sheet5 sheet, int look, int frame) {
  Canvas c(kCell, kCell);
  // frame runs from 0 to kBallFrames - 1, so t never reaches 1 and the first frame is not repeated
  // at the loop's end.
  const float t = float(frame) / float(kBallFrames);  // 0..1 over the pass
  BallPose pose;
  switch (sheet) {
    case Sheet5::Items:
      break;
    case Sheet5::Active: {
      // pulse is 0 at frame 0 and 1 halfway: at t = 0.5 the ball is 5 percent larger and lightened
      // by 0.12.
      const float pulse = 0.5f - 0.5f * std::cos(2 * kPi * t);
      pose.scale = 1.0f + 0.05f * pulse;
      pose.lighten = 0.12f * pulse;
      // A warm halo behind the ball, breathing with it.
      c.Paint(
          Around(kMid, kMid, 22),
          [](float x, float y) { return SdCircle(x, y, kMid, kMid, 21.5f); },
          [=](float x, float y) {
            float d = Length(x - kMid, y - kMid);
            // The halo ring peaks at radius 19.5 and fades over 3 pixels either way, cut off at
            // 21.5 by the shape.
            float ring = 1 - Smooth(0, 3.0f, std::fabs(d - 19.5f));
            return RGBA{1.0f, 0.88f, 0.35f, (0.6f + 0.4f * pulse) * ring};
          });
      break;
    }
    case Sheet5::Spin:
      // One full turn over the pass, so the last frame leads smoothly back into the first.
      pose.spin = 2 * kPi * t;
      // Three marks: two would both stand edge-on at a quarter turn, leaving the colour alone to
      // tell the ball apart.
      pose.marks = 3;
      break;
    default:
      break;
  }
  DrawLook(c, kMid, kMid, look, pose);
  // The band crosses only during the first two thirds of the frames; the rest show the plain ball,
  // giving a pause between sweeps.
  if (sheet == Sheet5::Shine1 && frame < kBallFrames * 2 / 3) {
    // A band of light crossing the ball from the upper left to the lower right.
    const float k = float(frame) / float(kBallFrames * 2 / 3 - 1);
    const float pos = Lerp(-30, 30, k);
    c.Paint(
        Around(kMid, kMid, kBallR),
        [=](float x, float y) {
          // Projection onto the down-right diagonal (0.7071 is 1/sqrt 2) minus pos; the band is 8
          // pixels wide and kept one pixel inside the ball.
          float along = ((x - kMid) + (y - kMid)) * 0.7071f - pos;
          return std::max(std::fabs(along) - 4.0f, SdCircle(x, y, kMid, kMid, kBallR - 1));
        },
        [=](float x, float y) {
          float along = ((x - kMid) + (y - kMid)) * 0.7071f - pos;
          return RGBA{1, 1, 1, 0.55f * (1 - Clamp01(std::fabs(along) / 4.0f))};
        });
  }
  if (sheet == Sheet5::Shine2) {
    // s rises and falls over the first two thirds of the pass, then the clamp holds it at sin(pi),
    // near zero, and Twinkle draws nothing.
    const float s = std::sin(kPi * Clamp01(t * 1.5f));
    Twinkle(c, kMid - 6, kMid - 9, 10 * s, 0.95f * s);
  }
  return c;
}

// Rows are looks and columns frames; each cell is painted on its own canvas, converted, then
// copied into place at full alpha.
Ref<TSurface> BallSheet(Sheet5 sheet) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(kCell * kBallFrames, kCell * kBallLooks);
  for (int look = 0; look < kBallLooks; ++look)
    for (int f = 0; f < kBallFrames; ++f) {
      Ref<TSurface> cell = BallFrame(sheet, look, f).ToSurface();
      s->Draw(cell.get(), TRect{0, 0, kCell, kCell},
              TRect{f * kCell, look * kCell, (f + 1) * kCell, (look + 1) * kCell}, 255);
    }
  return s;
}

// ---- Bonus overlays ----

// A shaded round body with a lit upper left: the common form of bombs, bags and badges.
template <class Sd>
void Shaded(Canvas& c, Box b, Sd sd, RGBA base, float cx, float cy, float size) {
  // The shadow is the same shape moved 1.2 right and 1.8 down, painted first so the body covers
  // most of it; the body ramps from a highlight up and left over 1.8 * size; the last layer
  // outlines the edge. sd is captured by reference, which holds because Paint runs at once.
  c.Paint(
      b, [&](float x, float y) { return sd(x - 1.2f, y - 1.8f); }, RGBA{0, 0, 0.05f, 0.35f});
  c.Paint(b, sd, [=](float x, float y) {
    float t = Length(x - (cx - size * 0.35f), y - (cy - size * 0.4f)) / (size * 1.8f);
    return Ramp({Lighter(base, 0.5f), base, Darker(base, 0.35f)}, t);
  });
  c.Paint(
      b, [&](float x, float y) { return std::fabs(sd(x, y) + 0.4f) - 0.5f; },
      WithAlpha(Darker(base, 0.6f), 0.8f));
}

// markLook -1 draws the plain bomb; 0 to 6 also prints that colour's mark, 5.5 pixels to a unit,
// on the body, and indexes kBallColours, so larger codes are not accepted.
void Bomb(Canvas& c, RGBA body, int markLook) {
  const float cx = kMid, cy = kMid + 2, r = 10.5f;
  // Fuse and its spark.
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) {
        // The fuse is painted before the body so the body hides where it starts.
        return std::min(SdSegment(x, y, cx + 5, cy - 8, cx + 9, cy - 14),
                        SdSegment(x, y, cx + 9, cy - 14, cx + 13, cy - 15)) -
               1.3f;
      },
      Hex(0x8A6A3A));
  Shaded(
      c, Box{0, 0, kCell, kCell}, [=](float x, float y) { return SdCircle(x, y, cx, cy, r); }, body,
      cx, cy, r);
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) { return SdRoundRect(x, y, cx + 2, cy - 12, cx + 8, cy - 7, 1.5f); },
      Hex(0x6B6E78));
  // The spark at the fuse's end: a twinkle with an orange core over it.
  Twinkle(c, cx + 14, cy - 16, 5.5f, 1.0f);
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) { return SdCircle(x, y, cx + 14, cy - 16, 2.2f); },
      RGBA{1.0f, 0.7f, 0.2f, 0.9f});
  if (markLook >= 0)
    c.Paint(
        Box{0, 0, kCell, kCell},
        [=](float x, float y) { return MarkSd(markLook, (x - cx) / 5.5f, (y - cy) / 5.5f) * 5.5f; },
        Lighter(kBallColours[markLook], 0.45f));
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) { return SdEllipse(x, y, cx - 4, cy - 5, 3.5f, 2.2f, -0.6f); },
      RGBA{1, 1, 1, 0.6f});
}

void Hive(Canvas& c) {
  const float cx = kMid, cy = kMid + 1;
  // A weighted sum of a rounded square's and an ellipse's distances, giving a dome between the two
  // shapes.
  auto dome = [=](float x, float y) {
    return SdRoundRect(x, y, cx - 11, cy - 11, cx + 11, cy + 11, 10) * 0.6f +
           SdEllipse(x, y, cx, cy, 11, 12.5f) * 0.4f;
  };
  Shaded(c, Box{0, 0, kCell, kCell}, dome, Hex(0xF2B84B), cx, cy, 12);
  for (int i = 0; i < 3; ++i) {
    // Three dark bands 5.5 pixels apart, each clipped 1.2 pixels inside the dome.
    float y0 = cy - 5.5f + 5.5f * float(i);
    c.Paint(
        Box{0, 0, kCell, kCell},
        [=](float x, float y) { return std::max(std::fabs(y - y0) - 0.8f, dome(x, y) + 1.2f); },
        WithAlpha(Hex(0x8A5418), 0.75f));
  }
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) { return SdEllipse(x, y, cx, cy + 9, 3.2f, 2.6f); }, Hex(0x3A2412));
  // A bee on its way in.
  const float bx = cx + 10, by = cy - 10;
  // The wing is painted before the striped body, so the body overlaps its base.
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) { return SdEllipse(x, y, bx + 1, by - 3.5f, 2.8f, 2.0f, 0.5f); },
      RGBA{1, 1, 1, 0.8f});
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) { return SdEllipse(x, y, bx, by, 3.8f, 2.8f); },
      [=](float x, float) {
        // Stripes of 1.3 pixels alternate along x, with a period of 2.6.
        return std::fmod(std::fabs(x - bx + 10), 2.6f) < 1.3f ? Hex(0xFFD23A) : Hex(0x2A1E10);
      });
}

void Badge(Canvas& c, const char* text, RGBA col) {
  // Centred low and to the right of the cell, so the badge sits at the ball's corner.
  const float cx = kMid + 7, cy = kMid + 8;
  auto disc = [=](float x, float y) { return SdCircle(x, y, cx, cy, 10.5f); };
  Shaded(c, Box{0, 0, kCell, kCell}, disc, col, cx, cy, 10);
  // A trial mask at x = 0 serves only to find the ink's columns; the baseline used there does not
  // matter.
  Mask m = TextMask(kCell, kCell, text, 13, 0, 20);
  int left = 0, right = 0;
  InkedColumns(m, left, right);
  // Shifts the text so its ink is centred on cx: ink in columns 2 to 16 is 14 wide, so it is drawn
  // from cx - 7 - 2.
  Mask t = TextMask(kCell, kCell, text, 13, int(cx) - (right - left) / 2 - left, int(cy) + 5);
  Mask shade = t;
  // The shade copy goes one pixel down and right, under the cream face.
  c.PaintMask(shade, RGBA{0.2f, 0.1f, 0, 0.6f}, 1, 1);
  c.PaintMask(t, Hex(0xFFFDF0));
}

void CoinBag(Canvas& c, bool gem) {
  const float cx = kMid + 6, cy = kMid + 8;
  // An ellipse body melted into a rounded-rectangle neck over 2.5 pixels; a gold tie band is
  // painted across the neck afterwards.
  auto bag = [=](float x, float y) {
    return SmoothUnion(SdEllipse(x, y, cx, cy + 1.5f, 9.5f, 8.5f),
                       SdRoundRect(x, y, cx - 3.5f, cy - 11, cx + 3.5f, cy - 5, 2), 2.5f);
  };
  Shaded(c, Box{0, 0, kCell, kCell}, bag, gem ? Hex(0x8E5BD0) : Hex(0xC08A4E), cx, cy, 10);
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) { return SdRoundRect(x, y, cx - 5, cy - 7, cx + 5, cy - 5, 1); },
      Hex(0xF2C84B));
  // A coin, or a cut gem, on the bag's face.
  if (!gem) {
    Shaded(
        c, Box{0, 0, kCell, kCell},
        [=](float x, float y) { return SdCircle(x, y, cx, cy + 2, 4.5f); }, Hex(0xF5C542), cx,
        cy + 2, 4.5f);
    c.Paint(
        Box{0, 0, kCell, kCell},
        [=](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy + 2, 2.6f)) - 0.5f; },
        WithAlpha(Hex(0x9A6A12), 0.8f));
  } else {
    // A five-sided cut gem, flat top and pointed bottom, centred on the bag's face.
    const std::vector<float> g = {cx - 5,    cy,     cx - 2.5f, cy - 2.5f, cx + 2.5f,
                                  cy - 2.5f, cx + 5, cy,        cx,        cy + 5.5f};
    Shaded(
        c, Box{0, 0, kCell, kCell}, [&](float x, float y) { return SdPolygon(x, y, g); },
        Hex(0x7FE7F0), cx, cy + 1, 5);
  }
}

void Repaint(Canvas& c, int colour) {
  // A brush with a fresh dab of the colour it paints.
  const RGBA col = kBallColours[colour];
  const float cx = kMid, cy = kMid;
  auto blob = [=](float x, float y) {
    float d = SdCircle(x, y, cx - 2, cy + 3, 8);
    for (int i = 0; i < 5; ++i) {
      // Five dabs at angles from 0.6 rad in steps of 1.25 rad, alternating radii 10.5 and 12.5,
      // melted into the central blob to look like a splash.
      float a = 0.6f + float(i) * 1.25f, rr = 10.5f + float(i % 2) * 2;
      d = SmoothUnion(d, SdCircle(x, y, cx - 2 + std::cos(a) * rr, cy + 3 + std::sin(a) * rr, 2.6f),
                      2.5f);
    }
    return d;
  };
  Shaded(c, Box{0, 0, kCell, kCell}, blob, col, cx - 2, cy + 3, 9);
  // The colour's mark goes on the splash before the brush is drawn over it.
  c.Paint(
      Box{0, 0, kCell, kCell},
      [=](float x, float y) {
        return MarkSd(colour, (x - cx + 2) / 4.5f, (y - cy - 3) / 4.5f) * 4.5f;
      },
      Lighter(col, 0.55f));
  // Handle, ferrule and tip are painted in that order, so each covers the end of the one before.
  auto handle = [=](float x, float y) {
    return SdSegment(x, y, cx + 4, cy - 4, cx + 13, cy - 14) - 2.2f;
  };
  Shaded(c, Box{0, 0, kCell, kCell}, handle, Hex(0xB07A45), cx + 8, cy - 9, 6);
  auto ferrule = [=](float x, float y) {
    return SdSegment(x, y, cx + 2, cy - 2, cx + 5, cy - 5) - 3.0f;
  };
  Shaded(c, Box{0, 0, kCell, kCell}, ferrule, Hex(0xC9CED6), cx + 3, cy - 3, 3);
  auto tip = [=](float x, float y) {
    return SdEllipse(x, y, cx - 0.5f, cy + 0.5f, 3.2f, 4.4f, 0.78f);
  };
  Shaded(c, Box{0, 0, kCell, kCell}, tip, col, cx, cy, 4);
}

void Wildcard(Canvas& c) {
  // A ring of little rainbow stars around the ball.
  for (int i = 0; i < 6; ++i) {
    // Six stars (look 2's mark at 3.6 pixels a unit) on a circle of radius 17, starting at the
    // top, each tinted by the rainbow at i/6.
    float a = -kPi / 2 + 2 * kPi * float(i) / 6;
    float x0 = kMid + std::cos(a) * 17, y0 = kMid + std::sin(a) * 17;
    c.Paint(
        Around(x0, y0, 5),
        [=](float x, float y) { return MarkSd(2, (x - x0) / 3.6f, (y - y0) / 3.6f) * 3.6f; },
        Lighter(Rainbow(float(i) / 6), 0.2f));
  }
}

void BlackMark(Canvas& c) {
  // Two chevrons pointing away from the centre: the black ball sinks to the rim.
  for (int i = 0; i < 2; ++i) {
    // Two chevrons 4.5 pixels apart below the centre, each two strokes of half width 1.1 meeting
    // at a point under the ball's middle.
    float y0 = kMid + 6 + 4.5f * float(i);
    c.Paint(
        Box{0, 0, kCell, kCell},
        [=](float x, float y) {
          return std::min(SdSegment(x, y, kMid - 5, y0 - 3, kMid, y0 + 1),
                          SdSegment(x, y, kMid, y0 + 1, kMid + 5, y0 - 3)) -
                 1.1f;
        },
        RGBA{0.85f, 0.84f, 0.95f, 0.85f});
  }
}

void LetterPlate(Canvas& c) {
  // A cream disc on the ball's face on which the letter is written.
  auto plate = [](float x, float y) { return SdCircle(x, y, kMid, kMid, 12.5f); };
  // The shadow copy is moved 0.8 right and 1.2 down; the plate and outline follow, so the letter
  // drawn elsewhere sits on a cream disc.
  c.Paint(
      Box{0, 0, kCell, kCell}, [&](float x, float y) { return plate(x - 0.8f, y - 1.2f); },
      RGBA{0, 0, 0.05f, 0.35f});
  c.Paint(Box{0, 0, kCell, kCell}, plate, [](float x, float y) {
    float t = Length(x - kMid + 4, y - kMid + 5) / 24;
    return WithAlpha(Ramp({Hex(0xFFFDF4), Hex(0xF6EBCF), Hex(0xE6D2A8)}, t), 0.94f);
  });
  c.Paint(
      Box{0, 0, kCell, kCell},
      [&](float x, float y) { return std::fabs(plate(x, y) + 0.5f) - 0.6f; },
      WithAlpha(Hex(0x8A6A3A), 0.7f));
}

// ---- Letter tiles ----

constexpr int kTileW = kLetterTileWidth, kTileH = kLetterTileHeight;

Canvas LetterTile(bool uncovered) {
  Canvas c(kTileW, kTileH);
  // x1 and y1 stop two and three pixels short of the edge, leaving room for the shadow to the
  // lower right.
  const float x0 = 1, y0 = 1, x1 = kTileW - 2, y1 = kTileH - 3, mid = (x0 + x1) / 2;
  auto tile = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, 4.5f); };
  // Canvas::Shadow fills a mask the whole size of the tile, moves it and blurs it before painting.
  c.Shadow(tile, 1, 1.5f, 1.5f, RGBA{0.02f, 0.03f, 0.06f, 0.5f});
  RGBA top = uncovered ? Hex(0xFFFBEA) : Hex(0x4FAE4E),
       bottom = uncovered ? Hex(0xF1DCAE) : Hex(0x2E7F45);
  c.Paint(Box{0, 0, kTileW, kTileH}, tile,
          [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); });
  if (!uncovered) {
    // A leaf-vein pattern: the letter is still hidden under it.
    c.Paint(
        Box{0, 0, kTileW, kTileH},
        [=](float x, float y) {
          // A midrib from top to bottom, with three pairs of side veins rising from it toward the
          // edges, 6 pixels apart.
          float vein = SdSegment(x, y, mid, y0 + 4, mid, y1 - 4) - 0.6f;
          for (int i = 0; i < 3; ++i) {
            float yy = y0 + 8 + 6 * float(i);
            vein = std::min(vein, SdSegment(x, y, mid, yy + 3, x0 + 4, yy - 2) - 0.5f);
            vein = std::min(vein, SdSegment(x, y, mid, yy + 3, x1 - 4, yy - 2) - 0.5f);
          }
          return vein;
        },
        WithAlpha(Hex(0xC4F070), 0.5f));
  }
  // A gloss band along the top whose alpha fades from 0.45 to nothing over 10 pixels.
  c.Paint(
      Box{0, 0, kTileW, kTileH},
      [=](float x, float y) { return SdRoundRect(x, y, x0 + 2, y0 + 1.5f, x1 - 2, y0 + 10, 3); },
      [=](float, float y) {
        return RGBA{1, 1, 1, Lerp(0.45f, 0.0f, Clamp01((y - y0) / 10))};
      });
  c.Paint(
      Box{0, 0, kTileW, kTileH},
      [=](float x, float y) { return std::fabs(tile(x, y) + 0.6f) - 0.6f; },
      WithAlpha(uncovered ? Hex(0x9A7440) : Hex(0x1B4D2E), 0.9f));
  return c;
}

// ---- The web ----

// A silk thread along a polyline, with its soft shadow and a fine lit line, on a canvas whose
// (0, 0) lies at screen (ox, oy).
void Thread(Canvas& c, const std::vector<web::Point>& pts, float ox, float oy, float width) {
  // The points are in screen coordinates, so the canvas position is shifted by (ox, oy) before
  // measuring; the distance is the nearest of all the polyline's segments.
  auto sd = [&](float x, float y) {
    float d = 1e30f;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      d = std::min(d, SdSegment(x + ox, y + oy, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y));
    return d;
  };
  const Box all{0, 0, c.Width(), c.Height()};
  // Layers in order: a broad shadow moved down and right, a dark edge 0.6 wider than the thread,
  // the thread of full width, and a thin light line moved up and left.
  c.Paint(
      all, [&](float x, float y) { return sd(x - 1.5f, y - 2.5f) - width; },
      RGBA{0.02f, 0.03f, 0.08f, 0.22f});
  c.Paint(
      all, [&](float x, float y) { return sd(x, y) - width / 2 - 0.6f; },
      RGBA{0.25f, 0.22f, 0.18f, 0.35f});
  c.Paint(
      all, [&](float x, float y) { return sd(x, y) - width / 2; }, Hex(0xF4F0E2, 0.92f));
  c.Paint(
      all, [&](float x, float y) { return sd(x + 0.45f, y + 0.45f) - width * 0.18f; },
      RGBA{1, 1, 1, 0.75f});
}

std::vector<web::Point> ThreadOnScreen(const web::Link& l) {
  std::vector<web::Point> pts;
  // Samples the thread at 13 evenly spaced parameters from 0 to 1, shifting each point by the
  // board's origin to screen coordinates.
  for (int i = 0; i <= 12; ++i) {
    web::Point p = web::ThreadPoint(l, float(i) / 12);
    pts.push_back({p.x + web::kBoardLeft, p.y + web::kBoardTop});
  }
  return pts;
}

Ref<TSurface> LinkPicture(const web::Link& l) {
  const web::Rect r = web::LinkRect(l);
  // The canvas covers only the link's rectangle; r.left and r.top shift screen points into it.
  Canvas c(r.width, r.height);
  Thread(c, ThreadOnScreen(l), float(r.left), float(r.top), 2.6f);
  // Now and then a dewdrop clings to a thread.
  const std::uint32_t seed =
      std::uint32_t(l.a.ring * 97 + l.a.spoke * 13 + l.b.ring * 7 + (l.ring ? 1 : 0));
  // Links whose hash falls below 0.4 get a dewdrop, placed between 35 and 65 percent along the
  // thread by a second hash.
  if (HashUnit(seed) < 0.4f) {
    web::Point p = web::ThreadPoint(l, Lerp(0.35f, 0.65f, HashUnit(seed + 1)));
    float x0 = p.x + web::kBoardLeft - float(r.left), y0 = p.y + web::kBoardTop - float(r.top);
    DrawBall(c, x0, y0 + 0.5f, 2.2f, Hex(0xBFE6F2), 0.9f);
  }
  return c.ToSurface();
}

// A soft white band along a ring link's thread, brightest on the thread.
Ref<TSurface> GlowPicture(const web::Link& l) {
  const web::Rect r = web::LinkRect(l);
  Canvas c(r.width, r.height);
  const std::vector<web::Point> pts = ThreadOnScreen(l);
  const float ox = float(r.left), oy = float(r.top);
  auto sd = [&](float x, float y) {
    float d = 1e30f;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      d = std::min(d, SdSegment(x + ox, y + oy, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y));
    return d;
  };
  c.Paint(
      Box{0, 0, r.width, r.height}, [&](float x, float y) { return sd(x, y) - 4.5f; },
      [&](float x, float y) {
        // Alpha is 1 - t squared, with t the distance over 4.5: 2.25 pixels from the thread gives
        // 0.75.
        float t = Clamp01(sd(x, y) / 4.5f);
        return RGBA{1, 1, 1, 1 - t * t};
      });
  return c.ToSurface();
}

// Particle sprites, white: the particle systems paint them in their particles' colours.
Canvas SoftDot() {
  Canvas c(9, 9);
  c.Paint(
      Box{0, 0, 9, 9}, [](float x, float y) { return SdCircle(x, y, 4.5f, 4.5f, 4.2f); },
      [](float x, float y) {
        // The same falloff as the glow: full at the centre, 0.75 halfway, zero at radius 4.2.
        float t = Length(x - 4.5f, y - 4.5f) / 4.2f;
        return RGBA{1, 1, 1, 1 - t * t};
      });
  return c;
}
Canvas Spark() {
  Canvas c(11, 11);
  Twinkle(c, 5.5f, 5.5f, 5.2f, 1.0f);
  return c;
}
Canvas Mote() {
  Canvas c(5, 5);
  c.Paint(
      Box{0, 0, 5, 5}, [](float x, float y) { return SdCircle(x, y, 2.5f, 2.5f, 1.8f); },
      RGBA{1, 1, 1, 1});
  return c;
}

Ref<TSurface> RimPicture(int spoke) {
  const web::Rect r = web::RimRect(spoke);
  Canvas c(r.width, r.height);
  // The thread runs from the outermost ring's hole to a fork 16 pixels beyond that ring, then
  // splits into two thinner strands at -0.06 and 0.06 rad out to the rim radius.
  const web::Point h = web::HoleCentreOnScreen(web::kRings, spoke);
  const float a = web::SpokeAngle(spoke);
  const float sx = float(web::kBoardLeft) + web::kCentreX,
              sy = float(web::kBoardTop) + web::kCentreY;
  const float split = web::RingRadius(web::kRings) + 16;
  web::Point fork{sx + std::cos(a) * split, sy + std::sin(a) * split};
  for (float da : {-0.06f, 0.06f}) {
    web::Point end{sx + std::cos(a + da) * web::kRimRadius,
                   sy + std::sin(a + da) * web::kRimRadius};
    Thread(c, {fork, end}, float(r.left), float(r.top), 1.8f);
  }
  // Drawn after the strands, so the thicker thread covers the fork.
  Thread(c, {h, fork}, float(r.left), float(r.top), 2.6f);
  return c.ToSurface();
}

// The socket: a bronze ring sunk in the web, lit from the upper left.
Canvas Socket() {
  const int S = web::kSocketSize;
  Canvas c(S, S);
  // The ring is the band between radius 21.5 and 26: the outer disc with the inner disc cut away.
  const float m = S / 2.0f, outer = 26, inner = 21.5f;
  auto ring = [=](float x, float y) {
    return std::max(SdCircle(x, y, m, m, outer), -SdCircle(x, y, m, m, inner));
  };
  c.Shadow(ring, 1.2f, 2.2f, 2, RGBA{0.02f, 0.03f, 0.06f, 0.45f});
  c.Paint(Box{0, 0, S, S}, ring, [=](float x, float y) {
    float ang = std::atan2(y - m, x - m);
    // lit runs as a cosine of the angle round the centre, from 0 to 1 and back once per turn.
    float lit = 0.5f - 0.5f * std::cos(ang + kPi * 0.75f);  // upper left of the top face
    // across goes from 0 at the inner edge to 1 at the outer; the face darkens with distance from
    // 0.45, by at most 0.55 * 0.25.
    float across = Clamp01((Length(x - m, y - m) - inner) / (outer - inner));
    RGBA face = Mix(Hex(0x9C6A2E), Hex(0xF6D58A), lit);
    return Mix(face, Darker(face, 0.25f), std::fabs(across - 0.45f));
  });
  // The inner wall: in shade on the lit side, catching light opposite.
  c.Paint(
      Box{0, 0, S, S},
      [=](float x, float y) { return std::fabs(SdCircle(x, y, m, m, inner + 0.3f)) - 0.9f; },
      [=](float x, float y) {
        float lit = 0.5f - 0.5f * std::cos(std::atan2(y - m, x - m) + kPi * 0.75f);
        // The wall takes the dark shade where lit is above one half and the light one elsewhere,
        // the reverse of the face's shading.
        return lit > 0.5f ? RGBA{0.2f, 0.1f, 0.02f, 0.7f} : RGBA{1, 0.95f, 0.8f, 0.55f};
      });
  c.Paint(
      Box{0, 0, S, S},
      [=](float x, float y) { return std::fabs(SdCircle(x, y, m, m, outer - 0.4f)) - 0.5f; },
      WithAlpha(Hex(0x4A2E12), 0.8f));
  return c;
}

// The centre hole, from which new balls come: a golden rosette with short threads to ring 1.
Canvas Hub() {
  const int S = web::kHubSize;
  Canvas c(S, S);
  const float m = S / 2.0f;
  // Each spoke's thread runs from the hub's centre to 20 pixels short of ring 1; threads are drawn
  // first so the rosette covers their inner ends.
  const float reach = web::RingRadius(1) - 20;
  for (int s = 0; s < web::kSpokes; ++s) {
    const float a = web::SpokeAngle(s);
    Thread(c, {{m, m}, {m + std::cos(a) * reach, m + std::sin(a) * reach}}, 0, 0, 2.4f);
  }
  auto petals = [=](float x, float y) {
    // A disc of radius 15 with eight petals set between the spokes (spoke angles shifted by pi/8),
    // melted together over 2 pixels.
    float d = SdCircle(x, y, m, m, 15);
    for (int i = 0; i < 8; ++i) {
      float a = web::SpokeAngle(i) + kPi / 8;
      d = SmoothUnion(d, SdCircle(x, y, m + std::cos(a) * 15, m + std::sin(a) * 15, 6.5f), 2);
    }
    return d;
  };
  Shaded(c, Box{0, 0, S, S}, petals, Hex(0xF2B84B), m, m, 20);
  c.Paint(
      Box{0, 0, S, S}, [=](float x, float y) { return SdCircle(x, y, m, m, 10.5f); },
      [=](float x, float y) {
        // The ramp is reversed, so the darkest stop lies away from the point at the lower right.
        float t = Length(x - m - 3, y - m - 4) / 14;  // a hollow: lit at the lower right
        return Ramp({Hex(0xFFE9A8), Hex(0x9A5E1C), Hex(0x5A3410)}, 1 - t);
      });
  c.Paint(
      Box{0, 0, S, S},
      [=](float x, float y) { return std::fabs(SdCircle(x, y, m, m, 10.5f)) - 0.6f; },
      WithAlpha(Hex(0x5A3410), 0.8f));
  return c;
}

Canvas EmptyHole() {
  Canvas c(kCell, kCell);
  auto cup = [](float x, float y) { return SdCircle(x, y, kMid, kMid, 20); };
  c.Paint(Box{0, 0, kCell, kCell}, cup, [](float x, float y) {
    // Deepest at the upper left, where the rim's shade falls.
    float t = Clamp01(Length(x - kMid + 5, y - kMid + 6) / 28);
    return WithAlpha(Mix(Hex(0x0E1620), Hex(0x2E4450), t), Lerp(0.55f, 0.3f, t));
  });
  c.Paint(
      Box{0, 0, kCell, kCell},
      [](float x, float y) { return std::fabs(SdCircle(x, y, kMid, kMid, 19.5f)) - 0.7f; },
      [](float x, float y) {
        // Alpha grows with x + y from the centre and is clamped to zero for the upper-left half,
        // so only the lower-right rim catches light.
        return RGBA{0.9f, 0.95f, 1.0f, 0.35f * Clamp01(((x - kMid) + (y - kMid)) / 20)};
      });
  return c;
}

// The selected hole: a golden ring of beads chasing around it.
Canvas SelectedFrame(int frame) {
  const int S = web::kSelectedSize;
  Canvas c(S, S);
  const float m = S / 2.0f;
  c.Paint(
      Box{0, 0, S, S}, [=](float x, float y) { return SdCircle(x, y, m, m, 30); },
      [=](float x, float y) {
        float d = Length(x - m, y - m);
        // The glow peaks at radius 25.5, fading over 5 pixels each side, within a disc of 30.
        return RGBA{1.0f, 0.92f, 0.5f, 0.6f * (1 - Smooth(0, 5, std::fabs(d - 25.5f)))};
      });
  c.Paint(
      Box{0, 0, S, S},
      [=](float x, float y) { return std::fabs(SdCircle(x, y, m, m, 25.5f)) - 1.2f; },
      RGBA{1.0f, 0.97f, 0.8f, 0.9f});
  for (int i = 0; i < 8; ++i) {
    // Each frame moves every bead by 1/kSelectedFrames of the eighth-turn spacing; beads alternate
    // between radii 3.0 and 2.2.
    float a = -kPi / 2 + 2 * kPi * (float(i) + float(frame) / float(web::kSelectedFrames)) / 8;
    float x0 = m + std::cos(a) * 25.5f, y0 = m + std::sin(a) * 25.5f;
    DrawBall(c, x0, y0, i % 2 ? 2.2f : 3.0f, Hex(0xF2B84B));
  }
  return c;
}

// ---- The frog ----

Canvas Frog() {
  const int W = 120, H = 100;
  Canvas c(W, H);
  auto body = [](float x, float y) {
    // Body, head and eye bumps are melted together with SmoothUnion; the feet are joined by plain
    // min, so they keep hard edges.
    float d = SdEllipse(x, y, 60, 62, 34, 26);
    d = SmoothUnion(d, SdEllipse(x, y, 60, 44, 28, 18), 8);
    d = SmoothUnion(d, SdCircle(x, y, 45, 30, 11), 4);
    d = SmoothUnion(d, SdCircle(x, y, 75, 30, 11), 4);
    d = std::min(d, SdEllipse(x, y, 28, 80, 16, 8, 0.3f));
    d = std::min(d, SdEllipse(x, y, 92, 80, 16, 8, -0.3f));
    return d;
  };
  // The lily pad it sits on.
  auto pad = [](float x, float y) {
    float d = SdEllipse(x, y, 60, 86, 56, 12);
    // The pad is an ellipse with a triangular notch cut from its centre out to the right edge.
    return std::max(d, -(SdPolygon(x, y, {60, 86, 118, 80, 118, 92})));
  };
  c.Paint(
      Box{0, 0, W, H}, [&](float x, float y) { return pad(x - 1, y - 3); },
      RGBA{0, 0.05f, 0.1f, 0.3f});
  c.Paint(Box{0, 0, W, H}, pad, [](float x, float y) {
    return Mix(Hex(0x6CC05A), Hex(0x2E7F45), Clamp01((y - 74) / 24 + (x - 60) / 240));
  });
  c.Paint(
      Box{0, 0, W, H},
      [&](float x, float y) {
        float veins = 1e9f;
        for (int i = 0; i < 7; ++i) {
          // Angles from 1.15 pi to 1.85 pi with y taken as 86 - sin(a) * 10 send the seven veins
          // below the centre, reaching x of about 15 to 105 and flattened to a tenth vertically;
          // they are clipped 2 pixels inside the pad.
          float a = kPi * (0.15f + 0.7f * float(i) / 6) + kPi;
          veins = std::min(veins,
                           SdSegment(x, y, 60, 86, 60 + std::cos(a) * 50, 86 - std::sin(a) * 10));
        }
        return std::max(veins - 0.5f, pad(x, y) + 2);
      },
      WithAlpha(Hex(0xB8E890), 0.5f));
  c.Shadow(body, 3, 4, 3, RGBA{0.02f, 0.05f, 0.05f, 0.4f});
  c.Paint(Box{0, 0, W, H}, body, [](float x, float y) {
    float t = Length(x - 48, y - 34) / 70;
    return Ramp({Hex(0xB6E86C), Hex(0x74C148), Hex(0x3E8E3A), Hex(0x2A6A30)}, t);
  });
  // A pale belly patch kept 2 pixels inside the body.
  c.Paint(
      Box{0, 0, W, H},
      [&](float x, float y) { return std::max(SdEllipse(x, y, 60, 66, 20, 13), body(x, y) + 2); },
      WithAlpha(Hex(0xEEF6B0), 0.6f));
  c.Paint(
      Box{0, 0, W, H}, [&](float x, float y) { return std::fabs(body(x, y)) - 0.8f; },
      WithAlpha(Hex(0x1B4D2E), 0.85f));
  // Each eye: a white disc, a dark pupil set slightly right and low, and a small catchlight.
  for (float ex : {45.0f, 75.0f}) {
    c.Paint(
        Box{0, 0, W, H}, [=](float x, float y) { return SdCircle(x, y, ex, 29, 6.5f); },
        Hex(0xFFFDF2));
    c.Paint(
        Box{0, 0, W, H}, [=](float x, float y) { return SdEllipse(x, y, ex + 1, 30, 3.2f, 4.2f); },
        Hex(0x1A1A24));
    c.Paint(
        Box{0, 0, W, H}, [=](float x, float y) { return SdCircle(x, y, ex - 0.5f, 28, 1.3f); },
        Hex(0xFFFFFF));
  }
  // A wide smile and rosy cheeks.
  c.Paint(
      Box{0, 0, W, H},
      [](float x, float y) {
        // A ring of radius 16 about (60, 36), kept only below y = 46, leaves the lower arc as the
        // smile.
        return std::max(std::fabs(SdCircle(x, y, 60, 36, 16)) - 1.0f, -(y - 46));
      },
      WithAlpha(Hex(0x1B4D2E), 0.9f));
  for (float rx : {38.0f, 82.0f})
    c.Paint(
        Box{0, 0, W, H}, [=](float x, float y) { return SdEllipse(x, y, rx, 48, 5, 3); },
        RGBA{1.0f, 0.5f, 0.45f, 0.45f});
  return c;
}

}  // namespace

void AddBoardPictures(std::vector<Picture>& list) {
  // add forwards each entry to Declare; one wraps a function returning a Canvas; cell gives the
  // draw function a canvas of one ball cell. Pictures enter the list in the order of these calls.
  auto add = [&](const std::string& resource, const std::string& file,
                 std::function<Ref<TSurface>()> make) {
    Declare(list, resource, file, std::move(make));
  };
  auto one = [&](const std::string& resource, const std::string& file, Canvas (*draw)()) {
    add(resource, file, [draw] { return draw().ToSurface(); });
  };
  auto cell = [&](const std::string& resource, const std::string& file,
                  std::function<void(Canvas&)> draw) {
    add(resource, file, [draw] {
      Canvas c(kCell, kCell);
      draw(c);
      return c.ToSurface();
    });
  };
  // Each sheet's name forms both its resource name and its file name.
  const std::pair<const char*, Sheet5> sheets[] = {{"Items", Sheet5::Items},
                                                   {"ItemsActive", Sheet5::Active},
                                                   {"ItemsShine1", Sheet5::Shine1},
                                                   {"ItemsShine2", Sheet5::Shine2},
                                                   {"ItemsSpin", Sheet5::Spin}};
  for (const auto& [name, sheet] : sheets)
    add(std::string("img_") + name, std::string("images/board/") + name + ".png",
        [s = sheet] { return BallSheet(s); });

  // Bonus overlays, drawn over a ball of the same size.
  cell("img_bonus_blackball", "images/board/bonus_blackball.png", BlackMark);
  cell("img_bonus_wildcard", "images/board/bonus_wildcard.png", Wildcard);
  cell("img_bonus_bomb", "images/board/bonus_bomb.png",
       [](Canvas& c) { Bomb(c, Hex(0x2E2C38), -1); });
  // Seven colour bombs, one per colour code: the body is that colour darkened by a quarter and the
  // mark is that colour's.
  for (int k = 0; k < 7; ++k)
    cell("img_bonus_colorbomb" + std::to_string(k),
         "images/board/bonus_colorbomb" + std::to_string(k) + ".png",
         [k](Canvas& c) { Bomb(c, Darker(kBallColours[k], 0.25f), k); });
  cell("img_bonus_hive", "images/board/bonus_hive.png", Hive);
  cell("img_bonus_x2", "images/board/bonus_x2.png",
       [](Canvas& c) { Badge(c, "x2", Hex(0x3B8FE0)); });
  cell("img_bonus_x3", "images/board/bonus_x3.png",
       [](Canvas& c) { Badge(c, "x3", Hex(0x9B5BD6)); });
  for (int k = 0; k < 7; ++k)
    cell("img_bonus_repaint" + std::to_string(k),
         "images/board/bonus_repaint" + std::to_string(k) + ".png",
         [k](Canvas& c) { Repaint(c, k); });
  cell("img_bonus_coins", "images/board/bonus_coins.png", [](Canvas& c) { CoinBag(c, false); });
  cell("img_bonus_gem", "images/board/bonus_gem.png", [](Canvas& c) { CoinBag(c, true); });
  cell("img_bonus_letter", "images/board/bonus_letter.png", LetterPlate);

  add("img_letter", "images/board/letter.png", [] { return LetterTile(false).ToSurface(); });
  add("img_uncover_letter", "images/board/uncover_letter.png",
      [] { return LetterTile(true).ToSurface(); });

  // The web.
  one("img_web_hole", "images/board/web_hole.png", Socket);
  one("img_web_hub", "images/board/web_hub.png", Hub);
  one("img_empty_hole", "images/board/empty_hole.png", EmptyHole);
  add("img_selectedhole", "images/board/selectedhole.png",
      [] { return Sheet(web::kSelectedFrames, SelectedFrame); });
  // One picture per link, then one per spoke for the rim, then a glow only for links flagged as
  // ring links.
  for (const web::Link& l : web::Links())
    add(web::LinkImage(l), "images/board/web/" + l.Name() + ".png", [l] { return LinkPicture(l); });
  for (int s = 0; s < web::kSpokes; ++s)
    add(web::RimImage(s), "images/board/web/" + web::RimName(s) + ".png",
        [s] { return RimPicture(s); });
  for (const web::Link& l : web::Links())
    if (l.ring)
      add(web::GlowImage(l), "images/board/web/glow_" + l.Name() + ".png",
          [l] { return GlowPicture(l); });
  one("img_particle_dot", "images/board/particle_dot.png", SoftDot);
  one("img_particle_spark", "images/board/particle_spark.png", Spark);
  one("img_particle_mote", "images/board/particle_mote.png", Mote);
  one("img_frog", "images/board/frog.png", Frog);
}

}  // namespace vc::art
