// Parameter strings and parameter lists.
//
// A parameter string is name=value pairs separated by "\"; a "{" that begins before the next
// separator opens a group running to its matching "}", inside which separators do not cut, so a
// value can hold a nested list: a=1\b={x=2\y=3} is (a, 1) and (b, x=2\y=3). Splitting never
// fails; malformed braces only move the cuts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/EngineGeneralClasses.h"
#include "foundation/XMLStorage.h"

namespace vc {

struct TNameValue {
  std::string Name;
  std::string Value;
  friend bool operator==(const TNameValue&, const TNameValue&) = default;
};
using TOneArrayOfString = std::vector<std::string>;
using TTwoArrayOfString = std::vector<TNameValue>;

// Splits text (trimmed of bytes 0 to 32) at separator, skipping empty items; items are not
// trimmed. Replaces items; answers their number.
int SplitList(std::string_view text, TOneArrayOfString& items, char separator = '\\');

// Splits into pairs: a name trimmed at its end, a value trimmed at its start and stripped of one
// pair of enclosing braces. Answers the number of items, not of pairs: pairs has that many
// entries, and each item without a name-value separator leaves an empty entry at the end.
int SplitNameValueList(std::string_view text, TTwoArrayOfString& pairs, char itemSeparator = '\\',
                       char nameValueSeparator = '=');

// Whether a pair with that name (compared case-insensitively) exists; value gets its value,
// empty when there is none.
bool GetParamValue(std::string_view text, std::string_view name, std::string& value,
                   char itemSeparator = '\\', char nameValueSeparator = '=');

// Position (0-based) of the "}" closing the "{" at start; npos when there is none.
std::size_t FindClosingBrace(std::string_view text, std::size_t start);
// The text without one enclosing pair of braces, else unchanged.
std::string StripBraces(std::string_view text);
int CountChar(char c, std::string_view text);

class IParam : public virtual INamedObject {
 public:
  virtual Variant GetValue() const = 0;
  virtual void SetValue(const Variant& value) = 0;
};

class TParam : public TNamedObject, public virtual IParam {
 public:
  Variant GetValue() const override { return Value; }
  void SetValue(const Variant& value) override { Value = value; }

  Variant Value;
};

class IParamCollection : public virtual ITypedCollection<IParam> {
 public:
  // An integer key selects by position, a string key by name; null when there is none.
  virtual Ref<IParam> GetParam(const Variant& key) const = 0;
  // Appends under the parameter's own name; a name already present adds nothing, silently.
  virtual void AddParam(const Ref<IParam>& param) = 0;
  // Sets the value of the named parameter, appending a new TParam when there is none.
  virtual void SetValue(const std::string& name, const Variant& value) = 0;
};

// An ordered list of named variant values. Its stored form is a "params" section holding one
// "param" section (values "name" and "value") per entry.
class TParamCollection : public TKeyedCollection<IParam>,
                         public virtual IParamCollection,
                         public virtual IPersistObject {
 public:
  Ref<IParam> GetParam(const Variant& key) const override { return FindItem(key); }
  // By position without a key variant or a counted reference, for readers that walk the list
  // often; null outside the list.
  IParam* ParamAt(int index) const {
    const Ref<IUnknown>* slot = Items.GetList().GetData(index);
    return slot ? dynamic_cast<IParam*>(slot->get()) : nullptr;
  }
  void AddParam(const Ref<IParam>& param) override { AddItem(param); }
  void SetValue(const std::string& name, const Variant& value) override;

  static constexpr const char* kTagName = "params";
  std::string GetTagName() const override { return kTagName; }

  // Merges the "param" sections (borrowed from an outer storage too): a name already listed
  // keeps its place and takes the stored value, a new name is appended; every value read is
  // text. A missing value reads as empty text. Nothing is cleared first.
  void LoadFromStorage(IHierStorage* storage) override;
  // Appends one "param" section per parameter, in list order.
  void SaveToStorage(IHierStorage* storage) override;
};

}  // namespace vc
