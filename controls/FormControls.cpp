/*
 * Builds a check box, an edit box and a track bar on TControlWidget. The check box switches six
 * named images with ShowChildWidget. The edit box and the track bar find their child widgets in
 * SetParent and drop them in ReleaseLinks: the edit box writes its text into the text child and
 * places the cursor child, and the track bar moves the thumb along one axis. A left press captures
 * the mouse through the window and sets the pressed flag until the release. Keys act only while
 * the control is focused, and unused keys go on to TControlWidget::HandleKey. Changes reach the
 * screen as ec* events posted to the parent's event handler.
 */
#include "controls/FormControls.h"

#include <algorithm>
#include <cmath>

#include "engine/Platform.h"
#include "engine/TextCase.h"
#include "foundation/Utf8.h"

namespace vc {

namespace {

// Events carry a zero argument; a sender without a parent, or a parent without a handler, posts
// nothing.
void PostEvent(IWidget* sender, int32_t code) {
  if (!sender->GetParent()) return;
  if (Ref<IEventHandler> handler{sender->GetParent()->GetEventHandler()})
    handler->HandleEvent(sender, code, 0);
}

IWindow* WindowOf(IWidget* widget) {
  return widget->GetParent() ? widget->GetParent()->GetWindow() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCheckBoxControl

void TCheckBoxControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TCheckBoxControl>());
}

const TPropertyTable& TCheckBoxControl::ClassProperties() {
  using W = TCheckBoxControl;
  static const TPropertyTable table(
      TControlWidget::ClassProperties(),
      {
          TProperty<W>{"CheckBoxState", [](W& w) { return Variant(w.Checked); },
                       [](W& w, const Variant& v) {
                         // The image is chosen again at once from the new flag, the hover and the
                         // enabled state.
                         w.Checked = v.AsBool();
                         w.UpdateCheckBoxState();
                       }},
      });
  return table;
}

void TCheckBoxControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  // Picks the image for the current flags as soon as the control has its owner.
  UpdateCheckBoxState();
}

void TCheckBoxControl::Update(int32_t dt) {
  TControlWidget::Update(dt);
  // Images change only when the mouse enters or leaves, not on every update.
  if (TrackHover(Hover)) UpdateCheckBoxState();
}

void TCheckBoxControl::SetEnabled(bool enabled) {
  TControlWidget::SetEnabled(enabled);
  UpdateCheckBoxState();
}

void TCheckBoxControl::SetCheckBoxState(TCheckBoxState state) {
  State = state;
  static const char* const kImages[] = {"image_check_normal",     "image_check_selected",
                                        "image_check_disabled",   "image_uncheck_normal",
                                        "image_uncheck_selected", "image_uncheck_disabled"};
  // All six images are hidden first, so at most one is visible afterwards.
  for (const char* name : kImages) ShowChildWidget(name, false);
  const bool checked =
      state == cbs_CheckDisable || state == cbs_CheckNormal || state == cbs_CheckSelected;
  const std::string normal = checked ? "image_check_normal" : "image_uncheck_normal";
  std::string shown = normal;
  if (state == cbs_CheckDisable || state == cbs_UnCheckDisable)
    shown = checked ? "image_check_disabled" : "image_uncheck_disabled";
  else if (state == cbs_CheckSelected || state == cbs_UnCheckSelected)
    shown = checked ? "image_check_selected" : "image_uncheck_selected";
  // A missing disabled or selected image falls back to the normal image of the same checked state.
  // For example, cbs_CheckSelected without "image_check_selected" shows "image_check_normal".
  if (!ShowChildWidget(shown, true)) ShowChildWidget(normal, true);
}

void TCheckBoxControl::UpdateCheckBoxState() {
  // Disabled outranks hover: a disabled, checked box under the mouse shows cbs_CheckDisable.
  if (!GetEnabled())
    SetCheckBoxState(Checked ? cbs_CheckDisable : cbs_UnCheckDisable);
  else if (Hover)
    SetCheckBoxState(Checked ? cbs_CheckSelected : cbs_UnCheckSelected);
  else
    SetCheckBoxState(Checked ? cbs_CheckNormal : cbs_UnCheckNormal);
}

