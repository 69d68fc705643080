// Keyed collections: ordered items reached by position or by name.
//
// Every collection configures its hash list the same way: names upper-cased (a to z) and hashed
// with CRC-32, a second item of an existing name refused without an error, absent names answered
// with null or -1. Data selects items by a variant key: an integer of any integer type selects by
// position, an 8-bit or 16-bit string by name, anything else selects nothing. C++ callers use the
// typed At(index) and Find(name).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/ElHashList.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Variants.h"

namespace vc {

// What a variant key selects.
struct TKeySelection {
  enum TKind { ksNothing, ksPosition, ksName };
  TKind Kind = ksNothing;
  int Position = -1;
  std::string Name;
};
TKeySelection SelectKey(const Variant& key);

// Case-insensitive (a to z) comparison of the texts trimmed of bytes 0 to 32: <0, 0 or >0.
int CompareTrimmedText(std::string_view a, std::string_view b);

template <class T>
class TBaseCollection {
 public:
  TBaseCollection() {
    List.SetQuickMode(false);
    List.SetDupesMode(THashInsertDupesMode::himRaise);
    List.SetHashType(TElHashType::ehtCRC32);
    List.SetUpperCaseNames(true);
    List.SetRaiseOnAbsence(false);
  }
  TBaseCollection(const TBaseCollection&) = delete;
  TBaseCollection& operator=(const TBaseCollection&) = delete;
  virtual ~TBaseCollection() = default;

  int GetCount() const noexcept { return List.GetCount(); }
  int IndexOf(std::string_view name) const { return List.IndexOf(name); }
  bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
  // The name the item at index was stored under; empty outside the list.
  const std::string& GetName(int index) const noexcept { return List.GetName(index); }

  // Stores data under name (or a generated name) at index, -1 appending. Answers the stored
  // data, or null when the list refused it (a name already present, a position outside
  // 0..count); a refused item is dropped.
  T* InsertItem(T data, bool generateName, std::string_view name, int index) {
    std::string itemName;
    if (generateName) {
      itemName = NextAutoName();
    } else {
      itemName = name;
      if (CompareTrimmedText(GreatestName, itemName) < 0) GreatestName = itemName;
    }
    try {
      const int at = index == -1 ? List.GetCount() : index;
      List.Insert(at, itemName, std::move(data));
      return List.GetData(at);
    } catch (const EElHashListError&) {
      return nullptr;  // a refused name: the null answer is documented above
    }
  }

  // Null outside the list.
  const T* DataAt(int index) const { return List.GetData(index); }
  // Null when absent.
  const T* DataNamed(std::string_view name) const { return List.GetDataByName(name); }

  T* GetItemData(const Variant& key) {
    return const_cast<T*>(static_cast<const TBaseCollection*>(this)->GetItemData(key));
  }
  const T* GetItemData(const Variant& key) const {
    const TKeySelection sel = SelectKey(key);
    if (sel.Kind == TKeySelection::ksPosition) return List.GetData(sel.Position);
    if (sel.Kind == TKeySelection::ksName) return List.GetDataByName(sel.Name);
    return nullptr;
  }

  // Moves the named item to the position of targetKey (a name's position or an integer).
  // False when the target or the item is not there; the item is never lost.
  bool MoveItem(std::string_view name, const Variant& targetKey, bool generateName) {
    const TKeySelection sel = SelectKey(targetKey);
    int target = -1;
    if (sel.Kind == TKeySelection::ksName) target = IndexOf(sel.Name);
    if (sel.Kind == TKeySelection::ksPosition) target = sel.Position;
    if (target < 0 || target >= GetCount()) return false;
    const int from = IndexOf(name);
    if (from < 0) return false;
    const std::string keptName = List.GetName(from);
    T data = List.Extract(from);
    return InsertItem(std::move(data), generateName, keptName, target) != nullptr;
  }

  // The next generated name: the last character of the greatest name so far stepped on, or
  // "!" appended after a "Z" or to an empty name; never a name already present.
  std::string NextAutoName() {
    do {
      if (!GreatestName.empty() && GreatestName.back() != 'Z')
        GreatestName.back() =
            static_cast<char>(static_cast<unsigned char>(GreatestName.back()) + 1);
      else
        GreatestName += '!';
    } while (Contains(GreatestName));
    return GreatestName;
  }
  const std::string& GetGreatestName() const noexcept { return GreatestName; }

  // By position: removes that item (a position outside the list removes nothing). By name:
  // raises EElHashListError "Hash not found." for an absent name.
  virtual void Delete(const Variant& key) {
    const TKeySelection sel = SelectKey(key);
    if (sel.Kind == TKeySelection::ksPosition) {
      if (sel.Position >= 0 && sel.Position < GetCount()) List.Delete(sel.Position);
    } else if (sel.Kind == TKeySelection::ksName) {
      List.DeleteByName(sel.Name);
    }
  }
  virtual void Clear() { List.Clear(); }

