// The board's effects: the shards a ball breaks into, the glow of a flying spark, and the panels
// of a level's end.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"
#include "tools/artgen/EffectArt.h"
#include "tools/artgen/WebGeometry.h"

namespace vc::art {
namespace {

constexpr int kWildcardCode = 15, kBlackCode = 16;

// The wildcard's body colour at angle t of a turn, running round the seven colours as the board
// paints it.
RGBA WildcardRainbow(float t) {
  t -= std::floor(t);
  return Ramp({kBallColours[0], kBallColours[1], kBallColours[2], kBallColours[3], kBallColours[6],
               kBallColours[4], kBallColours[5], kBallColours[0]},
              t);
}

// One shard of a ball of colour code k: the wedge `piece` of kShards, cut from the whole ball
// and centred in its cell, with a crack along the cut edges: dark, or light on the black ball.
Canvas Shard(int k, int piece) {
  const int ball = web::kBallSize;
  const float r = ball / 2.0f;
  // The wildcard is drawn grey first; its grey's light and shade then go over the rainbow.
  const bool rainbow = k == kWildcardCode;
  Canvas whole(ball, ball);
  DrawBall(whole, r, r, r - 1.0f, rainbow ? Hex(0x808080) : BurstColour(k));
  const Ref<TSurface> picture = whole.ToSurface();

  const float span = 2 * kPi / kShards;
  const float a0 = span * float(piece), a1 = a0 + span, mid = a0 + span / 2;
  // Ragged cuts: each shard's edges lean by a fixed, shard-specific amount.
  const float lean = (HashUnit(std::uint32_t(k * 31 + piece)) - 0.5f) * 0.25f;
  const float sx = r + r / 2 * std::cos(mid), sy = r + r / 2 * std::sin(mid);
  Canvas c(kShardCell, kShardCell);
  for (int y = 0; y < kShardCell; ++y)
    for (int x = 0; x < kShardCell; ++x) {
      const float bx = float(x) + 0.5f - kShardCell / 2.0f + sx;
      const float by = float(y) + 0.5f - kShardCell / 2.0f + sy;
      const float dx = bx - r, dy = by - r, d = Length(dx, dy);
      if (d > r) continue;
      float a = std::atan2(dy, dx);
      if (a < 0) a += 2 * kPi;
      const float bend = lean * d / r;
      const float lo = a0 + bend, hi = a1 + bend;
      if (a < lo || a > hi) continue;
      const int px = int(bx), py = int(by);
      if (px < 0 || py < 0 || px >= ball || py >= ball) continue;
      const TRGBQuad q = picture->GetPixel(px, py);
      if (q.A == 0) continue;
      const float edge = std::min(a - lo, hi - a) * d;  // distance to the nearer cut
      RGBA col{q.R / 255.0f, q.G / 255.0f, q.B / 255.0f, q.A / 255.0f};
      RGBA body = BurstColour(k);
      if (rainbow) {
        // Below the grey towards black, above it towards white, as the ball's own light runs.
        body = WildcardRainbow(a / (2 * kPi));
        const float v = (col.r + col.g + col.b) / 3 / 0.5f;  // 0 .. 2, the grey at 1
        const RGBA lit = v < 1 ? Darker(body, 1 - v) : Lighter(body, std::min(v - 1, 1.0f));
        col = WithAlpha(lit, col.a);
      }
      const RGBA crack = k == kBlackCode ? Lighter(body, 0.45f) : Darker(body, 0.55f);
      if (edge < 1.5f) col = Mix(col, crack, 0.6f);
      c.Over(x, y, col, 1.0f);
    }
  return c;
}

// A soft round glow, white, for the particles a scenario tints.
Canvas Glow() {
  Canvas c(15, 15);
  c.Paint(
      Box{0, 0, 15, 15}, [](float x, float y) { return SdCircle(x, y, 7.5f, 7.5f, 7.2f); },
      [](float x, float y) {
        const float t = Length(x - 7.5f, y - 7.5f) / 7.2f;
        return RGBA{1, 1, 1, std::pow(1 - t, 1.6f)};
      });
  return c;
}

// The bonus panel: a thin golden ribbon with the counting score on it.
Canvas ScoreRibbon(int W, int H) {
  Canvas c(W, H);
  auto band = [=](float x, float y) { return SdRoundRect(x, y, 4, 4, W - 4, H - 6, H / 2.0f - 5); };
  c.Shadow(band, 0, 3, 3, RGBA{0.02f, 0.03f, 0.06f, 0.5f});
  c.Paint(Box{0, 0, W, H}, band, [=](float, float y) {
    return Ramp({Hex(0xFFE7A0), Hex(0xF2B84B), Hex(0xC98A22)}, Clamp01((y - 4) / (H - 10)));
  });
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(band(x, y) + 1.5f) - 0.7f; },
      WithAlpha(Hex(0x7A4E12), 0.8f));
  return c;
}

