// Labels: a hover label that shows "image_normal" or "image_selected" as the mouse is over it
// (no clicks, no events), and a numeric label that shows a number in its first child (a text
// widget) and counts the shown number toward a new value over time.
#pragma once

#include <cstdint>
#include <string>

#include "controls/ControlWidget.h"
#include "foundation/GeneralClasses.h"

namespace vc {

enum TLabelState : uint8_t { ls_Normal = 0, ls_Selected = 1 };

// "LabelControl"
class TLabelControl : public TControlWidget {
 public:
  void Initialize() override;
  void SetParent(IWidgetOwner* owner) override;
  void Update(int32_t dt) override;

  void SetLabelState(TLabelState state);
  // A disabled label keeps whatever image it shows.
  void UpdateLabelState();

  // Whether the mouse is over the label, tracked also while it is disabled.
  bool GetHover() const { return Hover; }
  TLabelState GetLabelState() const { return State; }

 private:
  bool Hover = false;
  TLabelState State = ls_Normal;
};
VC_TYPE_NAME(TLabelControl, "LabelControl");

// "NumLabelControl": the property "value" sets the target; the count takes at most
// maxincrementaldurationtime ms and moves at least minincrementalvaluepersecond units a second.
// Numbers are 64-bit.
class TNumLabelControl : public TControlWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  // Sends the shown number to the text child as its "text".
  void RefreshText();

  // The number shown now, on its way to the property "value".
  int64_t GetShown() const { return Shown; }

 private:
  int64_t Value = 0;
  int64_t Shown = 0;
  bool Animation = true;
  int32_t MinIncrementalValuePerSecond = 0;
  int32_t MaxIncrementalDurationTime = 0;
  int64_t Elapsed = 0;
  Ref<IWidget> TextChild;
};
VC_TYPE_NAME(TNumLabelControl, "NumLabelControl");

}  // namespace vc