  TElHashList<T>& GetList() noexcept { return List; }
  const TElHashList<T>& GetList() const noexcept { return List; }

 protected:
  TElHashList<T> List;
  std::string GreatestName;
};

// Plain values (the class registry keeps factories); Get of an absent key answers T{}.
template <class T>
class TPointerCollection : public TBaseCollection<T> {
 public:
  bool Add(std::string_view name, T data) {
    return this->InsertItem(std::move(data), false, name, -1) != nullptr;
  }
  T Get(const Variant& key) const {
    const T* data = this->GetItemData(key);
    return data ? *data : T{};
  }
  T At(int index) const {
    const T* data = this->DataAt(index);
    return data ? *data : T{};
  }
  T Find(std::string_view name) const {
    const T* data = this->DataNamed(name);
    return data ? *data : T{};
  }
};

// Owned objects, freed when deleted or cleared (and when refused).
template <class T>
class TObjectCollection : public TBaseCollection<std::unique_ptr<T>> {
 public:
  T* Add(std::string_view name, std::unique_ptr<T> object) {
    auto* slot = this->InsertItem(std::move(object), false, name, -1);
    return slot ? slot->get() : nullptr;
  }
  T* Get(const Variant& key) const {
    const auto* slot = this->GetItemData(key);
    return slot ? slot->get() : nullptr;
  }
  T* At(int index) const {
    const auto* slot = this->DataAt(index);
    return slot ? slot->get() : nullptr;
  }
  T* Find(std::string_view name) const {
    const auto* slot = this->DataNamed(name);
    return slot ? slot->get() : nullptr;
  }
};

// Counted interface references: the collection holds one reference per item.
template <class I = IUnknown>
class TInterfaceCollection : public TBaseCollection<Ref<I>> {
 public:
  ~TInterfaceCollection() override { Clear(); }

  // Answers the item, or null when the name was refused (no reference is kept then).
  Ref<I> Add(std::string_view name, Ref<I> item) {
    auto* slot = this->InsertItem(std::move(item), false, name, -1);
    return slot ? *slot : Ref<I>();
  }
  Ref<I> Insert(int index, std::string_view name, Ref<I> item) {
    auto* slot = this->InsertItem(std::move(item), false, name, index);
    return slot ? *slot : Ref<I>();
  }
  Ref<I> Get(const Variant& key) const {
    const auto* slot = this->GetItemData(key);
    return slot ? *slot : Ref<I>();
  }
  Ref<I> At(int index) const {
    const auto* slot = this->DataAt(index);
    return slot ? *slot : Ref<I>();
  }
  Ref<I> Find(std::string_view name) const {
    const auto* slot = this->DataNamed(name);
    return slot ? *slot : Ref<I>();
  }
  // Releases the items last to first.
  void Clear() override {
    while (this->GetCount() > 0) this->List.Delete(this->GetCount() - 1);
    this->List.Clear();
  }
};

// Named 8-bit strings; Get of an absent key answers "".
class TStringCollection : public TBaseCollection<std::string> {
 public:
  bool Add(std::string_view name, std::string value) {
    return InsertItem(std::move(value), false, name, -1) != nullptr;
  }
  std::string Get(const Variant& key) const {
    const std::string* value = GetItemData(key);
    return value ? *value : std::string();
  }
  std::string At(int index) const {
    const std::string* value = DataAt(index);
    return value ? *value : std::string();
  }
  std::string Find(std::string_view name) const {
    const std::string* value = DataNamed(name);
    return value ? *value : std::string();
  }
  // False when the name is absent.
  bool SetValue(std::string_view name, std::string value);
  bool GetItem(const Variant& key, std::string& name, std::string& value) const;
  bool TryGetValue(std::string_view name, std::string& value) const;
};

// Named variants; Get of an absent key answers an empty (unassigned) variant.
class TVariantCollection : public TBaseCollection<Variant> {
 public:
  bool Add(std::string_view name, Variant value) {
    return InsertItem(std::move(value), false, name, -1) != nullptr;
  }
  Variant Get(const Variant& key) const {
    const Variant* value = GetItemData(key);
    return value ? *value : Variant();
  }
  Variant At(int index) const {
    const Variant* value = DataAt(index);
    return value ? *value : Variant();
  }
  Variant Find(std::string_view name) const {
    const Variant* value = DataNamed(name);
    return value ? *value : Variant();
  }
  bool SetValue(std::string_view name, Variant value);
  bool GetItem(const Variant& key, std::string& name, Variant& value) const;
};

}  // namespace vc
