/*
 * Registers each class of the controls library through RegisterClass, one call per type. The
 * classes cover the base control, the button, the labels, the image, blink and animation widgets,
 * and the form controls. They also cover the list box and the high-score grid, the parameter
 * functions, the motion and rotation widgets, the scenarios, the particle systems and the text
 * visualization. Until this runs, none of these type names can be created from data.
 */
#include "controls/ControlsRegistry.h"

#include "controls/ButtonControl.h"
#include "controls/ControlWidget.h"
#include "controls/FormControls.h"
#include "controls/LabelControls.h"
#include "controls/ListControls.h"
#include "controls/MotionWidgets.h"
#include "controls/ParamFunctions.h"
#include "controls/ParticleSystems.h"
#include "controls/ResourceWidgets.h"
#include "controls/RotateWidget.h"
#include "controls/Scenarios.h"
#include "controls/TextVisualization.h"
#include "controls/TextWidget.h"
#include "foundation/GeneralClasses.h"

namespace vc {

void RegisterControlClasses() {
  // The base class is registered too, so data can create a bare control under the type name
  // "Control".
  RegisterClass<TControlWidget>();
  RegisterClass<TButtonControl>();
  RegisterClass<TLabelControl>();
  RegisterClass<TNumLabelControl>();
  RegisterClass<TImageWidget>();
  RegisterClass<TBlinkWidget>();
  RegisterClass<TAnimationWidget>();
  RegisterClass<TTextWidget>();
  RegisterClass<TCheckBoxControl>();
  RegisterClass<TEditControl>();
  RegisterClass<TTrackBarControl>();
  RegisterClass<TListBoxControl>();
  RegisterClass<THighScoresGridControl>();
  // Parameter functions go through the same RegisterClass template as the widgets.
  RegisterClass<TPiFunction>();
  RegisterClass<TValueFunction>();
  RegisterClass<TRangeRandomFunction>();
  RegisterClass<TVariableFunction>();
  RegisterClass<TSinFunction>();
  RegisterClass<TCosFunction>();
  RegisterClass<TPowerFunction>();
  RegisterClass<TSumFunction>();
  RegisterClass<TDifferenceFunction>();
  RegisterClass<TMultiplyFunction>();
  RegisterClass<TDivisionFunction>();
  RegisterClass<TMaxFunction>();
  RegisterClass<TMinFunction>();
  RegisterClass<TMoveFuncWidget>();
  RegisterClass<TMoveWidget>();
  RegisterClass<TCircularMotionWidget>();
  RegisterClass<TRotateWidget>();
  RegisterClass<TTestScenario>();
  RegisterClass<TTransparentScenario>();
  RegisterClass<TMoveScenario>();
  RegisterClass<TStochasticParticleSystem>();
  RegisterClass<TMonteCarloParticleSystem>();
  RegisterClass<TControlTextVizualization>();
}

}  // namespace vc
