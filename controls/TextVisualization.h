// "control_text_vizualization": shows the text of its text widgets letter by letter. Setting
// "InitVizualization" hides the text widgets and builds, in the child "letters_group", one
// widget per laid-out letter from the template "vizualization_letter", each faded in by a
// widget from the template "transparent_widget" that starts letterdelaytime ms after the one
// before (the first after startdelaytime). When the last has started, or on a click, the letters
// go and the text widgets show again (event ecTextVisualDone); a later click posts
// ecTextVisualClick.
#pragma once

#include <cstdint>

#include "controls/ControlWidget.h"
#include "foundation/GeneralClasses.h"

namespace vc {

enum TVizualizationState : uint8_t { vs_None = 0, vs_Vizualization = 1, vs_Complete = 2 };

class TControlTextVizualization : public TControlWidget {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  // Finds "letters_group".
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;
  bool MouseUp(int32_t x, int32_t y, uint32_t shift, int32_t button) override;

  // Starts again from any state; nothing without a letters group that holds children.
  void InitVizualization();
  void Complete();

  int32_t StartDelayTime = 0;
  int32_t LetterDelayTime = 0;
  Ref<IWidget> LettersGroup;
  IWidgetOwner* LettersOwner = nullptr;  // the same child as a container
  TVizualizationState State = vs_None;
  int32_t EndTime = 0;

 private:
  void Post(int32_t code);
};
VC_TYPE_NAME(TControlTextVizualization, "control_text_vizualization");

}  // namespace vc
