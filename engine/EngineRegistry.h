// Registration of the engine library's classes under their type names.
#pragma once

namespace vc {

// Called by the program after RegisterFoundationClasses, and by test fixtures.
void RegisterEngineClasses();

}  // namespace vc