// A smoked-glass plate for texts over the scene: dark and see-through, its rim lit from the upper
// left and shaded on the lower right, a faint sheen on its upper half.
Canvas GlassPlate(int W, int H, float radius) {
  Canvas c(W, H);
  auto plate = [=](float x, float y) { return SdRoundRect(x, y, 2, 2, W - 3, H - 4, radius); };
  c.Shadow(plate, 1, 2, 2, RGBA{0, 0, 0.04f, 0.45f});
  c.Paint(Box{0, 0, W, H}, plate, [=](float, float y) {
    return Mix(Hex(0x24364A, 0.82f), Hex(0x141E2C, 0.86f), Clamp01(y / H));
  });
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::max(plate(x, y), y - H * 0.45f); },
      RGBA{1, 1, 1, 0.07f});
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(plate(x, y) + 0.8f) - 0.8f; },
      [=](float x, float y) {
        const float t = Clamp01((x / W * 0.6f + y / H * 0.8f) / 1.4f);
        return Mix(Hex(0xFFF0C8, 0.8f), Hex(0x0A0E16, 0.7f), t);
      });
  return c;
}

// The mark of a tip round one ball of the web or the two of a thread, made from the web's own
// geometry: a light band with dark rims, so that it reads over pale skies, the gold of the sockets
// and every ball colour alike. Its middle line runs kTipMarkInner..kTipMarkOuter off the named
// balls' middles; where another ball of the web comes nearer, it bends in, halfway between that
// ball and the named ones, and the band stays kTipMarkClear off the other ball's round and
// kTipMarkRim off the named balls' rounds. Where a neighbour touches a named ball there is no room
// between them, and the band slips under the two, tapering out. Without `bend` it is a plain ring.
// The picture is centred on the named balls' midpoint.
Canvas TipMark(const std::vector<web::Hole>& named, bool bend = true) {
  const web::Point a = web::HoleCentre(named.front().ring, named.front().spoke);
  const web::Point b = web::HoleCentre(named.back().ring, named.back().spoke);
  const float dx = b.x - a.x, dy = b.y - a.y;
  const int w = int(std::ceil(std::fabs(dx) + 2 * (kTipMarkOuter + kTipMarkPad)));
  const int h = int(std::ceil(std::fabs(dy) + 2 * (kTipMarkOuter + kTipMarkPad)));
  const float cx = w / 2.0f, cy = h / 2.0f;
  const float ax = cx - dx / 2, ay = cy - dy / 2, bx = cx + dx / 2, by = cy + dy / 2;
  const float middle = (kTipMarkInner + kTipMarkOuter) / 2,
              half = (kTipMarkOuter - kTipMarkInner) / 2;
  const float ballRadius = web::kBallSize / 2.0f;
  // How far a point lies from the named balls' middles, or from the thread between them.
  auto away = [=](float x, float y) {
    return named.size() == 1 ? Length(x - ax, y - ay) : SdSegment(x, y, ax, ay, bx, by);
  };
  // The other balls near enough to meet the band, in the picture's pixels.
  std::vector<web::Point> others;
  for (const web::Hole& o : web::Holes()) {
    if (!bend) break;
    if (std::any_of(named.begin(), named.end(),
                    [&](const web::Hole& n) { return n.ring == o.ring && n.spoke == o.spoke; }))
      continue;
    const web::Point p = web::HoleCentre(o.ring, o.spoke);
    const float px = p.x - (a.x + b.x) / 2 + cx, py = p.y - (a.y + b.y) / 2 + cy;
    if (away(px, py) < kTipMarkOuter + ballRadius + kTipMarkClear)
      others.push_back(web::Point{px, py});
  }
  // The band's shape: how far outside its rims a point lies (negative inside the band).
  auto band = [=](float x, float y) {
    const float toNamed = std::min(Length(x - ax, y - ay), Length(x - bx, y - by));
    float toOther = 1e9f, softOther = 1e9f;
    for (const web::Point& o : others) {
      toOther = std::min(toOther, Length(x - o.x, y - o.y));
      softOther = SmoothUnion(softOther, Length(x - o.x, y - o.y), 8.0f);
    }
    // The middle line: round the named balls, and halfway to a nearer other ball.
    const float ring = away(x, y) - middle;
    const float halfway = ((away(x, y) - kTipMarkRim) - (softOther - kTipMarkClear)) / 2;
    const float line = -SmoothUnion(-ring, -halfway, 6.0f);
    return std::max({std::fabs(line) - half, ballRadius + kTipMarkRim - toNamed,
                     ballRadius + kTipMarkClear - toOther});
  };
  Canvas c(w, h);
  c.Paint(Box{0, 0, w, h}, band, Hex(0x141E2C, 0.9f));
  c.Paint(
      Box{0, 0, w, h}, [=](float x, float y) { return band(x, y) + 1.6f; },
      [=](float x, float y) {
        const float out = away(x, y) - kTipMarkInner;
        return Mix(Hex(0xFFFFFF), Hex(0xFFE7A0), Clamp01(out / (2 * half)));
      });
  return c;
}

}  // namespace

