// Parameter strings, type strings and keyed collections on arbitrary text. Oracle: nothing but
// the foundation's own errors (EFoundationError) comes out, and the split invariants hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/GeneralClasses.h"
#include "foundation/Params.h"
#include "foundation/TMYCollection.h"

namespace {

using namespace vc;

// Builds a child from every "child" parameter, so nested braces reach the creation steps too.
class Node : public TNamedObject {
 public:
  void SetParam(const std::string& name, const std::string& value) override {
    if (name.empty()) return;
    if (UpperCaseAscii(name) == "CHILD" && depth_ < 8) {
      ++depth_;
      Ref<INamedObject> child = CreateNamedObject(value, name);
      --depth_;
      if (child) Children.Add(child->GetName() + std::to_string(Children.GetCount()), child);
    }
    Values.Add(name, value);
  }
  TInterfaceCollection<INamedObject> Children;
  TStringCollection Values;

 private:
  static inline int depth_ = 0;
};

class Plain : public TAbstractObject {};

void Check(bool ok) {
  if (!ok) std::abort();
}

void Run(const std::string& text) {
  TOneArrayOfString items;
  const int n = SplitList(text, items);
  Check(n == static_cast<int>(items.size()));
  for (const std::string& item : items) Check(!item.empty());

  TTwoArrayOfString pairs;
  Check(SplitNameValueList(text, pairs) == n && static_cast<int>(pairs.size()) == n);

  if (!text.empty()) {
    TTwoArrayOfString other;
    SplitNameValueList(text, other, text[0], text.size() > 1 ? text[1] : '=');
    std::string value;
    GetParamValue(text, text.substr(0, text.size() / 2), value);
    const std::size_t brace = text.find('{');
    if (brace != std::string::npos) {
      const std::size_t closing = FindClosingBrace(text, brace);
      Check(closing == std::string::npos || (closing > brace && text[closing] == '}'));
    }
  }

  // The pairs drive a collection: add every name, then move and delete by the values.
  TStringCollection coll;
  for (const TNameValue& p : pairs) coll.Add(p.Name, p.Value);
  for (const TNameValue& p : pairs) {
    try {
      coll.MoveItem(p.Value, Variant(p.Name), p.Name.size() % 2 == 1);
      coll.Delete(Variant(p.Value));
    } catch (const EFoundationError&) {
    }
    coll.InsertItem(p.Value, true, "", -1);
  }
  Check(coll.GetCount() <= 2 * n);

  Ref<TAbstractObject> obj = CreateObjectByType(text);
  Ref<INamedObject> named = CreateNamedObject(text, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterFoundationClasses();
    RegisterClass<Node>("Node");
    RegisterClass<Node>("n");
    RegisterClass<Plain>("Plain");
    return true;
  }();
  (void)registered;
  const long live = LiveObjectCount();
  try {
    Run(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const EFoundationError&) {
  }
  Check(LiveObjectCount() == live);
  return 0;
}