bool TCheckBoxControl::MouseDown(int32_t, int32_t, uint32_t, int32_t button) {
  if (button != mbLeftButton || !GetEnabled()) return false;
  // The capture keeps the release coming to this control even when the mouse has left it.
  if (IWindow* window = WindowOf(this)) window->SetMouseCapture(this);
  SetPressed(true);
  return true;
}

bool TCheckBoxControl::MouseUp(int32_t x, int32_t y, uint32_t, int32_t button) {
  if (!GetPressed() || button != mbLeftButton) return false;
  // Keeps itself and the window referenced across the event post, until the capture is released.
  Ref<IWidget> self(this);
  Ref<IWindow> window(WindowOf(this));
  // The box toggles only when the release falls inside it; a press dragged out changes nothing but
  // still ends the capture.
  if (ContainsPoint(x, y)) {
    Checked = !Checked;
    UpdateCheckBoxState();
    PostEvent(this, ecCheckBoxToggle);
  }
  if (window) window->ReleaseMouseCapture();
  SetPressed(false);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TEditControl

void TEditControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TEditControl>());
  Max = 255;
}

const TPropertyTable& TEditControl::ClassProperties() {
  using W = TEditControl;
  static const TPropertyTable table(
      TControlWidget::ClassProperties(),
      {
          TProperty<W>{"value", [](W& w) { return Variant(w.Text); },
                       [](W& w, const Variant& v) { w.SetText(v.AsWideString()); }},
          {"text_utf8", [](W& w) { return Variant(Utf8EncodeStr(w.Text)); },
           [](W& w, const Variant& v) { w.SetText(Utf8DecodeStr(v.AsString())); }},
      });
  return table;
}

void TEditControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  // The "text" child must also provide ITextWidget; otherwise TextChild is null and UpdateView
  // does nothing.
  TextChild = QueryInterface<ITextWidget>(GetChildren()->Find("text"));
  CursorChild = GetChildren()->Find("cursor");
  UpdateView();
}

void TEditControl::ReleaseLinks() {
  CursorChild = nullptr;
  TextChild = nullptr;
  TControlWidget::ReleaseLinks();
}

bool TEditControl::GetTabStop() const {
  // A hidden or disabled edit box is skipped by Tab even when its tab-stop flag is set.
  return TControlWidget::GetTabStop() && GetVisible() && GetEnabled();
}

void TEditControl::ReleaseMouse() {
  TControlWidget::ReleaseMouse();
  UpdateView();
}

void TEditControl::KillFocus() {
  TControlWidget::KillFocus();
  UpdateView();
}

void TEditControl::SetFocus() {
  TControlWidget::SetFocus();
  UpdateView();
}

void TEditControl::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  Text = Utf8DecodeStr(ReadText(storage, "value"));
  Max = ReadInt(storage, "max", 255);
  Capitalize = ReadYes(storage, "capitalize");
  // The caret starts after the loaded text.
  Caret = int32_t(std::min<size_t>(Text.size(), INT32_MAX));
}

void TEditControl::SetText(std::u16string text) {
  Text = std::move(text);
  UpdateView();
}

int32_t TEditControl::ClampedCaret() const {
  // SetText leaves the caret where it is, so it is clamped on use: a caret of 5 over a 3-character
  // text gives 3.
  return int32_t(std::clamp<int64_t>(Caret, 0, int64_t(Text.size())));
}

