// The game object built from the game description: the special screen names, the resource
// files, every game screen, the game parameters, the cursors, the stack of shown screens and
// the player-data stores. The engine drives it through IGame; its screens reach it through
// IGameScreenOwner; cursor widgets use it as their parent.
//
// Ownership runs down only: the game holds its screens, resource files and cursors; they reach
// it through plain pointers that Finalize clears.
#pragma once

#include <cstdint>
#include <string>

#include "engine/HighScores.h"
#include "engine/LevelRecords.h"
#include "engine/UserProfile.h"
#include "foundation/XMLStorage.h"
#include "widgets/GameScreen.h"
#include "widgets/WidgetInterfaces.h"

namespace vc {

// One resource description file of the game. Its name is the group under which the engine
// keeps the resources loaded from it, so they can be released by that name.
class IResourceFile : public virtual INamedObject {
 public:
  virtual std::string GetFileName() const = 0;
  virtual void SetFileName(const std::string& fileName) = 0;
  // True: loaded on the first frame; false: while the game starts.
  virtual bool GetAsynch() const = 0;
  virtual void SetAsynch(bool asynch) = 0;
};

class IResourceFileCollection : public virtual ITypedCollection<IResourceFile> {
 public:
  virtual Ref<IResourceFile> FindResourceFile(const Variant& key) const = 0;
  // Appends under the entry's own name; null and names present add nothing.
  virtual void AddResourceFile(const Ref<IResourceFile>& file) = 0;
};

class TResourceFile : public TNamedObject, public virtual IResourceFile {
 public:
  std::string GetFileName() const override { return FileName; }
  void SetFileName(const std::string& fileName) override { FileName = fileName; }
  bool GetAsynch() const override { return Asynch; }
  void SetAsynch(bool asynch) override { Asynch = asynch; }

  std::string FileName;
  bool Asynch = false;
};

class TResourceFileCollection : public TKeyedCollection<IResourceFile>,
                                public virtual IResourceFileCollection {
 public:
  Ref<IResourceFile> FindResourceFile(const Variant& key) const override { return FindItem(key); }
  void AddResourceFile(const Ref<IResourceFile>& file) override { AddItem(file); }
};

// The level-record tables the game keeps.
inline const std::string LevelRecordsDefinition = "\\level_record_table={name=levels}";

class TGame : public TNamedObject,
              public virtual IGame,
              public virtual IPersistObject,
              public virtual IGameScreenOwner,
              public virtual IWidgetOwner {
 public:
  void Initialize() override;
  ~TGame() override;

  // IGame
  // Stores, cursors, options into the params and the params into the engine, the synchronous
  // resource files, every screen's owner, then the splash screen.
  void Initialize(IEngine* engine) override;
  // Unlinks and releases what the game holds; safe on a half-started game and a second time.
  void Finalize() override;
  // The shown screens, the first frame's loading, the cursor. Failures skip their step.
  void Update(uint32_t deltaMs) override;
  // The shown screens that no single screen above covers, bottom up; the cursor last.
  void Render(ISurface* surface) override;
  // To the top screen only.
  bool MouseEvent(int kind, int x, int y, uint32_t buttons) override;
  // To the top screen; then Ctrl-F toggles "ShowFPS" and Ctrl-M "FullScreenMode".
  bool KeyEvent(int kind, uint32_t key, uint32_t shift) override;
  void SetActive(bool active) override;
  // Shows the close-query screen and answers false when there is one to show.
  bool CloseQuery() override;

  // IPersistObject: the game description.
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage*) override {}
  std::string GetTagName() const override { return "Game"; }

  // IGameScreenOwner
  // Sets the param, stores it when it is a stored option, and applies the engine setting.
  void SetOption(const std::string& name, const std::string& value) override;
  // Sets the param and the engine setting of that name, without storing or applying.
  void SetParamValue(const std::string& name, const Variant& value) override;
  Variant GetParamValue(const std::string& name) override;
  IEngine* GetEngine() override { return Engine; }
  IGame* GetGame() override { return this; }
  // False for a name no screen has or one already shown.
  bool ShowGameScreen(const std::string& name, IParamCollection* params) override;
  // False unless the screen is the top one (names compared exactly).
  bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* result) override;
  Ref<IHighScores> GetHighScores() override { return HighScores; }
  Ref<IUserProfileCollection> GetUserProfiles() override { return UserProfiles; }
  Ref<ILevelRecords> GetLevelRecords() override { return LevelRecords; }
  Ref<ICursorCollection> GetCursors() override { return Cursors; }
  // Closes the splash screen when shown, then shows the main screen.
  void ShowMainScreen() override;

  // IWidgetOwner, for cursor widgets
  IWindow* GetWindow() override { return nullptr; }
  IEventHandler* GetEventHandler() override { return nullptr; }
  TPoint OwnerScreenToClient(int32_t x, int32_t y) override { return TPoint{x, y}; }
  Ref<IWidget> CreateWidgetFromFactory(const std::string&, IParamCollection*) override {
    return nullptr;
  }

  static bool IsStoredOption(const std::string& name);

  std::string SplashScreenName;
  std::string CloseQueryScreenName;
  std::string MainScreenName;
  Ref<IHighScores> HighScores;
  Ref<IParamCollection> Params;
  Ref<IGSCollection> ShownScreens;
  Ref<IGSCollection> GameScreens;
  Ref<IResourceFileCollection> ResourceFiles;
  IEngine* Engine = nullptr;
  bool LoadPending = true;
  Ref<IUserProfileCollection> UserProfiles;
  Ref<ILevelRecords> LevelRecords;
  Ref<ICursorCollection> Cursors;

 protected:
  virtual void LoadAsynchResources();
  virtual void SyncStoredOptions();
  virtual void ApplyParamsToEngine();

  // Whether the engine setting changed to value; false when the engine has no such setting.
  bool UpdateEngineSetting(const std::string& name, const Variant& value);
  bool LoadStoredOption(const std::string& name);
  bool SaveStoredOption(const std::string& name);

 private:
  Ref<IGameScreenSlave> TopScreen() const;
  bool IsShown(const std::string& name) const;
  // Re-shows the splash screen with "LoadComplete" once it is on top.
  void DeliverLoadComplete();
  void ReleaseAll();
  // With every resource file loaded: tells each sound of the screens and cursors that names no
  // sound resource, while the data is checked.
  void ReportSoundsWithoutResource();

  // Loading finished while another screen stood over the splash screen.
  bool LoadCompletePending = false;
  bool Finalized = false;
};

}  // namespace vc
