#include "engine/UserProfile.h"

namespace vc {

bool IsUsableProfileName(const std::string& name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) > 32) return true;
  return false;
}

// --- TUserProfile ---

void TUserProfile::Initialize() {
  TNamedObject::Initialize();
  Params = Create<TParamCollection>();
}

// --- TUserProfileCollection ---

void TUserProfileCollection::Delete(const Variant& key) {
  TCollection::Delete(key);
  if (CurrentProfile) CurrentProfile = FindProfile(Variant(CurrentProfile->GetName()));
}

void TUserProfileCollection::Clear() {
  TCollection::Clear();
  CurrentProfile = nullptr;
}

Ref<IUserProfile> TUserProfileCollection::FindProfile(const Variant& key) const {
  return QueryInterface<IUserProfile>(Items.Get(key));
}

void TUserProfileCollection::SelectProfile(const std::string& name) {
  CurrentProfile = FindProfile(Variant(name));
}

Ref<IUserProfile> TUserProfileCollection::AddProfile(const std::string& name) {
  if (!IsUsableProfileName(name)) return nullptr;
  if (Ref<IUserProfile> existing = FindProfile(Variant(name))) return existing;
  Ref<TUserProfile> profile = Create<TUserProfile>();
  profile->SetName(name);
  Items.Add(name, Ref<IUnknown>(profile));
  return profile;
}

}  // namespace vc