void TEditControl::UpdateView() {
  Ref<ITextWidget> text = TextChild;
  if (!text) return;
  text->SetProperty("text", Variant(Text));
  Ref<IWidget> cursor = CursorChild;
  if (!cursor) return;
  // The cursor is visible only while the control is focused, but it is placed either way.
  cursor->SetVisible(GetFocused());
  double x = text->GetLeft();
  const std::string align = text->GetProperty("textalign").AsStringDef("");
  const int64_t width = text->GetTextWidth(Text);
  // Alignment shifts the cursor by the free space. With a box 100 wide and text 60 wide, right
  // alignment starts at left + 40 and center alignment at left + 20.
  if (align == "right")
    x += double(int64_t{text->GetWidth()} - width);
  else if (align == "center")
    x += double((int64_t{text->GetWidth()} - width) / 2);
  x += text->GetTextWidth(Text.substr(0, size_t(ClampedCaret())));
  cursor->SetLeft(x);
}

bool TEditControl::TypeCharacter(uint32_t key) {
  // Only the low byte of the key is used, as a Latin-1 code point.
  const uint8_t code = uint8_t(key & 0xFF);
  // Control codes (C0, Delete, C1) are keys, never characters, whatever the font holds.
  if (code < 32 || (code >= 127 && code < 160)) return false;
  Ref<ITextWidget> text = TextChild;
  // Input is refused once the text holds Max characters, or when there is no text child.
  if (!text || int64_t(Text.size()) >= Max) return false;
  std::u16string ch(1, char16_t(code));
  if (Capitalize) ch = UpperCaseWide(ch);
  // A character that measures zero width in the text widget is not inserted.
  if (text->GetTextWidth(ch) <= 0) return false;
  const int32_t caret = ClampedCaret();
  // The caret moves before SetText, so UpdateView places the cursor after the new character.
  Caret = caret + 1;
  SetText(Text.substr(0, size_t(caret)) + ch + Text.substr(size_t(caret)));
  return true;
}

bool TEditControl::HandleKey(int32_t kind, uint32_t key, uint32_t shift) {
  Ref<IWidget> self(this);
  bool handled = false;
  // Navigation keys act on key down; editing and typing act on key up.
  if (GetFocused() && kind == kkDown) {
    const int32_t length = int32_t(std::min<size_t>(Text.size(), INT32_MAX));
    handled = true;
    Caret = ClampedCaret();
    switch (key) {
      case kcHome:
        Caret = 0;
        break;
      case kcEnd:
        Caret = length;
        break;
      case kcLeft:
        if (Caret > 0) --Caret;
        break;
      case kcRight:
        if (Caret < length) ++Caret;
        break;
      default:
        handled = false;
    }
    if (handled) UpdateView();
  } else if (GetFocused() && kind == kkUp) {
    // Backspace removes the character before the caret; at caret 0 or on empty text nothing
    // changes.
    if (key == kcBackspace) {
      const int32_t caret = ClampedCaret();
      if (!Text.empty() && caret > 0) {
        Caret = caret - 1;
        SetText(Text.substr(0, size_t(caret - 1)) + Text.substr(size_t(caret)));
      }
    } else {
      TypeCharacter(key);
    }
    // Every key release while focused posts ecEditBoxKey and counts as handled, even when nothing
    // changed.
    PostEvent(this, ecEditBoxKey);
    handled = true;
  }
  if (!handled) handled = TControlWidget::HandleKey(kind, key, shift);
  return handled;
}

// ---------------------------------------------------------------------------------------------
// TTrackBarControl

void TTrackBarControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TTrackBarControl>());
  // A frequency of at least 1 keeps the step division in SetPosition defined.
  Frequency = 1;
}

