// The level timer's chameleon: resting on a twig facing the web with its tongue out, the same
// character growing alarmed over the last seconds (flushing from green to red, trembling, sweat
// flying), its eyelid for the blinks, a golden halo for the minute warnings, and the tongue with
// its sticky tip.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "tools/artgen/ArtCommon.h"
#include "tools/artgen/Declared.h"

namespace vc::art {
namespace {

constexpr int W = kChameleonWidth, H = kChameleonHeight;
constexpr float kScale = 0.35f;
// Where DrawChameleon puts the figure (facing left) before the picture is mirrored.
constexpr float kOx = 18, kOy = 32;
const RGBA kTongue = Hex(0xE8587A), kTongueDark = Hex(0xB0304F);

// Columns swapped, so the character faces the web on its right.
Ref<TSurface> Mirrored(const Canvas& c) {
  Ref<TSurface> s = c.ToSurface();
  const int w = s->GetWidth();
  for (int y = 0; y < s->GetHeight(); ++y) {
    TRGBQuad* row = s->GetScanLine(y);
    for (int x = 0; x < w / 2; ++x) std::swap(row[x], row[w - 1 - x]);
  }
  return s;
}

// The resting figure on its twig; `shake` moves it sideways by whole pixels.
Canvas Figure(float shake) {
  Canvas c(W, H);
  DrawBranch(c, 0, float(H) - 5, float(W), float(H) - 7, 2.5f);
  DrawChameleon(c, kOx + shake, kOy, kScale);
  return c;
}

// Frame `frame` of the alarm: the figure trembles harder, sweat drops fly off its head and its
// green skin flushes through amber to red.
Ref<TSurface> Alarm(int frame) {
  const float t = float(frame) / float(kChameleonAlarmFrames - 1);
  const float shake = (frame % 2 ? 1.0f : -1.0f) * std::round(t * 2.0f);
  Canvas c = Figure(shake);
  for (int i = 0; i < 3; ++i) {
    if (t < 0.25f * float(i + 1)) break;
    const float phase = std::fmod(t * 3.0f + float(i) * 0.37f, 1.0f);
    const float dx = kOx + shake + (30 + 14 * float(i)) * kScale;
    const float dy = kOy - (30 + 40 * phase) * kScale;
    c.Paint(
        Around(dx, dy, 4),
        [=](float x, float y) {
          return std::min(SdCircle(x, y, dx, dy + 1, 2.2f),
                          SdSegment(x, y, dx, dy - 3, dx, dy + 1) - 0.9f);
        },
        WithAlpha(Hex(0x9FD8F5), 0.9f));
  }
  Ref<TSurface> s = Mirrored(c);
  const RGBA flush = Ramp({Hex(0xF2C14B), Hex(0xF07A2E), Hex(0xE0302B)}, t);
  const float amount = 0.2f + 0.6f * t;
  for (int y = 0; y < H; ++y) {
    TRGBQuad* row = s->GetScanLine(y);
    for (int x = 0; x < W; ++x) {
      TRGBQuad& q = row[x];
      // Only the skin: green above red and blue.
      if (q.A == 0 || q.G <= q.R || q.G <= q.B) continue;
      const float light = float(q.G) / 255.0f;
      auto blend = [&](std::uint8_t v, float target) {
        return std::uint8_t(
            std::lround(Lerp(float(v), 255.0f * target * (0.5f + 0.6f * light), amount)));
      };
      q.R = blend(q.R, std::min(1.0f, flush.r));
      q.G = blend(q.G, flush.g);
      q.B = blend(q.B, flush.b);
    }
  }
  return s;
}

// The eyelid closing and opening again; frame 0 is empty (the eye open).
Canvas Eyelid(int frame) {
  static const float closed[kChameleonEyeFrames] = {0, 0.5f, 1, 1, 0.5f, 0.15f};
  const int S = kChameleonEyeSize;
  Canvas c(S, S);
  const float f = closed[frame];
  if (f <= 0) return c;
  const float cx = S / 2.0f, cy = S / 2.0f, r = 14 * kScale + 0.6f;
  auto lid = [=](float x, float y) {
    return std::max(SdCircle(x, y, cx, cy, r), y - (cy - r + 2 * r * f));
  };
  c.Paint(Box{0, 0, S, S}, lid, [=](float, float y) {
    return Mix(Hex(0x8ED46A), Hex(0x4FAE4E), Clamp01((y - cy + r) / (2 * r)));
  });
  c.Paint(
      Box{0, 0, S, S}, [=](float x, float y) { return std::fabs(lid(x, y)) - 0.5f; },
      WithAlpha(Hex(0x1B4D2E), 0.8f));
  return c;
}

Canvas Halo() {
  Canvas c(W, H);
  c.PaintAll([](float x, float y) {
    const float d = Length((x - W / 2.0f) / (W / 2.0f), (y - H * 0.55f) / (H / 2.0f));
    return RGBA{1.0f, 0.86f, 0.35f, 0.75f * (1 - Smooth(0.3f, 1.0f, d))};
  });
  return c;
}

Canvas Tongue() {
  const int w = kTongueWidth, h = kTongueHeight;
  Canvas c(w, h);
  auto band = [=](float x, float y) {
    return SdRoundRect(x, y, -4, 2, float(w) + 4, float(h) - 2, 3);
  };
  c.Paint(Box{0, 0, w, h}, band, [=](float, float y) {
    return Ramp({Lighter(kTongue, 0.35f), kTongue, kTongueDark}, y / float(h));
  });
  return c;
}

Canvas TongueTip() {
  const int S = kTongueTipSize;
  Canvas c(S, S);
  const float r = S / 2.0f - 1;
  c.Shadow([=](float x, float y) { return SdCircle(x, y, S / 2.0f, S / 2.0f, r); }, 1, 1, 1,
           RGBA{0.2f, 0, 0.05f, 0.4f});
  c.Paint(
      Box{0, 0, S, S}, [=](float x, float y) { return SdCircle(x, y, S / 2.0f, S / 2.0f, r); },
      [=](float x, float y) {
        return Mix(Lighter(kTongue, 0.5f), kTongueDark,
                   Clamp01(Length(x - S * 0.35f, y - S * 0.35f) / (S * 0.8f)));
      });
  return c;
}

}  // namespace

void AddChameleonPictures(std::vector<Picture>& list) {
  Declare(list, "img_chameleon", "images/board/chameleon.png", [] { return Mirrored(Figure(0)); });
  Declare(list, "img_chameleon_alarm", "images/board/chameleon_alarm.png", [] {
    Ref<TSurface> sheet = Create<TSurface>();
    sheet->SetSize(W * kChameleonAlarmFrames, H);
    for (int i = 0; i < kChameleonAlarmFrames; ++i) {
      Ref<TSurface> frame = Alarm(i);
      sheet->Draw(frame.get(), TRect{0, 0, W, H}, TRect{i * W, 0, (i + 1) * W, H}, 255);
    }
    return sheet;
  });
  Declare(list, "img_chameleon_eye", "images/board/chameleon_eye.png",
          [] { return Sheet(kChameleonEyeFrames, Eyelid); });
  Declare(list, "img_chameleon_halo", "images/board/chameleon_halo.png",
          [] { return Halo().ToSurface(); });
  Declare(list, "img_chameleon_tongue", "images/board/chameleon_tongue.png",
          [] { return Tongue().ToSurface(); });
  Declare(list, "img_chameleon_tongue_tip", "images/board/chameleon_tongue_tip.png",
          [] { return TongueTip().ToSurface(); });
}

}  // namespace vc::art
