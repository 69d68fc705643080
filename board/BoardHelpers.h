// Small helpers the board's files share.
#pragma once

#include <string>

#include "board/BonusTypes.h"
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

// The links and bonus types a board's description lists, added to the board's own.
inline void LoadLinksAndBonusTypes(IHierStorage& storage, TLinkList& links,
                                   TBonusTypeCollection& bonusTypes) {
  if (storage.GetSectionCount("links") > 0) {
    if (Ref<IHierStorage> list = storage.GetSection("links", 0)) {
      const int n = list->GetSectionCount("link");
      for (int i = 0; i < n; ++i) {
        Ref<TLink> link = Create<TLink>();
        link->LoadFromXML(list->GetSection("link", i).get());
        links.Add(link);
      }
    }
  }
  if (storage.GetSectionCount("bonustypes") > 0)
    if (Ref<IHierStorage> section = storage.GetSection("bonustypes", 0))
      bonusTypes.LoadFromStorage(*section);
}

}  // namespace vc::board
