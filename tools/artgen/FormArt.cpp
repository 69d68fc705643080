// The pictures of forms: check boxes, the edit field and its caret, the list box, the track bar,
// the high-score table and the panels of the larger dialogs. Same palette and light as the
// shell: green rims, a warm cream face, light from the upper left.
#include <algorithm>
#include <cmath>

#include "tools/artgen/ArtCommon.h"

namespace vc::art {
namespace {

const RGBA kRim = Hex(0x1D5A2A);
const RGBA kInk = Hex(0x1F5C4A);
const RGBA kGold = Hex(0xF2B84B);

enum class Look { Normal, Selected, Disabled };

// A warm glow fading over `reach` pixels around a shape; unlike a blurred shadow it stays off
// the corners of a small picture.
template <class Sdf>
void Glow(Canvas& c, int w, int h, Sdf sdf, float reach) {
  c.Paint(
      Box{0, 0, w, h}, [&](float x, float y) { return sdf(x, y) - reach; },
      [&](float x, float y) {
        return RGBA{1.0f, 0.9f, 0.5f, 0.9f * (1 - Smooth(0, reach, sdf(x, y)))};
      });
}

// A sunken cream field with a green rim and a shade under its top edge: where the player types
// or reads a list.
Canvas SunkenField(int W, int H, float r) {
  Canvas c(W, H);
  const float x0 = 1, y0 = 1, x1 = W - 1.0f, y1 = H - 1.0f;
  auto field = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, r); };
  c.Paint(Box{0, 0, W, H}, field, [=](float, float y) {
    return Ramp({Hex(0xFFFDF4), Hex(0xFFF8E6), Hex(0xFBEFD3)}, Clamp01((y - y0) / (y1 - y0)));
  });
  c.Paint(Box{0, 0, W, H}, field, [=](float x, float y) {
    float depth = -field(x, y);
    float topness = 1 - Clamp01((y - y0) / 14);
    return RGBA{0.3f, 0.2f, 0.05f, (0.08f + 0.22f * topness) * (1 - Smooth(0, 6, depth))};
  });
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(field(x, y) + 0.6f) - 0.6f; },
      WithAlpha(Hex(0x2E7F62), 0.9f));
  // Light caught by the lower lip.
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(field(x, y) + 1.8f) - 0.5f; },
      [=](float, float y) {
        return RGBA{1, 1, 1, 0.6f * Smooth(y1 - 10, y1, y)};
      });
  return c;
}

// A box of 32 x 32 with a tick when checked; hovered boxes glow warm, disabled ones are grey.
Canvas CheckBox(bool checked, Look look) {
  const int S = 32;
  Canvas c(S, S);
  const float x0 = 4, y0 = 3, x1 = 27, y1 = 26, r = 6;
  auto box = [=](float x, float y) { return SdRoundRect(x, y, x0, y0, x1, y1, r); };
  const bool off = look == Look::Disabled;
  RGBA rim = off ? Grey(kRim) : kRim;
  if (look == Look::Selected) Glow(c, S, S, box, 3);
  c.Shadow(box, 0, 2, 2, RGBA{0.02f, 0.04f, 0.03f, 0.45f});
  c.Paint(Box{0, 0, S, S}, box, [=](float, float y) {
    RGBA face = Ramp({Hex(0xFFFCF2), Hex(0xF8EBCB)}, Clamp01((y - y0) / (y1 - y0)));
    if (look == Look::Selected) face = Mix(face, Hex(0xFFF2B0), 0.45f);
    return off ? Lighter(Grey(face), 0.2f) : face;
  });
  // Inner shade under the top edge: the face sits below the rim.
  c.Paint(Box{0, 0, S, S}, box, [=](float x, float y) {
    return RGBA{0.3f, 0.2f, 0.05f,
                0.3f * (1 - Smooth(0, 4, -box(x, y))) * (1 - Clamp01((y - y0) / 16))};
  });
  c.Paint(
      Box{0, 0, S, S}, [=](float x, float y) { return std::fabs(box(x, y) + 0.9f) - 0.9f; },
      WithAlpha(rim, off ? 0.6f : 0.95f));
  if (!checked) return c;
  // The tick: a dark under-stroke offset down-right, then a green stroke lit along its top.
  const std::vector<float> tick = {8.5f, 14.5f, 13.5f, 20.5f, 24.5f, 6.5f};
  auto stroke = [&](float x, float y, float dx, float dy) {
    return std::min(SdSegment(x - dx, y - dy, tick[0], tick[1], tick[2], tick[3]),
                    SdSegment(x - dx, y - dy, tick[2], tick[3], tick[4], tick[5])) -
           2.4f;
  };
  RGBA green = off ? Grey(Hex(0x3E9A3C)) : Hex(0x3E9A3C);
  c.Paint(
      Box{0, 0, S, S}, [&](float x, float y) { return stroke(x, y, 0.8f, 1.2f); },
      RGBA{0.05f, 0.15f, 0.05f, off ? 0.2f : 0.35f});
  c.Paint(
      Box{0, 0, S, S}, [&](float x, float y) { return stroke(x, y, 0, 0); },
      [=](float, float y) {
        return Mix(Lighter(green, 0.35f), Darker(green, 0.25f), Clamp01((y - 6) / 16));
      });
  return c;
}

