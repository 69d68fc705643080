// Widget factories: named XML templates of one widget (often a whole group) from which widgets
// are made at run time with values filled in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/XMLStorage.h"
#include "widgets/WidgetInterfaces.h"

namespace vc {

// Replaces every "%name%" of each parameter, in list order, by its value as text: letter case
// matters, the inserted text is not searched again by the same parameter, and later parameters
// work on the text the earlier ones made. Values go in as they are; a caller that passes plain
// text escapes it for XML first (XmlEscape).
std::string SubstituteParams(const std::string& text, IParamCollection* params);

struct TPreparedTemplate;

class TWidgetFactory : public TNamedObject,
                       public virtual IWidgetFactory,
                       public virtual IPersistObject {
 public:
  // Null when the filled-in template is not well-formed XML or names no widget type. While the
  // data is checked, each "%name%" that no parameter fills is told (ReportDataNotTaken).
  Ref<IWidget> CreateWidget(IParamCollection* params) override;

  // Name from "name", the template from the text of the first "widgetstring" child.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage*) override {}
  std::string GetTagName() const override { return "widgetfactory"; }

  std::string WidgetString;

 private:
  // The template parsed once for the parameter names last used with it.
  std::shared_ptr<const TPreparedTemplate> Prepared;
  // Whether a widget was made from it while the data was checked.
  bool Checked = false;
  // The placeholders told as left unfilled, each once.
  std::vector<std::string> Told;
};

class TWidgetFactoryCollection : public TKeyedCollection<IWidgetFactory>,
                                 public virtual IWidgetFactoryCollection,
                                 public virtual IPersistObject {
 public:
  Ref<IWidgetFactory> FindWidgetFactory(const Variant& key) const override { return FindItem(key); }
  void AddWidgetFactory(const Ref<IWidgetFactory>& factory) override { AddItem(factory); }

  // Each "widgetfactory" child, created by its "type"; a second name is refused silently.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage*) override {}
  std::string GetTagName() const override { return "widgetfactories"; }
  bool GetPersistent() const override { return Persistent; }
  void SetPersistent(bool persistent) override { Persistent = persistent; }

  bool Persistent = false;
};

}  // namespace vc
