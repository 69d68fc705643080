// Property objects and the engine's collection base.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GeneralClasses.h"
#include "foundation/TMYCollection.h"
#include "foundation/Variants.h"

namespace vc {

class IPropertyObject : public virtual INamedObject {
 public:
  // Answers whether the write took.
  virtual bool SetProperty(const std::string& name, const Variant& value) = 0;
  virtual Variant GetProperty(const std::string& name) = 0;
};

// How a property write ended: it took, or why it changed nothing.
enum class TPropertyWrite {
  pwTaken,
  pwUnknownName,
  pwWrongCase,  // a name of the class in other letter case: names are compared exactly
  pwReadOnly,
  pwNotConverted,  // the setter's conversion of the value threw
};

// Where a write that did not take is told, as a place ("property \"Name\" of TClass") and a
// message; the engine points it at its error report while it runs, which tells each place once.
// Without one nothing is told: a write that fails still changes nothing.
using TPropertyWriteReport =
    std::function<void(const std::string& place, const std::string& message)>;
void SetPropertyWriteReport(TPropertyWriteReport report);
// Tells the same report of a value in the data that does not take without a write: an attribute
// that no loader reads.
void ReportDataNotTaken(const std::string& place, const std::string& message);

class TPropertyObject;

// One named property of class T as its table lists it: how it reads and how it is written.
// Either may be null (a name that only reads, or only writes). A setter converts the value
// before it changes anything, so that a value that does not convert (the conversion throws)
// leaves the object as it was.
template <class T>
struct TProperty {
  std::string_view Name;
  Variant (*Get)(T& object) = nullptr;
  void (*Set)(T& object, const Variant& value) = nullptr;
};

// The named properties of one class: its own entries over a copy of its base class's table, so
// that one lookup answers every name. An own getter or setter replaces the base's of the same
// name; one the entry leaves null stays the base's. Built once per class (a function-local
// static), looked up by a hash of the name.
class TPropertyTable {
 public:
  using TErased = void (*)();
  struct TSlot {
    std::string_view Name;
    TErased Get = nullptr;
    Variant (*CallGet)(TErased, TPropertyObject&) = nullptr;
    TErased Set = nullptr;
    void (*CallSet)(TErased, TPropertyObject&, const Variant&) = nullptr;
  };

  TPropertyTable() = default;
  // Entry names are string literals: the table keeps views of them.
  template <class T>
  TPropertyTable(const TPropertyTable& base, std::initializer_list<TProperty<T>> entries);

  // Null for a name no class of the chain lists.
  const TSlot* Find(std::string_view name) const noexcept;
  // The listed name that equals `name` but for letter case; empty when none does.
  std::string_view FindOtherCase(std::string_view name) const noexcept;

 private:
  void Put(const TSlot& slot);
  void BuildIndex();

  std::vector<TSlot> Slots;
  // Open addressing over Slots: position + 1, 0 for an empty cell; a power of two long.
  std::vector<uint16_t> Index;
};

// Widgets, sounds and music answer properties by name from their class's table: a class lists
// its entries in ClassProperties() and answers it from GetPropertyTable().
class TPropertyObject : public TNamedObject, public virtual IPropertyObject {
 public:
  bool SetProperty(const std::string& name, const Variant& value) final {
    return SetPropertyValue(name, value) == TPropertyWrite::pwTaken;
  }
  Variant GetProperty(const std::string& name) final { return GetPropertyValue(name); }

  // Null for a name without a getter; a name without a setter, or a value whose conversion
  // throws, changes nothing and is told to the property write report.
  Variant GetPropertyValue(const std::string& name);
  TPropertyWrite SetPropertyValue(const std::string& name, const Variant& value);

  // The base lists no property.
  static const TPropertyTable& ClassProperties();
  virtual const TPropertyTable& GetPropertyTable() const { return ClassProperties(); }
};

template <class T>
TPropertyTable::TPropertyTable(const TPropertyTable& base,
                               std::initializer_list<TProperty<T>> entries)
    : Slots(base.Slots) {
  for (const TProperty<T>& entry : entries) {
    TSlot slot{entry.Name};
    if (entry.Get) {
      slot.Get = reinterpret_cast<TErased>(entry.Get);
      slot.CallGet = [](TErased get, TPropertyObject& object) {
        return reinterpret_cast<Variant (*)(T&)>(get)(static_cast<T&>(object));
      };
    }
    if (entry.Set) {
      slot.Set = reinterpret_cast<TErased>(entry.Set);
      slot.CallSet = [](TErased set, TPropertyObject& object, const Variant& value) {
        reinterpret_cast<void (*)(T&, const Variant&)>(set)(static_cast<T&>(object), value);
      };
    }
    Put(slot);
  }
  BuildIndex();
}

class ICollection : public virtual IUnknown {
 public:
  virtual int GetCount() const = 0;
  // An integer key deletes by position, a string key by name (an absent name raises
  // EElHashListError "Hash not found."); other keys delete nothing.
  virtual void Delete(const Variant& key) = 0;
  virtual int IndexOf(const std::string& name) const = 0;
  virtual bool Contains(const std::string& name) const = 0;
  virtual void Clear() = 0;
};

// The typed lookups of a collection of I for C++ callers; the variant key stays for data.
template <class I>
class ITypedCollection : public virtual ICollection {
 public:
  // Null outside the list.
  virtual Ref<I> At(int index) const = 0;
  // Letter case ignored; null when absent.
  virtual Ref<I> Find(std::string_view name) const = 0;
};

// Base of the engine's collections of interfaces; derived collections add typed Get/Add.
class TCollection : public TAbstractObject, public virtual ICollection {
 public:
  int GetCount() const override { return Items.GetCount(); }
  void Delete(const Variant& key) override { Items.Delete(key); }
  int IndexOf(const std::string& name) const override { return Items.IndexOf(name); }
  bool Contains(const std::string& name) const override { return Items.Contains(name); }
  void Clear() override { Items.Clear(); }

 protected:
  TInterfaceCollection<IUnknown> Items;
};

// A collection of interfaces I, each kept under its own name: the typed find and add behind the
// named operations of the engine's collections.
template <class I>
class TKeyedCollection : public TCollection, public virtual ITypedCollection<I> {
 public:
  // By position or name; null when absent or when the item is no I.
  Ref<I> FindItem(const Variant& key) const { return QueryInterface<I>(Items.Get(key)); }
  Ref<I> At(int index) const override { return QueryInterface<I>(Items.At(index)); }
  Ref<I> Find(std::string_view name) const override { return QueryInterface<I>(Items.Find(name)); }
  // False for null and for a name already present (nothing is stored then).
  bool AddItem(const Ref<I>& item) {
    return item && Items.Add(item->GetName(), Ref<IUnknown>(item)) != nullptr;
  }
};

}  // namespace vc
