// The screens library's class registration.
#pragma once

namespace vc {

// The level managers by the type names the board asks for; called after the scenarios'
// registration.
void RegisterScreenClasses();

}  // namespace vc
