/*
 * Keeps the player profiles in a keyed collection and saves them as one store document. Loading
 * merges each stored profile into the one of its name through AddProfile, then selects the current
 * profile by name. Saving writes one section per profile in collection order, then the current
 * name. The current profile is held as a reference and is looked up again by name after a delete,
 * so it never outlives its entry.
 */
#include "engine/UserProfile.h"

#include "engine/Engine.h"

namespace vc {

bool IsUsableProfileName(const std::string& name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) > 32) return true;
  return false;
}

// --- TUserProfile ---

void TUserProfile::Initialize() {
  TNamedObject::Initialize();
  // The parameter list is created here, so GetParams returns the same list from then on.
  Params = Create<TParamCollection>();
}

void TUserProfile::LoadFromStorage(IHierStorage* storage) {
  SetName(storage->ReadValue("name", Variant()).AsString());
  if (const Ref<IHierStorage> params = storage->GetSection(TParamCollection::kTagName, 0))
    Params->LoadFromStorage(params.get());
  // The text is replaced only when the section is present, so a profile stored without it keeps
  // the text it had.
  if (storage->GetSectionCount("datastorage") > 0)
    DataStorage = storage->ReadSectionText("datastorage");
}

void TUserProfile::SaveToStorage(IHierStorage* storage) {
  storage->WriteValue("name", Name);
  Params->SaveToStorage(storage->AddSection(TParamCollection::kTagName).get());
  storage->WriteSectionText("datastorage", DataStorage);
}

// --- TUserProfileCollection ---

void TUserProfileCollection::Delete(const Variant& key) {
  TCollection::Delete(key);
  // Finding by name after the delete keeps the current profile when another one went, and leaves
  // null when it was the one deleted.
  if (CurrentProfile) CurrentProfile = Find(CurrentProfile->GetName());
}

void TUserProfileCollection::Clear() {
  TCollection::Clear();
  CurrentProfile = nullptr;
}

void TUserProfileCollection::SelectProfile(const std::string& name) {
  CurrentProfile = Find(name);
}

Ref<IUserProfile> TUserProfileCollection::AddProfile(const std::string& name) {
  if (!IsUsableProfileName(name)) return nullptr;
  // An existing profile is answered as it is, so loading merges into it instead of adding a second
  // entry with that name.
  if (Ref<IUserProfile> existing = Find(name)) return existing;
  Ref<TUserProfile> profile = Create<TUserProfile>();
  profile->SetName(name);
  Items.Add(name, Ref<IUnknown>(profile));
  return profile;
}

void TUserProfileCollection::LoadProfiles(IEngine& engine) {
  LoadFromFolder(engine.GetUserDataDir());
}

bool TUserProfileCollection::SaveProfiles(IEngine& engine) {
  return SaveToFolder(engine.GetUserDataDir());
}

TLoadResult TUserProfileCollection::LoadFromFolder(const std::string& userDataDir) {
  return LoadStoreObject(userDataDir, UsersFile, Key, *this);
}

bool TUserProfileCollection::SaveToFolder(const std::string& userDataDir) {
  return SaveStoreObject(userDataDir, UsersFile, Key, kTagName, *this);
}

void TUserProfileCollection::LoadFromStorage(IHierStorage* storage) {
  for (const Ref<IHierStorage>& section : ChildSections(storage, TUserProfile::kTagName)) {
    // A name already in memory finds that profile, so the stored section is loaded over it.
    const Ref<IUserProfile> profile = AddProfile(section->ReadValue("name", Variant()).AsString());
    if (const Ref<IPersistObject> persist = QueryInterface<IPersistObject>(profile))
      persist->LoadFromStorage(section.get());
  }
  // A stored name that matches no profile leaves no current profile.
  SelectProfile(storage->ReadValue("current_user_profile_name", Variant()).AsString());
}

void TUserProfileCollection::SaveToStorage(IHierStorage* storage) {
  for (int i = 0; i < GetCount(); ++i) {
    if (const Ref<IPersistObject> persist = QueryInterface<IPersistObject>(At(i)))
      persist->SaveToStorage(storage->AddSection(TUserProfile::kTagName).get());
  }
  // With no current profile the name is not written.
  if (CurrentProfile) storage->WriteValue("current_user_profile_name", CurrentProfile->GetName());
}

}  // namespace vc