// The text caret: a thin dark-green bar with rounded ends.
Canvas Caret() {
  Canvas c(3, 26);
  c.Paint(
      Box{0, 0, 3, 26}, [](float x, float y) { return SdRoundRect(x, y, 0.2f, 1, 2.8f, 25, 1.2f); },
      kInk);
  return c;
}

// The selection bar behind a list row: a soft golden-lime capsule.
Canvas SelectionBar() {
  const int W = 270, H = 30;
  Canvas c(W, H);
  auto bar = [=](float x, float y) { return SdRoundRect(x, y, 1, 2, W - 1.0f, H - 2.0f, 9); };
  c.Paint(Box{0, 0, W, H}, bar, [=](float, float y) {
    return Ramp({Hex(0xFFF1A8), Hex(0xF6D66B), Hex(0xE9B94A)}, Clamp01((y - 2) / (H - 4)));
  });
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(bar(x, y) + 0.6f) - 0.6f; },
      WithAlpha(Hex(0xB98323), 0.8f));
  c.Paint(
      Box{0, 0, W, H},
      [=](float x, float y) { return SdRoundRect(x, y, 6, 4, W - 6.0f, H * 0.5f, 6); },
      RGBA{1, 1, 1, 0.35f});
  return c;
}

// A round scroll button of 28 x 28 with an arrow, in the colours of the shell's buttons.
Canvas ScrollButton(bool up, Look look) {
  const int S = 28;
  Canvas c(S, S);
  const float cx = 14, cy = 13, r = 11;
  RGBA top = Hex(0x8FDB62), bottom = Hex(0x2F8F3E), edge = kRim;
  if (look == Look::Selected) {
    top = Hex(0xC4F070);
    bottom = Hex(0x46A83E);
  } else if (look == Look::Disabled) {
    top = Lighter(Grey(top), 0.15f);
    bottom = Grey(bottom);
    edge = Grey(edge);
  }
  auto disc = [=](float x, float y) { return SdCircle(x, y, cx, cy, r); };
  if (look == Look::Selected) Glow(c, S, S, disc, 2.5f);
  c.Shadow(disc, 0, 2, 2, RGBA{0.02f, 0.04f, 0.03f, 0.45f});
  c.Paint(Around(cx, cy, r + 1), disc, [=](float, float y) {
    return Ramp({top, Mix(top, bottom, 0.55f), bottom}, Clamp01((y - cy + r) / (2 * r)));
  });
  c.Paint(
      Around(cx, cy, r + 1),
      [=](float x, float y) { return SdEllipse(x, y, cx - 1, cy - 5, 7, 4); },
      RGBA{1, 1, 1, look == Look::Disabled ? 0.25f : 0.45f});
  c.Paint(
      Around(cx, cy, r + 2), [=](float x, float y) { return std::fabs(disc(x, y) + 0.7f) - 0.7f; },
      WithAlpha(edge, 0.9f));
  const float d = up ? -1.0f : 1.0f;
  const std::vector<float> arrow = {cx - 5.5f, cy - 2.5f * d, cx + 5.5f, cy - 2.5f * d,
                                    cx,        cy + 4.0f * d};
  c.Paint(
      Box{0, 0, S, S},
      [&](float x, float y) { return SdPolygon(x - 0.6f, y - 1.0f, arrow) - 0.8f; },
      RGBA{0.05f, 0.2f, 0.05f, 0.5f});
  c.Paint(
      Box{0, 0, S, S}, [&](float x, float y) { return SdPolygon(x, y, arrow) - 0.8f; },
      look == Look::Disabled ? Hex(0xEEEEEE) : Hex(0xFFFFF2));
  return c;
}

