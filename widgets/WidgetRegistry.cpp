#include "widgets/WidgetRegistry.h"

namespace vc {

void RegisterWidgetClasses() {}

}  // namespace vc
