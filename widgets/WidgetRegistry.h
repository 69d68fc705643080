// Registration of the widget library's classes under their type names.
#pragma once

namespace vc {

// Called by the program after RegisterEngineClasses, and by test fixtures.
void RegisterWidgetClasses();

}  // namespace vc
