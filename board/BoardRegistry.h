// The board library's class registration.
#pragma once

namespace vc {

// The board's parts ("widget_hole", "widget_ball") and its bonus types; called after the
// controls' registration.
void RegisterBoardClasses();

}  // namespace vc