// The groove a track bar's thumb runs in: a sunken channel through the middle of 440 x 28.
Canvas Groove() {
  const int W = 440, H = 28;
  Canvas c(W, H);
  const float y0 = 10, y1 = 18;
  auto channel = [=](float x, float y) { return SdRoundRect(x, y, 2, y0, W - 2.0f, y1, 4); };
  c.Paint(Box{0, 0, W, H}, channel,
          [=](float x, float) { return Mix(Hex(0xCBE7B0), Hex(0x58B947), Clamp01(x / W)); });
  c.Paint(Box{0, 0, W, H}, channel, [=](float, float y) {
    return RGBA{0.1f, 0.2f, 0.05f, 0.35f * (1 - Clamp01((y - y0) / 5))};
  });
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(channel(x, y) + 0.6f) - 0.6f; },
      WithAlpha(kRim, 0.85f));
  // Ticks under the channel, one for each tenth.
  for (int i = 0; i <= 10; ++i) {
    const float x = 14 + (W - 28) * float(i) / 10;
    c.Paint(
        Box{0, 0, W, H}, [=](float px, float py) { return SdSegment(px, py, x, 21, x, 25) - 0.6f; },
        WithAlpha(Hex(0x2E7F62), i % 5 == 0 ? 0.8f : 0.45f));
  }
  return c;
}

// The thumb: a golden knob 24 x 28, brighter while it is dragged.
Canvas Thumb(bool dragged) {
  const int W = 24, H = 28;
  Canvas c(W, H);
  auto knob = [=](float x, float y) { return SdRoundRect(x, y, 4, 2, W - 4.0f, H - 4.0f, 7); };
  if (dragged) Glow(c, W, H, knob, 3);
  c.Shadow(knob, 0, 2, 2, RGBA{0.02f, 0.04f, 0.03f, 0.5f});
  RGBA top = dragged ? Hex(0xFFF3C4) : Hex(0xFFE7A0),
       bottom = dragged ? Hex(0xE89A2E) : Hex(0xC27A22);
  c.Paint(Box{0, 0, W, H}, knob, [=](float, float y) {
    return Ramp({top, kGold, bottom}, Clamp01((y - 2) / (H - 6)));
  });
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return SdRoundRect(x, y, 7, 4, W - 7.0f, 11, 3); },
      RGBA{1, 1, 1, 0.4f});
  for (float gx : {9.5f, 12.0f, 14.5f})
    c.Paint(
        Box{0, 0, W, H}, [=](float x, float y) { return SdSegment(x, y, gx, 12, gx, 18) - 0.5f; },
        RGBA{0.35f, 0.2f, 0.02f, 0.55f});
  c.Paint(
      Box{0, 0, W, H}, [=](float x, float y) { return std::fabs(knob(x, y) + 0.6f) - 0.6f; },
      WithAlpha(Hex(0x7A4A12), 0.85f));
  return c;
}

