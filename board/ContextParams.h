// Context parameters: named values whose value depends on the current context (name=value pairs
// such as Level=12). Each parameter holds candidates with conditions; whenever the context
// changes, every parameter selects the first candidate whose conditions all hold.
#pragma once

#include <string>
#include <vector>

#include "foundation/EngineGeneralClasses.h"
#include "foundation/Params.h"
#include "foundation/TMYCollection.h"
#include "foundation/XMLStorage.h"

namespace vc {

class TContextValue : public TAbstractObject {
 public:
  void Initialize() override;
  Variant GetValue() const { return Value; }
  void SetValue(const Variant& value) { Value = value; }
  // False for no context; otherwise true unless some condition's name is missing from the
  // context or holds another value.
  bool Matches(const IParamCollection* context) const;
  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;

  Variant Value;
  Ref<TParamCollection> Conditions;
};

class TContextParam : public TNamedObject, public virtual IParam {
 public:
  // The selected candidate's value; Null while none is selected.
  Variant GetValue() const override;
  // Sets the selected candidate's value; nothing while none is selected.
  void SetValue(const Variant& value) override;
  // The first matching candidate becomes the selection; when none matches it stays as it was.
  void SelectForContext(const IParamCollection* context);
  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;

  std::vector<Ref<TContextValue>> Values;
  Ref<TContextValue> Selected;
};

class TContextParamCollection : public TAbstractObject {
 public:
  void Initialize() override;
  int GetCount() const { return Params.GetCount(); }
  // By name (without regard to case) or by 0-based position; null when absent.
  Ref<TContextParam> FindParam(const Variant& key) const { return Params.Get(key); }
  // Appends under the parameter's name; a name already present keeps the first, silently.
  void AddParam(const Ref<TContextParam>& param);
  // Sets one pair of the context, then lets every parameter select again.
  void SetContext(const std::string& name, const std::string& value);
  // A parameter's value as a decimal integer; 0 when absent, unselected or not a number.
  int IntValue(const std::string& name) const;
  // Adds the stored parameters to those present and selects for the stored context.
  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;

  Ref<TParamCollection> Context;

 private:
  void SelectAll();
  TInterfaceCollection<TContextParam> Params;
};

}  // namespace vc
