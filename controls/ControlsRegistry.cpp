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
  RegisterClass<TPiFunction>("pi_function");
  RegisterClass<TValueFunction>("value_function");
  RegisterClass<TRangeRandomFunction>("rangerandom_function");
  RegisterClass<TVariableFunction>("variable_function");
  RegisterClass<TSinFunction>("sin_function");
  RegisterClass<TCosFunction>("cos_function");
  RegisterClass<TPowerFunction>("power_function");
  RegisterClass<TSumFunction>("sum_function");
  RegisterClass<TDifferenceFunction>("difference_function");
  RegisterClass<TMultiplyFunction>("multiply_function");
  RegisterClass<TDivisionFunction>("division_function");
  RegisterClass<TMaxFunction>("max_function");
  RegisterClass<TMinFunction>("min_function");
  RegisterClass<TMoveFuncWidget>("move_func_widget");
  RegisterClass<TMoveWidget>("move_widget");
  RegisterClass<TCircularMotionWidget>("circular_motion_widget");
  RegisterClass<TRotateWidget>("rotate_widget");
  RegisterClass<TTestScenario>("scenario");
  RegisterClass<TTransparentScenario>("transparent_scenario");
  RegisterClass<TMoveScenario>("move_scenario");
  RegisterClass<TStochasticParticleSystem>("stochastic_particle_system");
  RegisterClass<TMonteCarloParticleSystem>("montecarlo_particle_system");
  RegisterClass<TControlTextVizualization>("control_text_vizualization");
}

}  // namespace vc
