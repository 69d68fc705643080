// The screens library's class registration.
#pragma once

namespace vc {

// The level managers by the type names the board asks for; called after the scenarios'
// registration.
void RegisterScreenClasses();

// Every library's classes, in dependency order: what the program, and whatever runs the whole
// game as it does, registers before the engine starts.
void RegisterAllClasses();

}  // namespace vc
