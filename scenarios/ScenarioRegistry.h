// The scenario library's class registration.
#pragma once

namespace vc {

// The game's board scenarios under their type names; called after the board's registration.
void RegisterScenarioClasses();

}  // namespace vc
