#include "foundation/GeneralClasses.h"

#include "foundation/ElHashList.h"
#include "foundation/Params.h"
#include "foundation/TMYCollection.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace vc {

namespace {

long gLiveObjects = 0;

// The class registry: factories keyed by type name, compared without regard to case. Objects
// are made by type name by the thousand (widgets from templates), so a lookup neither copies the
// name nor the factory.
class TAbstractClasses {
 public:
  void RegisterClass(TObjectFactory factory, const std::string& name) {
    if (factory) Classes.try_emplace(name, std::move(factory));
  }
  const TObjectFactory* FindClass(std::string_view name) const {
    // Templates name a handful of types over and over: the last ones found are kept under their
    // exact spelling, cheaper to check than the case-blind hash. Classes are never removed, so
    // what they point at stays.
    struct TRecent {
      std::string Name;
      const TObjectFactory* Factory = nullptr;
    };
    constexpr unsigned kRecent = 8;
    static thread_local TRecent recent[kRecent];
    static thread_local unsigned next = 0;
    for (const TRecent& seen : recent)
      if (seen.Factory && SameBytes(seen.Name, name)) return seen.Factory;
    auto it = Classes.find(name);
    if (it == Classes.end()) return nullptr;
    TRecent& slot = recent[next++ % kRecent];
    slot.Name = name;
    slot.Factory = &it->second;
    return slot.Factory;
  }

 private:
  struct TNoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      std::size_t hash = 14695981039346656037ull;
      for (char c : text) {
        hash ^= static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        hash *= 1099511628211ull;
      }
      return hash;
    }
  };
  struct TNoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
      return EqualsNoCase(a, b);
    }
  };
  std::unordered_map<std::string, TObjectFactory, TNoCaseHash, TNoCaseEqual> Classes;
};

TAbstractClasses& Registry() {
  static TAbstractClasses registry;
  return registry;
}

}  // namespace

long LiveObjectCount() noexcept {
  return gLiveObjects;
}

TAbstractObject::TAbstractObject() noexcept {
  ++gLiveObjects;
}
TAbstractObject::~TAbstractObject() {
  --gLiveObjects;
}

Ref<TAbstractObject> Construct(TAbstractObject* fresh, const std::string& params) {
  Ref<TAbstractObject> obj(fresh);
  if (!obj) return obj;
  obj->Initialize();
  if (!params.empty()) {
    TTwoArrayOfString pairs;
    SplitNameValueList(params, pairs, '\\', '=');
    for (const TNameValue& pair : pairs) obj->SetParam(pair.Name, pair.Value);
  }
  obj->AfterConstruction();
  return obj;
}

void RegisterClass(TObjectFactory factory, const std::string& name) {
  Registry().RegisterClass(std::move(factory), name);
}

TObjectFactory FindClass(const std::string& name) {
  const TObjectFactory* factory = Registry().FindClass(name);
  return factory ? *factory : TObjectFactory();
}

Ref<TAbstractObject> CreateObjectByName(const std::string& params, std::string_view className) {
  const TObjectFactory* factory = Registry().FindClass(className);
  if (!factory) return nullptr;
  return Construct((*factory)(), params);
}

Ref<TAbstractObject> CreateObjectByType(std::string_view typeString) {
  std::size_t brace = 0;
  while (brace < typeString.size() && typeString[brace] != '{') ++brace;
  if (brace == typeString.size()) return CreateObjectByName({}, typeString);
  // The text after "{" less its last character, whatever that is: a closing "}" is assumed.
  const std::size_t after = brace + 1;
  const std::size_t length = typeString.size() - after;
  const std::string params(length > 0 ? typeString.substr(after, length - 1) : std::string_view());
  return CreateObjectByName(params, typeString.substr(0, brace));
}

Ref<INamedObject> CreateNamedObject(std::string_view typeString, const std::string& name) {
  Ref<TAbstractObject> obj = CreateObjectByType(typeString);
  Ref<INamedObject> named = QueryInterface<INamedObject>(obj);
  if (!named) return nullptr;
  if (!name.empty()) named->SetName(name);
  return named;
}

void RegisterFoundationClasses() {
  // The foundation's own classes are made directly (Create<T>); none is created by type name.
}

}  // namespace vc
