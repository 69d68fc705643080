// Registers the classes of the controls library; called after RegisterWidgetClasses.
#pragma once

namespace vc {

void RegisterControlClasses();

}  // namespace vc
