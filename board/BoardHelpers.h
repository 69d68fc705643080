// Small helpers the board's files share.
#pragma once

#include <string>

#include "board/GameParts.h"
#include "foundation/Params.h"
#include "foundation/SimpleXML.h"
#include "foundation/XMLStorage.h"

namespace vc::board {

inline THole* AsHole(IWidget* widget) {
  return dynamic_cast<THole*>(widget);
}

// Template parameters are substituted as they stand: text is escaped here, so that a word or a
// name is never read as markup.
inline void SetText(TParamCollection& params, const std::string& name, const std::string& text) {
  params.SetValue(name, Variant(XmlEscape(text)));
}

// A key's value as text, empty when absent.
inline std::string Text(IHierStorage& section, const char* name) {
  return section.ReadValue(name, Variant("")).AsStringDef("");
}

}  // namespace vc::board
