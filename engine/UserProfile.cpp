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
  Params = Create<TParamCollection>();
}

void TUserProfile::LoadFromStorage(const Ref<IXmlNode>& element) {
  SetName(element->GetAttr("name"));
  if (const Ref<IXmlNode> params = FirstChildElement(element, TParamCollection::kTagName))
    Params->LoadFromXml(*params);
  if (const Ref<IXmlNode> data = FirstChildElement(element, "datastorage"))
    DataStorage = data->GetText();
}

void TUserProfile::SaveToStorage(const Ref<IXmlNode>& element) const {
  element->SetAttr("name", Name);
  Params->SaveToXml(*element->AppendElement(TParamCollection::kTagName));
  element->AppendElement("datastorage")->SetText(DataStorage);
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

void TUserProfileCollection::LoadProfiles(IEngine& engine) {
  LoadFromFolder(engine.GetUserDataDir());
}

bool TUserProfileCollection::SaveProfiles(IEngine& engine) {
  return SaveToFolder(engine.GetUserDataDir());
}

TLoadResult TUserProfileCollection::LoadFromFolder(const std::string& userDataDir) {
  Ref<IXmlDocument> document;
  const TLoadResult result = LoadStoreDocument(PathInFolder(userDataDir, UsersFile), Key, document);
  if (document) LoadFromStorage(document->GetDocumentElement());
  return result;
}

bool TUserProfileCollection::SaveToFolder(const std::string& userDataDir) const {
  const Ref<IXmlDocument> document = CreateXmlDocument(kTagName);
  SaveToStorage(document->GetDocumentElement());
  return SaveStoreDocument(PathInFolder(userDataDir, UsersFile), Key, document);
}

void TUserProfileCollection::LoadFromStorage(const Ref<IXmlNode>& root) {
  for (const Ref<IXmlNode>& element : ChildElements(root, TUserProfile::kTagName)) {
    const Ref<IUserProfile> profile = AddProfile(element->GetAttr("name"));
    if (auto* known = dynamic_cast<TUserProfile*>(profile.get())) known->LoadFromStorage(element);
  }
  SelectProfile(root->GetAttr("current_user_profile_name"));
}

void TUserProfileCollection::SaveToStorage(const Ref<IXmlNode>& root) const {
  for (int i = 0; i < GetCount(); ++i) {
    const Ref<IUserProfile> profile = FindProfile(Variant(i));
    if (auto* known = dynamic_cast<TUserProfile*>(profile.get()))
      known->SaveToStorage(root->AppendElement(TUserProfile::kTagName));
  }
  if (CurrentProfile) root->SetAttr("current_user_profile_name", CurrentProfile->GetName());
}

}  // namespace vc
