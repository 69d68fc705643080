#include "controls/ControlsRegistry.h"

#include "controls/ButtonControl.h"
#include "controls/ControlWidget.h"
#include "controls/FormControls.h"
#include "controls/LabelControls.h"
#include "controls/ListControls.h"
#include "controls/ResourceWidgets.h"
#include "controls/TextWidget.h"
#include "foundation/GeneralClasses.h"

namespace vc {

void RegisterControlClasses() {
  RegisterClass<TControlWidget>("Control");
  RegisterClass<TButtonControl>("ButtonControl");
  RegisterClass<TLabelControl>("LabelControl");
  RegisterClass<TNumLabelControl>("NumLabelControl");
  RegisterClass<TImageWidget>("image_widget");
  RegisterClass<TBlinkWidget>("blink_widget");
  RegisterClass<TAnimationWidget>("animation_widget");
  RegisterClass<TTextWidget>("text_widget");
  RegisterClass<TCheckBoxControl>("CheckBoxControl");
  RegisterClass<TEditControl>("EditControl");
  RegisterClass<TTrackBarControl>("TrackBarControl");
  RegisterClass<TListBoxControl>("ListBoxControl");
  RegisterClass<THighScoresGridControl>("HighScoresGridControl");
}

}  // namespace vc
