// The class registrations from the foundation up to the controls, in dependency order: what every
// test, benchmark and fuzz target that loads widgets from XML makes before it starts. Higher
// libraries add their own call after it.
#pragma once

#include "controls/ControlsRegistry.h"
#include "engine/EngineRegistry.h"
#include "foundation/GeneralClasses.h"
#include "widgets/WidgetRegistry.h"

namespace vc::test {

inline void RegisterThroughControls() {
  RegisterFoundationClasses();
  RegisterEngineClasses();
  RegisterWidgetClasses();
  RegisterControlClasses();
}

}  // namespace vc::test
