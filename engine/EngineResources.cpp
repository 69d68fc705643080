/*
 * Reads and writes a resource's name and data file, creates resources by type name, loads a
 * description's declarations into the collection and removes them again by group. LoadResources
 * holds a reference to the collection while frames run between declarations. For each declaration
 * it creates, reads, groups, checks for a duplicate, attaches and adds, in that order.
 * RemoveResources walks the list backwards and checks the index and identity again, because a
 * Detach may change the list.
 */
#include "engine/EngineResources.h"

#include <utility>

#include "foundation/Errors.h"

namespace vc {

// The current name is the default, so a declaration without "name" keeps the name given at
// creation.
void TResource::LoadFromStorage(IHierStorage* storage) {
  Name = storage->ReadValue("name", Variant(Name)).AsStringDef(Name);
  FileName = storage->ReadValue("file", Variant("")).AsStringDef("");
}

void TResource::SaveToStorage(IHierStorage* storage) {
  storage->WriteValue("name", Variant(Name));
  storage->WriteValue("file", Variant(FileName));
}

// The walk runs from last to first, so a deletion never shifts an item not yet visited. Detach may
// run code that changes the list, so the index is checked again and the item compared before it is
// deleted. Items that are no resource are removed only when the name is empty.
void TResourceCollection::RemoveResources(const std::string& resourceFileName) {
  for (int i = Items.GetCount() - 1; i >= 0; --i) {
    if (i >= Items.GetCount()) continue;
    Ref<IUnknown> item = Items.At(i);
    Ref<IResource> resource = QueryInterface<IResource>(item);
    if (!resourceFileName.empty() && (!resource || resource->GetFileName() != resourceFileName))
      continue;
    if (Ref<IResourceSlave> slave = QueryInterface<IResourceSlave>(resource)) slave->Detach();
    if (i < Items.GetCount() && Items.At(i) == item) Items.Delete(Variant(i));
  }
}

Ref<IResourceSlave> CreateResourceByType(const std::string& typeName, const std::string& name) {
  Ref<IResourceSlave> resource = QueryInterface<IResourceSlave>(CreateObjectByType(typeName));
  if (resource && !name.empty()) resource->SetName(name);
  return resource;
}

void LoadResources(IHierStorage* storage, const std::string& resourceFileName, TLoadMode mode,
                   IResourceOwner* owner, IResourceCollection* resources,
                   const std::function<void()>& runFrame) {
  if (!storage || !resources) return;
  Ref<IHierStorage> content = storage->GetSection("content", 0);
  if (!content) return;
  // A frame may run code that drops the engine's last reference to the list.
  Ref<IResourceCollection> keep(resources);
  const int count = content->GetSectionCount("resource");
  for (int i = 0; i < count; ++i) {
    if (mode == lm_Asynchronous && runFrame) runFrame();
    Ref<IHierStorage> section = content->GetSection("resource", i);
    if (!section) continue;
    const std::string type = section->ReadValue("type", Variant("")).AsStringDef("");
    const std::string name = section->ReadValue("name", Variant("")).AsStringDef("");
    Ref<IResourceSlave> resource = CreateResourceByType(type, name);
    if (!resource) continue;
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(resource))
      persist->LoadFromStorage(section.get());
    resource->SetFileName(resourceFileName);
    // The list would refuse a second resource of a name; finding it first keeps the refused one
    // from loading data it would only free again.
    if (resources->Contains(resource->GetName())) continue;
    // A failing Attach is followed by Detach so the partly loaded data is freed. The error is then
    // raised again, which ends this file; the resources added before it stay.
    try {
      resource->Attach(owner);
    } catch (...) {
      resource->Detach();
      throw;
    }
    // A resource is added only after Attach succeeded, so the list never holds a resource whose
    // data failed to load.
    resources->AddResource(resource);
  }
}

// A text that does not parse is reported once per group. An empty text loads nothing and is not
// reported.
void LoadResourcesFromText(const std::string& text, const std::string& resourceFileName,
                           TLoadMode mode, IResourceOwner* owner, IResourceCollection* resources,
                           const std::function<void()>& runFrame) {
  Ref<IHierStorage> storage = LoadStorageFromString(text);
  if (storage)
    LoadResources(storage.get(), resourceFileName, mode, owner, resources, runFrame);
  else if (!text.empty())
    ReportProblemOnce(
        "resources " + resourceFileName,
        "damaged resource file \"" + DisplayPath(resourceFileName) + "\" does not parse");
}

}  // namespace vc
