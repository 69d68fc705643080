// The input controls of forms: a check box with six looks, a one-line edit box with a caret,
// and a track bar whose thumb is dragged or moved by keys in steps.
#pragma once

#include <cstdint>
#include <string>

#include "controls/ControlWidget.h"
#include "controls/TextWidget.h"
#include "foundation/GeneralClasses.h"

namespace vc {

enum TCheckBoxState : uint8_t {
  cbs_UnCheckDisable = 0,
  cbs_CheckDisable = 1,
  cbs_UnCheckNormal = 2,
  cbs_UnCheckSelected = 3,
  cbs_CheckNormal = 4,
  cbs_CheckSelected = 5,
};

// "CheckBoxControl": "CheckBoxState" reads and sets the checked flag without an event; a
// completed click toggles it and posts ecCheckBoxToggle.
class TCheckBoxControl : public TControlWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void SetParent(IWidgetOwner* owner) override;
  void Update(int32_t dt) override;
  void SetEnabled(bool enabled) override;
  bool MouseDown(int32_t x, int32_t y, uint32_t shift, int32_t button) override;
  bool MouseUp(int32_t x, int32_t y, uint32_t shift, int32_t button) override;

  // Shows the image of the state, or its fallback when the data lacks it.
  void SetCheckBoxState(TCheckBoxState state);
  void UpdateCheckBoxState();
  // The look shown: checked or not, with disabled, hovered or normal.
  TCheckBoxState GetCheckBoxState() const { return State; }

 private:
  bool Checked = false;
  bool Hover = false;
  TCheckBoxState State = cbs_UnCheckNormal;
};
VC_TYPE_NAME(TCheckBoxControl, "CheckBoxControl");

// "EditControl": the text is held as 16-bit characters ("value"; "text_utf8" as UTF-8), shown
// by the child text widget "text" with the child "cursor" placed after the caret's character.
// Typing arrives as key releases: one Latin-1 character per key code; control codes only edit.
class TEditControl : public TControlWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  bool GetTabStop() const override;
  void ReleaseMouse() override;
  void KillFocus() override;
  void SetFocus() override;
  bool HandleKey(int32_t kind, uint32_t key, uint32_t shift) override;
  // Also "value" (UTF-8), "max" (characters, default 255) and "capitalize".
  void LoadFromStorage(IHierStorage* storage) override;

  // Neither moves the caret nor applies max.
  void SetText(std::u16string text);
  void UpdateView();
  // The caret within the text as it is now.
  int32_t ClampedCaret() const;
  // The caret as kept: the characters before it when it was last moved.
  int32_t GetCaret() const { return Caret; }

 private:
  bool TypeCharacter(uint32_t key);

  std::u16string Text;
  int32_t Max = 255;
  int32_t Caret = 0;
  bool Capitalize = false;
  Ref<ITextWidget> TextChild;
  Ref<IWidget> CursorChild;
};
VC_TYPE_NAME(TEditControl, "EditControl");

// "TrackBarControl": "position" between "min" and "max" in steps of "frequency"; the child group
// "image_slider" is the thumb ("image_slidernormal" idle, "image_sliderselected" dragged).
// Every change of the position posts ecTrackBarChange.
class TTrackBarControl : public TControlWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  bool GetTabStop() const override;
  bool HandleKey(int32_t kind, uint32_t key, uint32_t shift) override;
  // Also "max", "min", "frequency" and "vertical".
  void LoadFromStorage(IHierStorage* storage) override;
  bool MouseMove(int32_t x, int32_t y, uint32_t shift) override;
  bool MouseDown(int32_t x, int32_t y, uint32_t shift, int32_t button) override;
  bool MouseUp(int32_t x, int32_t y, uint32_t shift, int32_t button) override;

  // Snaps to a multiple of the frequency, clamped to [min, max]; places the thumb.
  void SetPosition(int32_t value);
  void UpdateSliderImage();
  // The distance the thumb can travel: the bar's length less the thumb's.
  int32_t TrackLength();
  int32_t GetPosition() const { return Position; }

 private:
  void PlaceSlider(double offset);

  int32_t GrabOffset = 0;
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Position = 0;
  int32_t Frequency = 1;
  bool Vertical = false;
  Ref<IWidget> Slider;
};
VC_TYPE_NAME(TTrackBarControl, "TrackBarControl");

}  // namespace vc
