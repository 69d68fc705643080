#include "widgets/WidgetFactories.h"

#include <exception>

#include "widgets/WidgetClasses.h"

namespace vc {

std::string SubstituteParams(const std::string& text, IParamCollection* params) {
  std::string result = text;
  if (!params) return result;
  for (int i = 0; i < params->GetCount(); ++i) {
    Ref<IParam> param = params->GetParam(Variant(i));
    if (!param) continue;
    std::string placeholder(1, '%');
    placeholder += param->GetName();
    placeholder += '%';
    const std::string value = param->GetValue().AsStringDef("");
    std::size_t at = result.find(placeholder);
    if (at == std::string::npos) continue;
    std::string next;
    std::size_t from = 0;
    for (; at != std::string::npos; at = result.find(placeholder, from)) {
      next.append(result, from, at - from);
      next += value;
      from = at + placeholder.size();
    }
    next.append(result, from, std::string::npos);
    result = std::move(next);
  }
  return result;
}

Ref<IWidget> TWidgetFactory::CreateWidget(IParamCollection* params) {
  // Factories run inside frames (an explosion, a caption): a template that breaks gives no
  // widget rather than an error.
  try {
    Ref<IHierStorage> element = LoadStorageFromString(SubstituteParams(WidgetString, params));
    if (!element) return nullptr;
    return CreateWidgetFromStorage(element.get());
  } catch (const std::exception&) {
    return nullptr;
  }
}

void TWidgetFactory::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  WidgetString = storage->ReadSectionText("widgetstring");
  Name = ReadText(storage, "name");
}

void TWidgetFactoryCollection::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  const int count = storage->GetSectionCount("widgetfactory");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> element = storage->GetSection("widgetfactory", i);
    if (!element) continue;
    Ref<IWidgetFactory> factory = QueryInterface<IWidgetFactory>(
        CreateNamedObject(ReadText(element.get(), "type"), ReadText(element.get(), "name")));
    if (!factory) continue;
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(factory))
      persist->LoadFromStorage(element.get());
    AddWidgetFactory(factory);
  }
}

}  // namespace vc
