// Resources: named pieces of loaded data (images, fonts, font substitutes, sounds, music) that
// widgets ask for by name. Resource description files declare them; the engine keeps them in one
// collection keyed by name and releases them by group, the name under which the game loaded the
// declaring file.
//
// A resource is created by type name, read from its "resource" element, given its group, attached
// to its owner (the data is loaded then) and added, in that order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/XMLStorage.h"

namespace vc {

class IResource : public virtual INamedObject {
 public:
  // The group: the name the declaring description file was loaded under.
  virtual std::string GetFileName() const = 0;
  virtual void SetFileName(const std::string& resourceFileName) = 0;
};

// The engine's side of a resource.
class IResourceSlave : public virtual IResource {
 public:
  // Loads the data. The owner must stay alive until Detach; the resource keeps no count on it.
  virtual void Attach(IResourceOwner* owner) = 0;
  // Frees the data and forgets the owner.
  virtual void Detach() = 0;
};

// What resources ask of their owner beyond opening files: each other by name (font substitutes)
// and the audio library (sounds and music). The engine implements it beside IResourceOwner;
// resources find it by QueryInterface on the owner they were attached to.
class IResourceServices : public virtual IResourceOwner {
 public:
  virtual Ref<IResource> GetResource(const std::string& name) = 0;
  // Handles are 0 on any failure, a missing file included.
  virtual uint32_t LoadSample(const std::string& fileName, uint16_t maxPlaybacks) = 0;
  virtual void FreeSample(uint32_t handle) = 0;
  virtual uint32_t LoadMusic(const std::string& fileName) = 0;
  virtual void FreeMusic(uint32_t handle) = 0;
};

class IResourceCollection : public virtual ITypedCollection<IResource> {
 public:
  // Detaches and removes, last to first, the resources whose group equals resourceFileName
  // exactly (letter case counts); an empty name removes every resource.
  virtual void RemoveResources(const std::string& resourceFileName) = 0;
  // By name (letter case ignored) or by position; null when absent.
  virtual Ref<IResource> FindResource(const Variant& key) const = 0;
  // Adds under the resource's name; false, storing nothing, when the name is already present.
  virtual bool AddResource(const Ref<IResource>& resource) = 0;
};

// Base of every resource.
class TResource : public TNamedObject,
                  public virtual IResourceSlave,
                  public virtual IPersistObject {
 public:
  std::string GetFileName() const override { return ResourceFileName; }
  void SetFileName(const std::string& resourceFileName) override {
    ResourceFileName = resourceFileName;
  }
  // Overrides call the base first, then load their data.
  void Attach(IResourceOwner* owner) override { Owner = owner; }
  // Overrides free their data first, then call the base.
  void Detach() override { Owner = nullptr; }

  // Reads "name" (kept when absent) and "file".
  void LoadFromStorage(IHierStorage* storage) override;
  // Writes "name" and "file".
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return "resource"; }

  std::string ResourceFileName;
  // The data file's path, found through the owner's OpenStream.
  std::string FileName;
  IResourceOwner* Owner = nullptr;
};

class TResourceCollection : public TKeyedCollection<IResource>, public virtual IResourceCollection {
 public:
  void RemoveResources(const std::string& resourceFileName) override;
  Ref<IResource> FindResource(const Variant& key) const override { return FindItem(key); }
  bool AddResource(const Ref<IResource>& resource) override { return AddItem(resource); }
};

// A resource of the registered type typeName (a parameter list in braces after it is accepted and
// ignored), named name unless that is empty; null for an unregistered type or a class that is no
// resource.
Ref<IResourceSlave> CreateResourceByType(const std::string& typeName, const std::string& name);

// Loads the declarations of one parsed description file: the "resource" elements of its first
// "content" element, in document order, into `resources`, each attached to `owner` and given the
// group resourceFileName. In lm_Asynchronous mode runFrame runs once before each declaration, so
// a splash screen keeps moving. A declaration of an unknown type, or of a name already present,
// loads nothing (a refused duplicate is never attached). An error of a resource's loading ends
// the file and reaches the caller; the resources added before it stay.
void LoadResources(IHierStorage* storage, const std::string& resourceFileName, TLoadMode mode,
                   IResourceOwner* owner, IResourceCollection* resources,
                   const std::function<void()>& runFrame);

// The same for the XML text of a description file, already deciphered; a text that does not
// parse (an empty one included) loads nothing.
void LoadResourcesFromText(const std::string& text, const std::string& resourceFileName,
                           TLoadMode mode, IResourceOwner* owner, IResourceCollection* resources,
                           const std::function<void()>& runFrame);

}  // namespace vc
