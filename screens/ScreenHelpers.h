// Small lookups the game's screens share.
#pragma once

#include "foundation/Params.h"
#include "widgets/WidgetInterfaces.h"

namespace vc::screens {

// Whether the event came from the widget of that name (names compare exactly).
inline bool SenderIs(IWidget* sender, const char* name) {
  return sender && sender->GetName() == name;
}

inline Ref<IParam> FindParam(IParamCollection* params, const char* name) {
  return params ? params->Find(name) : nullptr;
}

}  // namespace vc::screens
