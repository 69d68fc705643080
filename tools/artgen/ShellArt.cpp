// The shell's pictures: splash, menu background, buttons, pointers and the dialog frame.
#include <algorithm>
#include <cmath>

#include "tools/artgen/ArtCommon.h"

namespace vc::art {
namespace {

Canvas Splash() {
  const int W = 800, H = 600;
  Canvas c(W, H);
  // Dusk: plum above, deep teal below, a warm lamp-light behind the board.
  c.PaintAll([=](float x, float y) {
    RGBA sky = Ramp({Hex(0x2A2352), Hex(0x2B3A66), Hex(0x1C5560), Hex(0x123C45)}, y / H);
    float glow = 1 - Smooth(0, 330, Length(x - 400, (y - 380) * 1.1f));
    sky = Mix(sky, Hex(0xF2B36B), glow * 0.35f);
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
  DrawWebBalls(c, w, 12.5f, 1, 1.0f, 0.12f);

  DrawBranch(c, 560, 556, 806, 526, 8);
  DrawChameleon(c, 640, 470, 0.95f);

  DrawTitle(c, "Vellichord", 104, W / 2.0f, 138);
  return c;
}

Canvas MenuBackground() {
  const int W = 800, H = 600;
  Canvas c(W, H);
  c.PaintAll([=](float x, float y) {
    RGBA sky = Ramp({Hex(0x8CCBE0), Hex(0xB5DDDD), Hex(0xE6E6C8), Hex(0xF2D9B0)}, y / H);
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
        float t = Length(x - w.cx, y - w.cy) / (w.Radius(5) + 34);
        return RGBA{1, 1, 1, 0.22f * (1 - t * t)};
      });
  DrawWebLines(c, w, WithAlpha(Hex(0x2E6A78), 0.2f), 2.0f, 17.0f, 1.0f);
  DrawWebSockets(c, w, 15, WithAlpha(Hex(0xFFFFFF), 0.5f), 0.25f);
  DrawWebBalls(c, w, 15, 7, 0.35f, 0.4f);
  // A pale ribbon under the greeting, so that the web's balls do not show through its letters;
  // on the map screen the map's panel covers it. It starts over the left edge of the menu's map,
  // so that the greeting has room for a long name.
  auto ribbon = [](float x, float y) { return SdRoundRect(x, y, 270, 88, 654, 116, 14); };
  c.Shadow(ribbon, 0, 2, 4, RGBA{0.1f, 0.2f, 0.2f, 0.25f});
  c.Paint(Box{260, 80, 664, 124}, ribbon, [](float, float y) {
    return Mix(Hex(0xFFFBEA, 0.92f), Hex(0xF2E6C4, 0.92f), Clamp01((y - 88) / 28));
  });
  c.Paint(
      Box{260, 80, 664, 124},
      [&](float x, float y) { return std::fabs(ribbon(x, y) + 0.7f) - 0.7f; },
      [](float, float y) { return Mix(Hex(0xFFFFFF, 0.9f), Hex(0xB89A60, 0.7f), (y - 88) / 28); });
  // Soft ground shade at the bottom.
  c.PaintAll([=](float, float y) {
    return RGBA{0.25f, 0.17f, 0.08f, 0.18f * Smooth(470, 600, y)};
  });
  return c;
}

enum class ButtonLook { Normal, Selected, Pressed, Disabled };

// A rounded glossy button inside a 220x56 picture, margins kept for its shadow.
Canvas Button(ButtonLook look) {
  const int W = 220, H = 56;
  Canvas c(W, H);
  const bool pressed = look == ButtonLook::Pressed;
  const float x0 = 5, x1 = W - 5, y0 = pressed ? 4.0f : 3.0f, y1 = pressed ? H - 7.0f : H - 8.0f;
  const float r = 20;
  auto body = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, r); };
  RGBA top = Hex(0x8FDB62), bottom = Hex(0x2F8F3E), edge = Hex(0x1D5A2A);
  float alpha = 1.0f;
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
  if (look == ButtonLook::Selected)  // a warm glow around the lit button
    c.Shadow(body, 0, 1, 3, RGBA{1.0f, 0.93f, 0.55f, 0.9f});
  c.Shadow(body, 0, pressed ? 1.5f : 3.5f, pressed ? 2 : 3, RGBA{0.02f, 0.04f, 0.03f, 0.5f});
  c.Paint(Box{0, 0, W, H}, body, [=](float, float y) {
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
  const std::vector<float> arrow = PointerArrow(1.2f, 2.6f, 2.6f);
  auto sd = [&](float x, float y) { return SdPolygon(x, y, arrow); };
  c.Shadow([&](float x, float y) { return sd(x, y) - 1.2f; }, 1.5f, 2.0f, 1,
           RGBA{0, 0, 0.05f, 0.45f});
  c.Paint(
      Box{0, 0, 32, 32}, [&](float x, float y) { return sd(x, y) - 1.2f; }, Hex(0x1F3A2A));
  c.Paint(
      Box{0, 0, 32, 32}, [&](float x, float y) { return sd(x, y) + 0.2f; },
      [](float x, float y) {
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
    int i = (frame + k) % dots;  // last drawn is the head, on top
    int behind = dots - k;       // 0 for the head
    float a = -kPi / 2 + 2 * kPi * float(i) / float(dots);
    float cx = 16 + std::cos(a) * 9.5f, cy = 16 + std::sin(a) * 9.5f;
    float r = Lerp(4.0f, 2.0f, float(behind) / float(dots - 1));
    float op = Lerp(1.0f, 0.35f, float(behind) / float(dots - 1));
    c.Paint(
        Around(cx, cy, r + 2), [=](float x, float y) { return SdCircle(x, y, cx, cy, r + 1.0f); },
        RGBA{0.08f, 0.1f, 0.12f, 0.4f * op});
    DrawBall(c, cx, cy, r, kDotColours[i], op);
  }
  return c;
}

}  // namespace

Canvas DialogPanel(int W, int H) {
  Canvas c(W, H);
  const float x0 = 10, y0 = 8, x1 = W - 10, y1 = H - 16, r = 22;
  auto panel = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, r); };
  c.Shadow(panel, 0, 5, 5, RGBA{0.02f, 0.03f, 0.06f, 0.55f});
  c.Paint(Box{0, 0, W, H}, panel, [=](float, float y) {
    return Ramp({Hex(0x3FA07A), Hex(0x2E7F62), Hex(0x1F5E4C)}, Clamp01((y - y0) / (y1 - y0)));
  });
  const float b = 6;  // border width
  auto inner = [=](float x, float y) {
    return SdRoundRect(x, y, x0 + b, y0 + b, x1 - b, y1 - b, r - b);
  };
  c.Paint(Box{0, 0, W, H}, inner, [=](float x, float y) {
    float t = Clamp01((y - y0 - b) / (y1 - y0 - 2 * b));
    RGBA col = Ramp({Hex(0xFFFBEF), Hex(0xFDF1D8), Hex(0xF4E0BC)}, t);
    float lamp = 1 - Smooth(0, 260, Length(x - W * 0.35f, y - y0));
    return Mix(col, Hex(0xFFFFFF), lamp * 0.35f);
  });
  // Inner shade under the border, deepest along the top, so the face sits below it.
  c.Paint(Box{0, 0, W, H}, inner, [=](float x, float y) {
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

std::vector<float> PointerArrow(float scale, float ox, float oy) {
  std::vector<float> arrow = {0,  0,     0,     17,   4.2f,  13.2f, 7.2f,
                              20, 10.2f, 18.8f, 7.4f, 12.2f, 12.6f, 12.2f};
  for (size_t i = 0; i < arrow.size(); i += 2) {
    arrow[i] = ox + arrow[i] * scale;
    arrow[i + 1] = oy + arrow[i + 1] * scale;
  }
  return arrow;
}

void AddShellPictures(std::vector<Picture>& list) {
  list.insert(
      list.end(),
      {
          {"images/splash.png", [] { return Splash().ToSurface(); }},
          {"images/menu_background.png", [] { return MenuBackground().ToSurface(); }},
          {"images/button_normal.png", [] { return Button(ButtonLook::Normal).ToSurface(); }},
          {"images/button_selected.png", [] { return Button(ButtonLook::Selected).ToSurface(); }},
          {"images/button_pressed.png", [] { return Button(ButtonLook::Pressed).ToSurface(); }},
          {"images/button_disabled.png", [] { return Button(ButtonLook::Disabled).ToSurface(); }},
          {"images/cursor_arrow.png", [] { return PointerCursor().ToSurface(); }},
          {"images/cursor_wait.png", [] { return Sheet(8, WaitFrame); }},
          {"images/dialog_frame.png", [] { return DialogPanel(420, 260).ToSurface(); }},
      });
}

}  // namespace vc::art