// The high-score table: a sunken sheet with a header band and ten ruled rows of 26 pixels.
Canvas ScoreTable() {
  const int W = 480, H = 330;
  Canvas c = SunkenField(W, H, 12);
  const float top = 40, row = 26;
  c.Paint(
      Box{0, 0, W, H},
      [=](float x, float y) { return SdRoundRect(x, y, 3, 3, W - 3.0f, top - 4, 10); },
      [=](float, float y) {
        return WithAlpha(Ramp({Hex(0x5DB38A), Hex(0x2E7F62)}, Clamp01((y - 3) / (top - 7))), 0.9f);
      });
  for (int i = 0; i < 10; ++i) {
    const float y0 = top + row * float(i);
    if (i % 2 == 1)
      c.Paint(
          Box{0, 0, W, H},
          [=](float x, float y) { return SdRoundRect(x, y, 8, y0, W - 8.0f, y0 + row, 5); },
          RGBA{0.55f, 0.75f, 0.45f, 0.14f});
  }
  // The column rule between names and scores.
  c.Paint(
      Box{0, 0, W, H},
      [=](float x, float y) { return SdSegment(x, y, 330, top + 4, 330, H - 14) - 0.5f; },
      WithAlpha(Hex(0x2E7F62), 0.35f));
  return c;
}

}  // namespace

void AddFormPictures(std::vector<Picture>& list) {
  struct Box6 {
    const char* file;
    bool checked;
    Look look;
  };
  for (const Box6& b : {Box6{"images/checkbox_check_normal.png", true, Look::Normal},
                        Box6{"images/checkbox_check_selected.png", true, Look::Selected},
                        Box6{"images/checkbox_check_disabled.png", true, Look::Disabled},
                        Box6{"images/checkbox_uncheck_normal.png", false, Look::Normal},
                        Box6{"images/checkbox_uncheck_selected.png", false, Look::Selected},
                        Box6{"images/checkbox_uncheck_disabled.png", false, Look::Disabled}})
    list.push_back({b.file, [b] { return CheckBox(b.checked, b.look).ToSurface(); }});
  list.insert(
      list.end(),
      {
          {"images/edit_field.png", [] { return SunkenField(400, 40, 9).ToSurface(); }},
          {"images/edit_caret.png", [] { return Caret().ToSurface(); }},
          {"images/listbox_background.png", [] { return SunkenField(300, 300, 12).ToSurface(); }},
          {"images/listbox_selection.png", [] { return SelectionBar().ToSurface(); }},
          {"images/scroll_up_normal.png",
           [] { return ScrollButton(true, Look::Normal).ToSurface(); }},
          {"images/scroll_up_selected.png",
           [] { return ScrollButton(true, Look::Selected).ToSurface(); }},
          {"images/scroll_up_disabled.png",
           [] { return ScrollButton(true, Look::Disabled).ToSurface(); }},
          {"images/scroll_down_normal.png",
           [] { return ScrollButton(false, Look::Normal).ToSurface(); }},
          {"images/scroll_down_selected.png",
           [] { return ScrollButton(false, Look::Selected).ToSurface(); }},
          {"images/scroll_down_disabled.png",
           [] { return ScrollButton(false, Look::Disabled).ToSurface(); }},
          {"images/trackbar_groove.png", [] { return Groove().ToSurface(); }},
          {"images/trackbar_thumb.png", [] { return Thumb(false).ToSurface(); }},
          {"images/trackbar_thumb_selected.png", [] { return Thumb(true).ToSurface(); }},
          {"images/highscore_table.png", [] { return ScoreTable().ToSurface(); }},
          {"images/dialog_newuser.png", [] { return DialogPanel(520, 270).ToSurface(); }},
          {"images/dialog_profiles.png", [] { return DialogPanel(620, 440).ToSurface(); }},
          {"images/dialog_query.png", [] { return DialogPanel(420, 300).ToSurface(); }},
          {"images/dialog_options.png", [] { return DialogPanel(560, 470).ToSurface(); }},
          {"images/dialog_highscores.png", [] { return DialogPanel(560, 500).ToSurface(); }},
      });
}

}  // namespace vc::art