RGBA BurstColour(int code) {
  if (code == kWildcardCode) return Hex(0xF4F0FF);
  if (code == kBlackCode) return Hex(0x34323E);
  return kBallColours[code];
}

void AddEffectPictures(std::vector<Picture>& list) {
  for (int k : kBurstCodes)
    Declare(list, "img_ball_parts" + std::to_string(k),
            "images/board/ball_parts" + std::to_string(k) + ".png",
            [k] { return Sheet(kShards, [k](int piece) { return Shard(k, piece); }); });
  Declare(list, "img_particle_glow", "images/board/particle_glow.png",
          [] { return Glow().ToSurface(); });
  Declare(list, "img_panel_level_end", "images/board/panel_level_end.png",
          [] { return DialogPanel(kEndPanelWidth, kEndPanelHeight).ToSurface(); });
  Declare(list, "img_panel_bonus", "images/board/panel_bonus.png",
          [] { return ScoreRibbon(kBonusPanelWidth, kBonusPanelHeight).ToSurface(); });
  Declare(list, "img_hud_plate", "images/board/hud_plate.png",
          [] { return GlassPlate(kHudPlateWidth, kHudPlateHeight, 10).ToSurface(); });
  Declare(list, "img_level_plate", "images/board/level_plate.png",
          [] { return GlassPlate(kLevelPlateWidth, kLevelPlateHeight, 10).ToSurface(); });
  Declare(list, "img_score_plate", "images/board/score_plate.png",
          [] { return GlassPlate(kScorePlateWidth, kScorePlateHeight, 12).ToSurface(); });
  Declare(list, "img_tip_plate", "images/board/tip_plate.png",
          [] { return GlassPlate(kTipPlateWidth, kTipPlateHeight, 14).ToSurface(); });
  // The mark for each ball of the web and for each thread, every one shaped to its place: named
  // by the ring and the spoke of the ball, of the thread's inner ball (spoke threads) or of the
  // thread's first ball clockwise (ring threads). The plain ring is the mark widget's picture
  // before a tip names its balls.
  Declare(list, "img_tip_mark_ball", "images/board/tip_mark_ball.png", [] {
    return TipMark({web::Hole{1, 0}}, false).ToSurface();
  });
  for (int r = 1; r <= web::kRings; ++r)
    for (int q = 0; q < web::kSpokes; ++q) {
      const std::string place = std::to_string(r) + "_" + std::to_string(q);
      const web::Hole ball{r, q};
      Declare(list, "img_tip_mark_ball" + place, "images/board/tip_mark_ball" + place + ".png",
              [=] { return TipMark({ball}).ToSurface(); });
      if (r < web::kRings)
        Declare(list, "img_tip_mark_spoke" + place, "images/board/tip_mark_spoke" + place + ".png",
                [=] {
                  return TipMark({ball, web::Hole{r + 1, q}}).ToSurface();
                });
      Declare(list, "img_tip_mark_ring" + place, "images/board/tip_mark_ring" + place + ".png",
              [=] {
                return TipMark({ball, web::Hole{r, (q + 1) % web::kSpokes}}).ToSurface();
              });
    }
}

}  // namespace vc::art