const TPropertyTable& TTrackBarControl::ClassProperties() {
  using W = TTrackBarControl;
  static const TPropertyTable table(
      TControlWidget::ClassProperties(),
      {
          TProperty<W>{"position", [](W& w) { return Variant(int(w.Position)); },
                       [](W& w, const Variant& v) { w.SetPosition(v.AsInt()); }},
          {"min", [](W& w) { return Variant(int(w.Min)); },
           [](W& w, const Variant& v) { w.Min = v.AsInt(); }},
          {"max", [](W& w) { return Variant(int(w.Max)); },
           [](W& w, const Variant& v) { w.Max = v.AsInt(); }},
          {"frequency", [](W& w) { return Variant(int(w.Frequency)); },
           [](W& w, const Variant& v) { w.Frequency = std::max(v.AsInt(), 1); }},
          {"vertical", [](W& w) { return Variant(w.Vertical); },
           [](W& w, const Variant& v) { w.Vertical = v.AsBool(); }},
          {"slidervisible",
           [](W& w) { return w.Slider ? Variant(w.Slider->GetVisible()) : Variant(); },
           [](W& w, const Variant& v) {
             const bool visible = v.AsBool();
             // Without a thumb the value is ignored, and the property reads back as an empty
             // variant.
             if (w.Slider) w.Slider->SetVisible(visible);
           }},
      });
  return table;
}

void TTrackBarControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  Slider = GetChildren()->Find("image_slider");
}

void TTrackBarControl::ReleaseLinks() {
  Slider = nullptr;
  TControlWidget::ReleaseLinks();
}

bool TTrackBarControl::GetTabStop() const {
  return TControlWidget::GetTabStop() && GetVisible() && GetEnabled();
}

void TTrackBarControl::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  Max = ReadInt(storage, "max", 0);
  Min = ReadInt(storage, "min", 0);
  // A frequency below 1 in the data is raised to 1.
  Frequency = std::max(ReadInt(storage, "frequency", 0), 1);
  Vertical = ReadYes(storage, "vertical");
}

int32_t TTrackBarControl::TrackLength() {
  Ref<IWidget> slider = Slider;
  if (!slider) return 0;
  // The thumb's travel along the chosen axis: a bar 200 wide with a thumb 20 wide gives 180. A
  // thumb larger than the bar gives a negative length.
  const int64_t length = Vertical ? int64_t{GetHeight()} - slider->GetHeight()
                                  : int64_t{GetWidth()} - slider->GetWidth();
  return int32_t(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX));
}

void TTrackBarControl::PlaceSlider(double offset) {
  if (Ref<IWidget> slider = Slider) {
    if (Vertical)
      slider->SetTop(offset);
    else
      slider->SetLeft(offset);
  }
}

void TTrackBarControl::SetPosition(int32_t value) {
  const int32_t old = Position;
  const int64_t step = std::max(Frequency, 1);
  int64_t position = value;
  // Values outside the range clamp to min or max; values inside round to the nearest multiple of
  // the step. With min 0, max 10 and frequency 4, a value of 7 gives 1.75, which rounds to 2 and
  // yields 8. A value of 10 gives 2.5, which rounds to 3 and yields 12, and the check below brings
  // that back to 10.
  if (value < Min)
    position = Min;
  else if (value > Max)
    position = Max;
  else
    position = RoundHalfUp(double(value) / double(step)) * step;
  // The snapped value stays inside the range too.
  if (position > Max) position = Max;
  if (position < Min) position = Min;
  Position = int32_t(position);
  // Equal min and max would divide by zero, so the thumb is left where it is. Otherwise the offset
  // is proportional: position 5 in 0..10 on a track of 180 gives 90.
  if (Slider && Max != Min)
    PlaceSlider(double(int64_t{Position} - Min) * TrackLength() / (double(Max) - double(Min)));
  // Only a real change posts ecTrackBarChange, and only once the bar has a parent.
  if (GetParent() && Position != old) PostEvent(this, ecTrackBarChange);
}

void TTrackBarControl::UpdateSliderImage() {
  Ref<IWidget> slider = Slider;
  Ref<IWidgetCollection> parts = slider ? slider->GetChildren() : nullptr;
  if (!parts) return;
  Ref<IWidget> normal = parts->Find("image_slidernormal");
  // The selected image shows while the bar is pressed; without a selected image, the normal image
  // is always shown.
  if (Ref<IWidget> selected = parts->Find("image_sliderselected")) {
    selected->SetVisible(GetPressed());
    if (normal) normal->SetVisible(!GetPressed());
  } else if (normal) {
    normal->SetVisible(true);
  }
}

