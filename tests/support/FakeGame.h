// Stand-ins for the game and for the screen that owns a window, for the tests of what lives in a
// window (controls, the board, the level managers). Every call does nothing and answers empty;
// GetEngine answers Engine and GetParamValue reads Options. A test derives and overrides the calls
// it watches, or sets OnEvent to see the window's events.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/HighScores.h"
#include "engine/LevelRecords.h"
#include "engine/UserProfile.h"
#include "widgets/WidgetInterfaces.h"

namespace vc::test {

// " name=value" for each parameter, in order: how the stand-ins log a screen's parameters.
inline std::string ParamText(IParamCollection* params) {
  std::string text;
  for (int i = 0; params && i < params->GetCount(); ++i) {
    Ref<IParam> p = params->GetParam(Variant(i));
    text += " " + p->GetName() + "=" + p->GetValue().AsStringDef("?");
  }
  return text;
}

class TGameStandIn : public TAbstractObject, public virtual IGame, public virtual IGameScreenOwner {
 public:
  void Initialize(IEngine*) override {}
  void Finalize() override {}
  void Update(uint32_t) override {}
  void Render(ISurface*) override {}
  bool MouseEvent(int, int, int, uint32_t) override { return false; }
  bool KeyEvent(int, uint32_t, uint32_t) override { return false; }
  void SetActive(bool) override {}
  bool CloseQuery() override { return true; }
  void SetOption(const std::string&, const std::string&) override {}
  void SetParamValue(const std::string&, const Variant&) override {}
  Variant GetParamValue(const std::string& name) override {
    auto it = Options.find(name);
    return it == Options.end() ? Variant() : Variant(it->second);
  }
  IEngine* GetEngine() override { return Engine; }
  IGame* GetGame() override { return this; }
  bool ShowGameScreen(const std::string&, IParamCollection*) override { return false; }
  bool CloseGameScreen(IGameScreenSlave*, IParamCollection*) override { return false; }
  Ref<IHighScores> GetHighScores() override { return nullptr; }
  Ref<IUserProfileCollection> GetUserProfiles() override { return nullptr; }
  Ref<ILevelRecords> GetLevelRecords() override { return nullptr; }
  Ref<ICursorCollection> GetCursors() override { return nullptr; }
  void ShowMainScreen() override {}

  IEngine* Engine = nullptr;
  std::map<std::string, std::string> Options;
};

class TScreenStandIn : public TAbstractObject,
                       public virtual IWindowOwner,
                       public virtual IEventHandler {
 public:
  IEngine* GetEngine() override { return Engine; }
  IGame* GetGame() override { return Game; }
  IEventHandler* GetEventHandler() override { return this; }
  void HandleEvent(IWidget* sender, int32_t code, int32_t param) override {
    if (OnEvent) OnEvent(sender, code, param);
  }

  IEngine* Engine = nullptr;
  IGame* Game = nullptr;
  std::function<void(IWidget* sender, int32_t code, int32_t param)> OnEvent;
};

}  // namespace vc::test
