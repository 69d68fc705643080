// Property objects and the engine's collection base.
#pragma once

#include <string>

#include "foundation/GeneralClasses.h"
#include "foundation/TMYCollection.h"
#include "foundation/Variants.h"

namespace vc {

class IPropertyObject : public virtual INamedObject {
 public:
  virtual void SetProperty(const std::string& name, const Variant& value) = 0;
  virtual Variant GetProperty(const std::string& name) = 0;
};

// Widgets, sounds and music override the two value operations to expose properties by name.
class TPropertyObject : public TNamedObject, public virtual IPropertyObject {
 public:
  void SetProperty(const std::string& name, const Variant& value) final {
    SetPropertyValue(name, value);
  }
  Variant GetProperty(const std::string& name) final { return GetPropertyValue(name); }

  // The base answers Null and ignores values.
  virtual Variant GetPropertyValue(const std::string& name);
  virtual void SetPropertyValue(const std::string& name, const Variant& value);
};

class ICollection : public virtual IUnknown {
 public:
  virtual int GetCount() const = 0;
  // An integer key (type 2, 3 or 17) deletes by position, a string key by name (an absent name
  // raises EElHashListError "Hash not found."); other keys delete nothing.
  virtual void Delete(const Variant& key) = 0;
  virtual int IndexOf(const std::string& name) const = 0;
  virtual bool Contains(const std::string& name) const = 0;
  virtual void Clear() = 0;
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

}  // namespace vc