bool TTrackBarControl::MouseDown(int32_t x, int32_t y, uint32_t shift, int32_t button) {
  // The base call comes first, so a tab-stop bar takes the focus on any left press, even one off
  // the thumb.
  TControlWidget::MouseDown(x, y, shift, button);
  Ref<IWidget> slider = Slider;
  if (button != mbLeftButton || !slider) return false;
  const TRect bounds = GetBoundsRect();
  const double along = Vertical ? double(y) - bounds.Top : double(x) - bounds.Left;
  const double start = Vertical ? slider->GetTop() : slider->GetLeft();
  const double size = Vertical ? slider->GetHeight() : slider->GetWidth();
  // Only a press on the thumb starts a drag; elsewhere on the bar the press is left unhandled.
  if (along < start || along > start + size) return false;
  if (IWindow* window = WindowOf(this)) window->SetMouseCapture(this);
  SetPressed(true);
  // Remembers where on the thumb the press landed, so the drag keeps that point under the mouse.
  GrabOffset = int32_t(RoundHalfUp(along - start));
  UpdateSliderImage();
  return true;
}

bool TTrackBarControl::MouseMove(int32_t x, int32_t y, uint32_t) {
  if (!GetPressed() || !Slider) return false;
  Ref<IWidget> self(this);
  const TRect bounds = GetBoundsRect();
  const double d =
      Vertical ? double(y) - GrabOffset - bounds.Top : double(x) - GrabOffset - bounds.Left;
  const int32_t track = TrackLength();
  // The thumb offset is kept within 0 to the track length.
  const double s = d <= 0 ? 0.0 : std::min(d, double(track));
  if (track > 0) {
    const int64_t step = std::max(Frequency, 1);
    // Maps the offset back to a value. With a track of 180, a range of 0..10 and an offset of 99,
    // the value is 5.5, which rounds to 6 at frequency 1.
    const double value = Min + s * (double(Max) - double(Min)) / track;
    const int64_t p =
        std::clamp<int64_t>(RoundHalfUp(value / double(step)) * step, INT32_MIN, INT32_MAX);
    // SetPosition snaps the thumb and posts the change; the next step then puts the thumb back
    // under the mouse.
    if (p != Position) SetPosition(int32_t(p));
    // The thumb follows the mouse; only the value snaps.
    if (Max != Min) PlaceSlider(s);
  }
  return true;
}

bool TTrackBarControl::MouseUp(int32_t, int32_t, uint32_t, int32_t button) {
  if (!GetPressed() || button != mbLeftButton) return false;
  if (IWindow* window = WindowOf(this)) window->ReleaseMouseCapture();
  SetPressed(false);
  UpdateSliderImage();
  return true;
}

bool TTrackBarControl::HandleKey(int32_t kind, uint32_t key, uint32_t shift) {
  if (GetFocused() && kind == kkDown) {
    const int64_t step = std::max(Frequency, 1);
    int64_t next = Position;
    bool act = false;
    switch (key) {
      case kcHome:
        // Home and End act only when they would change the position.
        act = Position > Min;
        next = Min;
        break;
      case kcEnd:
        act = Position < Max;
        next = Max;
        break;
      case kcLeft:
      case kcUp:
        // Left and Right move a horizontal bar and Up and Down a vertical one; Left and Up
        // decrease. Keys of the other axis fall through to the base class.
        act = Position > Min && Vertical == (key == kcUp);
        next = Position - step;
        break;
      case kcRight:
      case kcDown:
        act = Position < Max && Vertical == (key == kcDown);
        next = Position + step;
        break;
      default:
        break;
    }
    if (act) {
      Ref<IWidget> self(this);
      // A step may overshoot min or max; SetPosition clamps the result.
      SetPosition(int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
      UpdateSliderImage();
      return true;
    }
  }
  // Unused keys, Tab among them, go on to the base class's child-focus handling.
  return TControlWidget::HandleKey(kind, key, shift);
}

}  // namespace vc
