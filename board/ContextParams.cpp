/*
 * Implements context parameters: each TContextParam keeps an ordered list of candidate values
 * guarded by name=value conditions, and the collection holds the current context and makes every
 * parameter select its first matching candidate. Selection happens only in SelectAll, run after
 * loading and on each SetContext, so a parameter read before either gives Null. Both levels load
 * and save through the same "param" name and value lists.
 */
#include "board/ContextParams.h"
#include "board/BoardHelpers.h"

namespace vc {

using board::Text;

namespace {

// The "param" children (name, value) of the first `name` child, into `params`.
void LoadPairs(IHierStorage& section, const char* name, IParamCollection& params) {
  const Ref<IHierStorage> list = section.GetSection(name, 0);
  // A missing list section adds nothing, leaving the collection as it was.
  if (!list) return;
  const int n = list->GetSectionCount("param");
  for (int i = 0; i < n; ++i) {
    const Ref<IHierStorage> p = list->GetSection("param", i);
    // Values are stored as text, so Matches later compares text variants.
    params.SetValue(Text(*p, "name"), Variant(Text(*p, "value")));
  }
}

void SavePairs(IHierStorage& section, const char* name, const IParamCollection& params) {
  const Ref<IHierStorage> list = section.AddSection(name);
  for (int i = 0; i < params.GetCount(); ++i) {
    const Ref<IParam> p = params.At(i);
    const Ref<IHierStorage> item = list->AddSection("param");
    item->WriteValue("name", Variant(p->GetName()));
    item->WriteValue("value", p->GetValue());
  }
}

}  // namespace

void TContextValue::Initialize() {
  Conditions = Create<TParamCollection>();
}

bool TContextValue::Matches(const IParamCollection* context) const {
  // No context means no match, even for a candidate without conditions.
  if (!context) return false;
  // Every condition must hold: Level=12 matches {Level=12, Mode=hard} but neither {Level=13} nor
  // {Mode=hard}; with no conditions any context matches.
  for (int i = 0; i < Conditions->GetCount(); ++i) {
    const Ref<IParam> condition = Conditions->At(i);
    const Ref<IParam> actual = context->Find(condition->GetName());
    if (!actual || !(actual->GetValue() == condition->GetValue())) return false;
  }
  return true;
}

void TContextValue::LoadFromStorage(IHierStorage& section) {
  Value = Variant(Text(section, "value"));
  LoadPairs(section, "context", *Conditions);
}

void TContextValue::SaveToStorage(IHierStorage& section) const {
  section.WriteValue("value", Value);
  SavePairs(section, "context", *Conditions);
}

Variant TContextParam::GetValue() const {
  return Selected ? Selected->Value : Variant::Null();
}

void TContextParam::SetValue(const Variant& value) {
  // With no selection the value is dropped, not stored.
  if (Selected) Selected->Value = value;
}

void TContextParam::SelectForContext(const IParamCollection* context) {
  // Candidates are tried in stored order, so a conditionless default must come last; when none
  // match, the earlier selection and its value stay in force.
  for (const Ref<TContextValue>& v : Values) {
    if (v->Matches(context)) {
      Selected = v;
      return;
    }
  }
}

void TContextParam::LoadFromStorage(IHierStorage& section) {
  Name = Text(section, "name");
  const Ref<IHierStorage> list = section.GetSection("context_values", 0);
  // Candidates are appended with none selected; the collection's SelectAll selects after loading.
  if (!list) return;
  const int n = list->GetSectionCount("context_value");
  for (int i = 0; i < n; ++i) {
    Ref<TContextValue> v = Create<TContextValue>();
    v->LoadFromStorage(*list->GetSection("context_value", i));
    Values.push_back(v);
  }
}

void TContextParam::SaveToStorage(IHierStorage& section) const {
  section.WriteValue("name", Variant(Name));
  const Ref<IHierStorage> list = section.AddSection("context_values");
  for (const Ref<TContextValue>& v : Values) v->SaveToStorage(*list->AddSection("context_value"));
}

void TContextParamCollection::Initialize() {
  Context = Create<TParamCollection>();
}

void TContextParamCollection::AddParam(const Ref<TContextParam>& param) {
  if (param) Params.Add(param->GetName(), param);
}

void TContextParamCollection::SelectAll() {
  // Each parameter re-selects against the whole current context, not only the pair that changed.
  for (int i = 0; i < Params.GetCount(); ++i) Params.At(i)->SelectForContext(Context.get());
}

void TContextParamCollection::SetContext(const std::string& name, const std::string& value) {
  Context->SetValue(name, Variant(value));
  SelectAll();
}

int TContextParamCollection::IntValue(const std::string& name) const {
  const Ref<TContextParam> p = Params.Find(name);
  // A Null from an unselected parameter and text such as "abc" both read as 0.
  return p ? p->GetValue().AsIntDef(0) : 0;
}

void TContextParamCollection::LoadFromStorage(IHierStorage& section) {
  // Stored context pairs join the current context first, and SelectAll runs only after every
  // parameter is added, so each selects against the complete context.
  LoadPairs(section, "context", *Context);
  if (const Ref<IHierStorage> content = section.GetSection("content", 0)) {
    const int n = content->GetSectionCount("context_param");
    for (int i = 0; i < n; ++i) {
      Ref<TContextParam> p = Create<TContextParam>();
      p->LoadFromStorage(*content->GetSection("context_param", i));
      AddParam(p);
    }
  }
  SelectAll();
}

void TContextParamCollection::SaveToStorage(IHierStorage& section) const {
  SavePairs(section, "context", *Context);
  const Ref<IHierStorage> content = section.AddSection("content");
  for (int i = 0; i < Params.GetCount(); ++i)
    Params.At(i)->SaveToStorage(*content->AddSection("context_param"));
}

}  // namespace vc
