/*
 * Implements bonuses, the bonus types that create them and draw their ball pictures, and the
 * collection that stores the types and picks one at random. A TBonus carries a kind number and
 * free text parameters; a TBonusType copies its kind into each bonus it creates and looks up
 * widget templates by name, the two subclasses choosing that name from the bonus's parameters.
 * Weights are context parameters, so SetContext on the collection re-selects them before
 * PickRandom reads them. Saved "type" strings let the collection's loader rebuild each type's
 * class through CreateNamedObject.
 */
#include "board/BonusTypes.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "foundation/ElHashList.h"
#include "foundation/Utf8.h"

namespace vc {

int DrawBelow(const TRandomSource& source, int n) {
  // With n = 5, an answer of 7 becomes 4 and one of -2 becomes 0; with n = 0 the source is never
  // called.
  if (n <= 0 || !source) return 0;
  const int r = source(n);
  return r < 0 ? 0 : (r >= n ? n - 1 : r);
}

namespace {

// A strict decimal attribute; false when it is absent or not a number.
bool ReadStrictInt(IHierStorage& section, const char* name, int& value) {
  // The empty default tells a missing attribute from a present one; value is written only on
  // success, so callers keep their default.
  const Variant v = section.ReadValue(name, Variant());
  if (v.IsEmpty()) return false;
  try {
    // AsInt throws EConvertError on text that is not a number.
    value = v.AsInt();
    return true;
  } catch (const EConvertError&) {
    return false;  // the answer tells the caller, which keeps its default
  }
}

}  // namespace

void TBonus::Initialize() {
  // Params is made here, so GetParams, loading and saving all need Initialize to have run.
  Params = Create<TParamCollection>();
}

void TBonus::LoadFromStorage(IHierStorage& section) {
  // Parameters are added through SetValue to those already present, names and values both kept as
  // text.
  if (const Ref<IHierStorage> params = section.GetSection("params", 0)) {
    const int n = params->GetSectionCount("param");
    for (int i = 0; i < n; ++i) {
      const Ref<IHierStorage> p = params->GetSection("param", i);
      Params->SetValue(p->ReadValue("name", Variant("")).AsStringDef(""),
                       Variant(p->ReadValue("value", Variant("")).AsStringDef("")));
    }
  }
  ReadStrictInt(section, "bonustype", Kind);
}

void TBonus::SaveToStorage(IHierStorage& section) const {
  const Ref<IHierStorage> params = section.AddSection("params");
  for (int i = 0; i < Params->GetCount(); ++i) {
    const Ref<IParam> p = Params->At(i);
    const Ref<IHierStorage> item = params->AddSection("param");
    item->WriteValue("name", Variant(p->GetName()));
    item->WriteValue("value", p->GetValue());
  }
  section.WriteValue("bonustype", Variant(Kind));
}

void TBonusType::Initialize() {
  ContextParams = Create<TContextParamCollection>();
  WidgetFactories = Create<TWidgetFactoryCollection>();
}

Ref<TBonus> TBonusType::CreateBonus(const IParamCollection* params) const {
  Ref<TBonus> bonus = Create<TBonus>();
  // Only the kind and the given parameters go into the bonus; the type's weights and templates
  // stay with the type.
  bonus->Kind = Kind;
  if (params) {
    for (int i = 0; i < params->GetCount(); ++i) {
      const Ref<IParam> p = params->At(i);
      bonus->Params->SetValue(p->GetName(), p->GetValue());
    }
  }
  return bonus;
}

std::string TBonusType::GetTypeString() const {
  // SaveToStorage writes this as "type", so each subclass overrides it to be rebuilt as itself on
  // load.
  return ClassTypeName<TBonusType>();
}

Ref<IWidget> TBonusType::CreateFromFactory(const std::string& name) const {
  const Ref<IWidgetFactory> factory = WidgetFactories->Find(name);
  return factory ? factory->CreateWidget(nullptr) : nullptr;
}

Ref<IWidget> TBonusType::CreateBonusWidget(IBonus* bonus) {
  // The base type ignores the bonus's parameters and always uses "widget_bonus".
  return bonus ? CreateFromFactory("widget_bonus") : nullptr;
}

std::string TVCBonusType::GetTypeString() const {
  return ClassTypeName<TVCBonusType>();
}

Ref<IWidget> TVCBonusType::CreateBonusWidget(IBonus* bonus) {
  if (!bonus) return nullptr;
  const Ref<IParam> color = bonus->GetParams().Find("BonusColor");
  if (!color) return nullptr;
  // A BonusColor of "3" selects the template "widget_bonus3"; a colour with no such template gives
  // null.
  return CreateFromFactory("widget_bonus" + color->GetValue().AsStringDef(""));
}

std::string TVCLetterBonusType::GetTypeString() const {
  return ClassTypeName<TVCLetterBonusType>();
}

Ref<IWidget> TVCLetterBonusType::CreateBonusWidget(IBonus* bonus) {
  if (!bonus) return nullptr;
  const Ref<IParam> letter = bonus->GetParams().Find("Letter");
  if (!letter) return nullptr;
  Ref<IWidget> widget;
  // A letter that cannot be shown leaves the ball with what was made so far.
  try {
    // Decoding runs before the widget is made, so if it throws nothing is returned; if setting the
    // text throws, the widget is returned without its letter.
    const std::u16string text = Utf8DecodeStr(letter->GetValue().AsString());
    widget = CreateFromFactory("widget_bonus");
    if (widget) widget->SetProperty("text", Variant(text));
  } catch (const std::exception&) {
    // The bonus types reach no engine to report to; a ball with no letter shows the fault.
  }
  return widget;
}

void TBonusType::LoadFromStorage(IHierStorage& section) {
  if (const Ref<IHierStorage> params = section.GetSection("context_params", 0))
    ContextParams->LoadFromStorage(*params);
  // The name is not read here: the collection's loader hands it to CreateNamedObject first.
  ReadStrictInt(section, "bonustype", Kind);
  if (const Ref<IHierStorage> factories = section.GetSection("widgetfactories", 0))
    WidgetFactories->LoadFromStorage(factories.get());
}

void TBonusType::SaveToStorage(IHierStorage& section) const {
  section.WriteValue("name", Variant(Name));
  section.WriteValue("type", Variant(GetTypeString()));
  ContextParams->SaveToStorage(*section.AddSection("context_params"));
  section.WriteValue("bonustype", Variant(Kind));
  const Ref<IHierStorage> factories = section.AddSection("widgetfactories");
  for (int i = 0; i < WidgetFactories->GetCount(); ++i) {
    const Ref<IWidgetFactory> f = WidgetFactories->At(i);
    // Only factories of the concrete TWidgetFactory class are written; any other kind is left out
    // of the saved section.
    const auto* factory = dynamic_cast<const TWidgetFactory*>(f.get());
    if (!factory) continue;
    const Ref<IHierStorage> item = factories->AddSection("widgetfactory");
    item->WriteValue("name", Variant(factory->GetName()));
    item->WriteValue("type", Variant("WidgetFactory"));
    item->WriteSectionText("widgetstring", Variant(factory->WidgetString));
  }
}

void TBonusTypeCollection::Initialize() {
  ContextParams = Create<TContextParamCollection>();
}

Ref<TBonusType> TBonusTypeCollection::FindByName(const Variant& key) const {
  const TKeySelection sel = SelectKey(key);
  if (sel.Kind == TKeySelection::ksPosition) return At(sel.Position);
  if (sel.Kind == TKeySelection::ksName) return Find(sel.Name);
  return nullptr;
}

Ref<TBonusType> TBonusTypeCollection::At(int index) const {
  return index >= 0 && index < GetCount() ? Types[size_t(index)] : nullptr;
}

Ref<TBonusType> TBonusTypeCollection::Find(std::string_view name) const {
  // Both sides are upper-cased in ASCII and the list is scanned in order, so the earliest of equal
  // names wins.
  const std::string wanted = UpperCaseAscii(name);
  for (const Ref<TBonusType>& t : Types)
    if (UpperCaseAscii(t->GetName()) == wanted) return t;
  return nullptr;
}

Ref<TBonusType> TBonusTypeCollection::FindKind(int32_t kind) const {
  for (const Ref<TBonusType>& t : Types)
    if (t && t->GetType() == kind) return t;
  return nullptr;
}

void TBonusTypeCollection::AddBonusType(const Ref<TBonusType>& type) {
  // Null types and names already present in any case are dropped, which is how loading keeps the
  // first of duplicates.
  if (type && !Find(type->GetName())) Types.push_back(type);
}

void TBonusTypeCollection::SetContext(const std::string& name, const std::string& value) {
  ContextParams->SetContext(name, value);
  // Both the collection's own gate weights and each type's weight re-select for the new context.
  for (const Ref<TBonusType>& t : Types) t->SetContext(name, value);
}

Ref<TBonusType> TBonusTypeCollection::PickRandom(const TRandomSource& random) const {
  // With totalweight 100 and weight 20, r runs 0 to 99 and a bonus comes only for r 0 to 19; with
  // totalweight 0 or below r is 0, so any positive weight lets a bonus through.
  const int r = DrawBelow(random, GetTotalWeight());
  if (GetWeight() <= r) return nullptr;
  int64_t total = 0;
  // Negative weights count as 0; the sum is kept in 64 bits and capped at INT32_MAX for the draw.
  for (const Ref<TBonusType>& t : Types) total += std::max(0, t->GetWeight());
  if (total <= 0) return nullptr;
  const int s = DrawBelow(random, int(std::min<int64_t>(total, INT32_MAX)));
  int64_t running = 0;
  for (const Ref<TBonusType>& t : Types) {
    const int w = std::max(0, t->GetWeight());
    // Weights 3, 0, 5 give s 0 to 2 the first type and s 3 to 7 the third; a zero weight never
    // passes this test.
    if (running + w > s) return t;
    running += w;
  }
  return nullptr;
}

void TBonusTypeCollection::LoadFromStorage(IHierStorage& section) {
  if (const Ref<IHierStorage> params = section.GetSection("context_params", 0))
    ContextParams->LoadFromStorage(*params);
  const int n = section.GetSectionCount("bonustype");
  for (int i = 0; i < n; ++i) {
    const Ref<IHierStorage> item = section.GetSection("bonustype", i);
    const std::string name = item->ReadValue("name", Variant("")).AsStringDef("");
    const std::string type = item->ReadValue("type", Variant("")).AsStringDef("");
    const Ref<INamedObject> object = CreateNamedObject(type, name);
    // A missing object or one that is no TBonusType makes the cast null, and the item is skipped.
    Ref<TBonusType> bonusType(dynamic_cast<TBonusType*>(object.get()));
    if (!bonusType) continue;
    // Types already present are not cleared; a duplicate name is loaded, then dropped by
    // AddBonusType.
    bonusType->LoadFromStorage(*item);
    AddBonusType(bonusType);
  }
}

void TBonusTypeCollection::SaveToStorage(IHierStorage& section) const {
  ContextParams->SaveToStorage(*section.AddSection("context_params"));
  for (const Ref<TBonusType>& t : Types) t->SaveToStorage(*section.AddSection("bonustype"));
}

void RegisterBonusTypeClasses() {
  RegisterClass<TBonusType>();
  RegisterClass<TVCBonusType>();
  RegisterClass<TVCLetterBonusType>();
}

}  // namespace vc
