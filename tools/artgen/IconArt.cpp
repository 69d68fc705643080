// The program's icon: the web board on a tile of the splash's dusk, with three red balls in a row
// on its outer ring about to burst. Drawn on a 256-unit grid scaled to the size asked for; the
// smaller sizes leave out the inner ring and then the web's lines, which would only blur there.
#include "tools/artgen/IconArt.h"

#include <algorithm>
#include <cmath>

namespace vc::art {
namespace {

// The colour's mark raised on a ball's front, as the board's balls carry it: a shade below, a
// light edge above, a face lighter than the body. px is the shade's offset.
void RaisedMark(Canvas& c, float cx, float cy, float r, int look, float px) {
  const RGBA base = kBallColours[look];
  const float ms = r * 0.47f;
  auto mark = [=](float x, float y) { return MarkSd(look, (x - cx) / ms, (y - cy) / ms) * ms; };
  c.Paint(
      Around(cx, cy, r), [=](float x, float y) { return mark(x - px, y - px) - 0.4f; },
      WithAlpha(Darker(base, 0.65f), 0.7f));
  c.Paint(
      Around(cx, cy, r), [=](float x, float y) { return mark(x + 0.7f * px, y + 0.7f * px); },
      RGBA{1, 1, 1, 0.5f});
  c.Paint(Around(cx, cy, r), mark, [=](float, float y) {
    return Mix(Lighter(base, 0.62f), Lighter(base, 0.2f),
               Clamp01((y - cy + ms) / (2.4f * ms)) * 0.5f);
  });
}

}  // namespace

Canvas Icon(int size) {
  if (size < kIconMinSize || size > kIconMaxSize) Fail("no icon of size " + std::to_string(size));
  Canvas c(size, size);
  const float s = float(size) / 256.0f;
  // At least one pixel, so thin strokes of a small icon do not fade away.
  auto stroke = [s](float units) { return std::max(1.0f, units * s); };

  // The tile: rounded, lit from above like the game's buttons, with room below for its shadow.
  const float m = size >= 48 ? 10 * s : 0.5f;
  const float x0 = m, y0 = m, x1 = float(size) - m, y1 = float(size) - m - (size >= 48 ? 6 * s : 0);
  const float corner = 46 * s;
  auto tile = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, corner); };
  if (size >= 48) c.Shadow(tile, 0, 5 * s, std::max(1, int(5 * s)), RGBA{0, 0, 0.05f, 0.45f});
  const float cx = float(size) / 2, cy = (y0 + y1) / 2 + 4 * s;
  c.Paint(Box{0, 0, size, size}, tile, [=](float x, float y) {
    const float t = (y - y0) / (y1 - y0);
    RGBA sky = Ramp({Hex(0x2A2352), Hex(0x2B3A66), Hex(0x1C5560), Hex(0x123C45)}, t);
    const float glow = 1 - Smooth(0, 120 * s, Length(x - cx, (y - cy) * 1.1f));
    return Mix(sky, Hex(0xF2B36B), glow * 0.35f);
  });
  c.Paint(
      Box{0, 0, size, size},
      [=](float x, float y) { return std::max(tile(x, y), -(tile(x, y) + stroke(3))); },
      [=](float, float y) {
        const float t = Clamp01((y - y0) / (y1 - y0));
        return WithAlpha(Mix(Hex(0xFFF0C8), Hex(0x6FA3B8), t), Lerp(0.7f, 0.2f, t));
      });

  // The web: an outer ring of eight holes, from 32 pixels on its lines, an inner ring of empty
  // sockets and the golden hub.
  const float outer = 80 * s, inner = 42 * s;
  Web w{cx, cy, size >= 48 ? inner : outer, outer - inner, size >= 48 ? 2 : 1, 8, -kPi / 2};
  if (size >= 32) {
    // The lines stop at the rims of the inner sockets, as on the board.
    DrawWebLines(c, w, WithAlpha(Hex(0xCFE6F0), 0.6f), stroke(5), size >= 48 ? 14 * s : 0, 1.0f);
    if (size >= 48) {
      Web sockets = w;
      sockets.rings = 1;
      DrawWebSockets(c, sockets, 13 * s, WithAlpha(Hex(0xCFE6F0), 0.7f), 1.0f);
    }
    c.Paint(
        Around(cx, cy, 18 * s + 2),
        [=](float x, float y) { return SdCircle(x, y, cx, cy, 16 * s); },
        [=](float x, float y) {
          return Ramp({Hex(0xFFF3C4), Hex(0xF2B84B), Hex(0xB06F1E)},
                      Length(x - cx + 5 * s, y - cy + 6 * s) / (28 * s));
        });
  }
  // Three of a colour in a row, warmed by a glow behind them that stays on the tile: the move
  // the game is about.
  const int outerRing = w.rings - 1;
  auto hole = [&](int line, float& hx, float& hy) {
    hx = w.cx + std::cos(w.Angle(line)) * w.Radius(outerRing);
    hy = w.cy + std::sin(w.Angle(line)) * w.Radius(outerRing);
  };
  const float ball = (size >= 32 ? 23 : 28) * s;
  if (size >= 32) {
    Mask glow(size, size);
    for (int line : {7, 0, 1}) {
      float hx, hy;
      hole(line, hx, hy);
      glow.Fill([=](float x, float y) { return SdCircle(x, y, hx, hy, ball + 6 * s); });
    }
    glow.Blur(std::max(1, int(7 * s)));
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        glow.At(x, y) *= Coverage(tile(float(x) + 0.5f, float(y) + 0.5f) + stroke(3));
    c.PaintMask(glow, WithAlpha(Hex(0xFFE08A), 0.8f));
  }
  const int others[] = {1, 3, 4, 2, 5};  // orange, green, blue, yellow, purple
  for (int line = 0; line < 8; ++line) {
    float hx, hy;
    hole(line, hx, hy);
    const bool row = line == 7 || line == 0 || line == 1;
    const int look = row ? 0 : others[line - 2];
    DrawBall(c, hx, hy, ball, kBallColours[look]);
    if (size >= 48) RaisedMark(c, hx, hy, ball, look, std::max(1.0f, ball / 19));
  }
  return c;
}

}  // namespace vc::art
