/*
 * Implements two label controls. TLabelControl shows one of its "image_normal" and
 * "image_selected" children according to Hover. It picks the image once in SetParent, then again
 * in each Update where TrackHover returns true. TNumLabelControl keeps a target Value and a
 * displayed Shown. The property setters and LoadFromStorage set the target and the timing. Each
 * Update moves Shown toward Value and writes it as text into the child that SetParent captured and
 * ReleaseLinks drops.
 */
#include "controls/LabelControls.h"

#include <exception>

namespace vc {

// ---------------------------------------------------------------------------------------------
// TLabelControl

void TLabelControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TLabelControl>());
}

void TLabelControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  // Picks an image from the current Hover as soon as the label is attached, before any Update has
  // run; a disabled label is left as it is.
  UpdateLabelState();
}

void TLabelControl::Update(int32_t dt) {
  TControlWidget::Update(dt);
  // TrackHover writes Hover through the reference, so the flag follows the mouse even while
  // disabled; the images are redone only when it returns true.
  if (TrackHover(Hover)) UpdateLabelState();
}

void TLabelControl::SetLabelState(TLabelState state) {
  // State is recorded as asked even when the image below falls back, so GetLabelState can report
  // ls_Selected while "image_normal" is the one shown.
  State = state;
  // Both images are hidden first so that exactly one is visible at the end.
  ShowChildWidget("image_normal", false);
  ShowChildWidget("image_selected", false);
  // The result of ShowChildWidget decides the fallback: a selected label without an
  // "image_selected" child shows "image_normal" instead.
  if (state == ls_Selected && ShowChildWidget("image_selected", true)) return;
  ShowChildWidget("image_normal", true);
}

void TLabelControl::UpdateLabelState() {
  if (GetEnabled()) SetLabelState(Hover ? ls_Selected : ls_Normal);
}

// ---------------------------------------------------------------------------------------------
// TNumLabelControl

namespace {

// Clamps a 128-bit intermediate into the int64_t range, e.g. INT64_MAX + 5 becomes INT64_MAX;
// Update computes its step in __int128 so that Value - Shown and dt * rate cannot overflow before
// this clamp.
int64_t Saturate(__int128 value) {
  if (value > INT64_MAX) return INT64_MAX;
  if (value < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(value);
}

}  // namespace

void TNumLabelControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TNumLabelControl>());
  Animation = true;
}

const TPropertyTable& TNumLabelControl::ClassProperties() {
  using W = TNumLabelControl;
  static const TPropertyTable table(
      TControlWidget::ClassProperties(),
      {
          TProperty<W>{"value", [](W& w) { return Variant(static_cast<long long>(w.Value)); },
                       [](W& w, const Variant& v) {
                         // A new target restarts the duration budget: resetting Elapsed gives the
                         // count the full MaxIncrementalDurationTime from now.
                         w.Value = v.AsInt64();
                         w.Elapsed = 0;
                       }},
          {"animation", [](W& w) { return Variant(w.Animation); },
           [](W& w, const Variant& v) {
             w.Animation = v.AsBool();
             // Turning animation on snaps Shown to the target and shows it at once, so no count
             // starts from an old number.
             if (w.Animation) {
               w.Shown = w.Value;
               w.RefreshText();
             }
           }},
          {"maxincrementaldurationtime",
           [](W& w) { return Variant(int(w.MaxIncrementalDurationTime)); },
           [](W& w, const Variant& v) { w.MaxIncrementalDurationTime = v.AsInt(); }},
          {"minincrementalvaluepersecond",
           [](W& w) { return Variant(int(w.MinIncrementalValuePerSecond)); },
           [](W& w, const Variant& v) { w.MinIncrementalValuePerSecond = v.AsInt(); }},
      });
  return table;
}

void TNumLabelControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  // The text widget is taken by position as the first child, not by name; RefreshText writes only
  // through a non-null TextChild.
  TextChild = Ref<IWidget>(GetChildren()->WidgetAt(0));
  RefreshText();
}

void TNumLabelControl::ReleaseLinks() {
  // Dropped before the base releases its links, so the label holds no reference to the child
  // afterwards.
  TextChild = nullptr;
  TControlWidget::ReleaseLinks();
}

void TNumLabelControl::RefreshText() {
  if (Ref<IWidget> text = TextChild) {
    // to_string yields ASCII digits with a leading '-', e.g. -42 gives "-42", so widening each
    // char to char16_t keeps the same text.
    const std::string digits = std::to_string(Shown);
    text->SetProperty("text", Variant(std::u16string(digits.begin(), digits.end())));
  }
}

void TNumLabelControl::Update(int32_t dt) {
  TControlWidget::Update(dt);
  if (Shown == Value) return;
  if (!Animation) {
    Shown = Value;
    RefreshText();
    return;
  }
  // The direction fixes the sign of the minimum step and which side the overshoot clamp guards.
  const bool up = Value > Shown;
  const int64_t remaining = int64_t{MaxIncrementalDurationTime} - Elapsed;
  // Once the budget is spent, or dt overshoots it, the target is reached at once; the remaining ==
  // 0 test also keeps the division below from dividing by zero, so a MaxIncrementalDurationTime of
  // 0 makes every change instant.
  if (dt > remaining || remaining == 0) {
    Shown = Value;
  } else {
    const __int128 distance = static_cast<__int128>(Value) - Shown;
    const __int128 minimum =
        (up ? 1 : -1) * (static_cast<__int128>(dt) * MinIncrementalValuePerSecond / 1000);
    // Spreads the distance evenly over the time left, e.g. Value 500, Shown 0, remaining 1000, dt
    // 100 gives 50; the next step has 450 left over 900 ms and again gives 50.
    const __int128 proportional = static_cast<__int128>(dt) * distance / remaining;
    // The larger magnitude wins, and a tie takes the minimum; e.g. dt 100 at 200 units a second
    // gives a minimum of 20, which loses to a proportional 50.
    const __int128 step =
        (proportional < 0 ? -proportional : proportional) > (minimum < 0 ? -minimum : minimum)
            ? proportional
            : minimum;
    __int128 next = static_cast<__int128>(Shown) + step;
    // A minimum step never passes the target: Shown 495 plus a step of 20 toward 500 lands on 500.
    if ((up && next > Value) || (!up && next < Value)) next = Value;
    Shown = Saturate(next);
    Elapsed += dt;
  }
  RefreshText();
}

void TNumLabelControl::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  MaxIncrementalDurationTime = ReadInt(storage, "maxincrementaldurationtime", 0);
  MinIncrementalValuePerSecond = ReadInt(storage, "minincrementalvaluepersecond", 0);
  // Only the exact text "no" turns animation off; any other text keeps it on.
  Animation = ReadText(storage, "animation") != "no";
}

void TNumLabelControl::SaveToStorage(IHierStorage* storage) {
  TControlWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("maxincrementaldurationtime",
                      Variant(std::to_string(MaxIncrementalDurationTime)));
  storage->WriteValue("minincrementalvaluepersecond",
                      Variant(std::to_string(MinIncrementalValuePerSecond)));
  // Written as "yes" or "no", which LoadFromStorage reads back.
  storage->WriteValue("animation", Variant(Animation ? "yes" : "no"));
}

}  // namespace vc
