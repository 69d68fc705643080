// Player profiles: one per player, each a name, a parameter list (play mode, level reached ...)
// and a free data text; all of them, and which one is current, are saved enciphered in
// "users.dat".
#pragma once

#include <string>

#include "engine/ProductConstants.h"
#include "engine/SaveFile.h"
#include "foundation/EngineGeneralClasses.h"
#include "foundation/Params.h"
#include "foundation/XMLStorage.h"

namespace vc {

class IEngine;

class IUserProfile : public virtual INamedObject {
 public:
  // The same list every time; changes to it are saved with the next save.
  virtual Ref<IParamCollection> GetParams() const = 0;
  virtual std::string GetDataStorage() const = 0;
  virtual void SetDataStorage(const std::string& text) = 0;
};

class IUserProfileCollection : public virtual ITypedCollection<IUserProfile> {
 public:
  // By name (any letter case) or by position; null when none.
  virtual Ref<IUserProfile> FindProfile(const Variant& key) const = 0;
  virtual Ref<IUserProfile> GetCurrentProfile() const = 0;
  // A name that matches no profile leaves no current profile.
  virtual void SelectProfile(const std::string& name) = 0;
  // The existing profile of that name, unchanged, or a new one appended. A name made only of
  // blanks (or empty) names no player: null, nothing added.
  virtual Ref<IUserProfile> AddProfile(const std::string& name) = 0;
  // Merges the profiles of "users.dat" in the user data folder into those in memory and selects
  // the current one named there.
  virtual void LoadProfiles(IEngine& engine) = 0;
  // False after a failed write (reported on standard error); the profiles stay as they are.
  virtual bool SaveProfiles(IEngine& engine) = 0;
};

class TUserProfile : public TNamedObject,
                     public virtual IUserProfile,
                     public virtual IPersistObject {
 public:
  void Initialize() override;
  Ref<IParamCollection> GetParams() const override { return Params; }
  std::string GetDataStorage() const override { return DataStorage; }
  void SetDataStorage(const std::string& text) override { DataStorage = text; }

  // Name, then the first "params" (merged into the list) and the first "datastorage" text.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return kTagName; }

  static constexpr const char* kTagName = "userprofile";

  Ref<TParamCollection> Params;
  std::string DataStorage;
};

class TUserProfileCollection : public TKeyedCollection<IUserProfile>,
                               public virtual IUserProfileCollection,
                               public virtual IPersistObject {
 public:
  // Afterwards the current profile is found again by its name, so deleting it leaves none.
  void Delete(const Variant& key) override;
  void Clear() override;
  Ref<IUserProfile> FindProfile(const Variant& key) const override { return FindItem(key); }
  Ref<IUserProfile> GetCurrentProfile() const override { return CurrentProfile; }
  void SelectProfile(const std::string& name) override;
  Ref<IUserProfile> AddProfile(const std::string& name) override;
  void LoadProfiles(IEngine& engine) override;
  bool SaveProfiles(IEngine& engine) override;

  TLoadResult LoadFromFolder(const std::string& userDataDir);
  bool SaveToFolder(const std::string& userDataDir);
  // Merges each "userprofile" into the profile of its name (a blank name is skipped), then
  // selects the profile named by "current_user_profile_name".
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;
  std::string GetTagName() const override { return kTagName; }

  static constexpr const char* kTagName = "userprofiles";

  Ref<IUserProfile> CurrentProfile;
  std::string Key = UsersKey;
};

// Whether the name holds anything but blanks (bytes 0 to 32).
bool IsUsableProfileName(const std::string& name);

}  // namespace vc
