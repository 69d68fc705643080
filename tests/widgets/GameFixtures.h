// Shared helpers of the game and game-screen tests: an engine stand-in with settings that
// records what the game asks of it, a screen and a widget that log what reaches them, and a
// fixture that builds a game from a description given as text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/EngineRegistry.h"
#include "engine/EngineSounds.h"
#include "engine/GlobalOptions.h"
#include "foundation/XMLStorage.h"
#include "tests/support/TempFolder.h"
#include "widgets/Game.h"
#include "widgets/GameScreen.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WidgetRegistry.h"

namespace vc::gametest {

// Points at the running fixture's log between SetUp and TearDown and is null otherwise, so lines
// noted outside a GameFixture test, such as in GameEngineTest, are dropped.
inline std::vector<std::string>* gLog = nullptr;
// Every fake and probe reports through this one function, so a test's expectations are a plain
// sequence of strings in the order the calls happened.
inline void Note(const std::string& line) {
  if (gLog) gLog->push_back(line);
}

// Settings as the engine keeps them: unknown names answer an empty variant.
class TGameFakeEngine : public TAbstractObject, public virtual IEngine {
 public:
  // Both directories are the fixture's temp folder with a trailing slash, so file names can be
  // appended with no separator.
  std::string GetResourceDir() override { return Dir + "/"; }
  std::string GetUserDataDir() override { return Dir + "/"; }
  void SetSetting(const std::string& name, const Variant& value) override {
    // Logs before storing, and a value with no string form shows as "?"; tests compare lines such
    // as "SetSetting ShowFPS=yes".
    Note("SetSetting " + name + "=" + value.AsStringDef("?"));
    Settings[name] = value;
  }
  Variant GetSetting(const std::string& name) override {
    // Uses find rather than the index operator so a read never inserts a name; tests check
    // Settings.count to see what was actually written.
    auto it = Settings.find(name);
    return it == Settings.end() ? Variant() : it->second;
  }
  bool ApplySettings() override {
    // Always succeeds; tests only look for the logged call, which follows a changed setting.
    Note("ApplySettings");
    return true;
  }
  std::string LoadTextFile(const std::string&, const std::string&) override { return {}; }
  void LoadResources(IHierStorage*, const std::string&, TLoadMode) override {}
  void LoadResourceFile(const std::string& file, const std::string& group,
                        TLoadMode mode) override {
    // The line names the mode, then the group, then the file, e.g. "LoadAsynch music
    // data/music.xml"; OnLoad runs after logging, so a throwing OnLoad still leaves its load line
    // in the log.
    Note(std::string(mode == lm_Synchronous ? "LoadSynch " : "LoadAsynch ") + group + " " + file);
    if (OnLoad) OnLoad(group);
  }
  void ReleaseResources(const std::string& group) override { Note("Release " + group); }
  Ref<IResource> GetResource(const std::string&) override { return nullptr; }
  TPoint GetMousePos() override { return Mouse; }
  void SetMousePos(int32_t, int32_t) override {}
  void HideCursor() override { Note("HideCursor"); }
  void ShowCursor() override {}
  void PlayMusic(IMusic* music) override { Note("PlayMusic " + music->GetName()); }
  void StopMusic(IMusic* music) override { Note("StopMusic " + music->GetName()); }
  // Every sound gets the same handle, 1.
  uint32_t PlaySound(ISound* sound) override {
    Note("PlaySound " + sound->GetName());
    return 1;
  }
  void StopSound(ISound*) override {}
  void Terminate() override { Note("Terminate"); }
  void OpenHomePage(const std::string&) override {}
  // Returns a new surface on each call.
  Ref<ISurface> CreateSurface() override { return Create<TSurface>(); }
  // Errors that frames swallow land in the log, once per place.
  void ReportError(const std::string& place, const std::string& message) override {
    // The sink is installed on the first report only, so all swallowed errors go to the log
    // through Note.
    if (!Errors.Sink) Errors.Sink = [](const std::string& line) { Note(line); };
    Errors.Report(place, message);
  }
  TRandomGenerator& GetRandom() override { return Generator; }

  std::string Dir;
  TErrorReport Errors;
  // Defaults are strings, so tests read them back with AsString; a test overwrites an entry before
  // each case that depends on it.
  std::map<std::string, Variant> Settings{{"ScreenWidth", Variant("640")},
                                          {"FullScreenMode", Variant("no")},
                                          {"SoundVolume", Variant("70")},
                                          {"MusicVolume", Variant("30")},
                                          {"ShowFPS", Variant("no")}};
  // Returned by GetMousePos; SetMousePos ignores its arguments, so only a test moves the mouse.
  TPoint Mouse;
  // Runs inside each resource-file load (the real engine runs frames there).
  std::function<void(const std::string&)> OnLoad;
  // A fixed seed makes random draws repeat from run to run.
  TRandomGenerator Generator{12345};
};

// "name: what" for every shown-period call; hooks let a test act inside them.
class TProbeScreen : public TGameScreen {
 public:
  // Static so a test can set them before any screen exists; SetUp and TearDown both reset them to
  // null so one test's hook cannot reach the next.
  static inline std::function<void(TProbeScreen&, IParamCollection*)> ShowHook;
  static inline std::function<void(TProbeScreen&, IWidget*, int32_t)> EventHook;

  void Activate() override {
    // The base runs first, so the line is logged after the screen's state has changed.
    TGameScreen::Activate();
    Note(Name + ": Activate");
  }
  void Deactivate() override {
    TGameScreen::Deactivate();
    Note(Name + ": Deactivate");
  }
  void Draw(ISurface* surface) override {
    // Logged before the base draws, so a screen's line comes before its widgets' draw lines.
    Note(Name + ": Draw");
    TGameScreen::Draw(surface);
  }
  void SetAppActive(bool active) override { Note(Name + (active ? ": AppActive" : ": AppIdle")); }

  // "button" while the screen's own widget was found at link time, empty after ReleaseLinks; tests
  // read it to learn the order of linking.
  std::string Kept;  // what OnSetOwner found

 protected:
  void OnSetOwner() override {
    // Looks for the "<name>.button" widget that ScreenXml puts in every window, so a non-empty
    // result proves the window was already attached when the owner was set.
    Kept = FindWidget(Name + ".button") ? "button" : "";
    Note(Name + ": SetOwner " + Kept);
  }
  void OnReleaseLinks() override {
    // Records whether the owner is still set while the hook runs, which shows whether it runs
    // before or after the base drops the links.
    Note(Name + ": ReleaseLinks (game " + (GetOwner() ? "linked" : "gone") + ")");
    Kept.clear();
  }
  void OnShow(IParamCollection* params) override {
    std::string text;
    // A null params skips the loop and logs " nil"; otherwise each item is read by position, so
    // one param user_name=Ann gives "GS_Dialog: Show user_name=Ann".
    for (int i = 0; params && i < params->GetCount(); ++i) {
      Ref<IParam> p = params->GetParam(Variant(i));
      text += " " + p->GetName() + "=" + p->GetValue().AsStringDef("?");
    }
    // The "(inactive!)" suffix marks a Show that ran while the screen was inactive; no expected
    // log contains it.
    Note(Name + ": Show" + (params ? text : " nil") + (IsActive() ? "" : " (inactive!)"));
    // The hook runs after the Show line, so anything it causes is logged after it.
    if (ShowHook) ShowHook(*this, params);
  }
  // "(active!)" likewise marks a Hide that ran while the screen was still active.
  void OnHide() override { Note(Name + ": Hide" + (IsActive() ? " (active!)" : "")); }
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t) override {
    Note(Name + ": Event " + sender->GetName() + " " + std::to_string(code));
    if (EventHook) EventHook(*this, sender, code);
  }
  bool OnKeyEvent(int32_t kind, uint32_t key, uint32_t) override {
    Note(Name + ": Key " + std::to_string(kind) + " " + std::to_string(key));
    // Every key is logged, but only key code 27 is reported as handled.
    return key == 27;
  }
  void OnChildScreenClosed(const std::string& screen, IParamCollection* result) override {
    // A null result leaves button null and drops the " Button=" part; with Button=button_yes the
    // line ends "Closed GS_Dialog Button=button_yes".
    Ref<IParam> button = result ? result->GetParam(Variant("Button")) : nullptr;
    Note(Name + ": Closed " + screen + (button ? " Button=" + button->GetValue().AsString() : ""));
  }
};

// A widget that logs updates, draws and input; stops the mouse and takes the focus.
class TGameProbeWidget : public TSingleWidget {
 public:
  void Update(int32_t dt) override {
    TSingleWidget::Update(dt);
    Note(Name + " update " + std::to_string(dt));
  }
  // Draws nothing and logs the coordinates it receives, e.g. "draw 100,100" for a widget in a
  // window placed at 100,100.
  void Draw(ISurface*, int32_t x, int32_t y) override {
    Note(Name + " draw " + std::to_string(x) + "," + std::to_string(y));
  }
  // A mouse stop and a tab stop, so the widget catches clicks over its area and takes the focus
  // when its screen is shown.
  bool GetMouseStop() const override { return true; }
  bool GetTabStop() const override { return true; }
  bool HandleMouse(int32_t kind, int32_t x, int32_t y, uint32_t) override {
    Note(Name + " mouse " + std::to_string(kind) + " " + std::to_string(x) + "," +
         std::to_string(y));
    // The click is forwarded as event code 1, with this widget as sender, to the parent's handler
    // if there is one; that is how a click reaches a screen's OnHandleEvent.
    if (Ref<IEventHandler> handler = GetParent() ? GetParent()->GetEventHandler() : nullptr)
      handler->HandleEvent(this, 1, 0);
    return true;
  }
  bool HandleKey(int32_t kind, uint32_t key, uint32_t) override {
    Note(Name + " key " + std::to_string(kind) + " " + std::to_string(key));
    // Only 'k' and 'f' are handled, so a command-'f' shows the widget taking the key while the
    // game still toggles.
    return key == 'k' || key == 'f';
  }
};

// A registered type that is no game screen.
class TNotAScreen : public TNamedObject {};

// Registers the library classes and then the three test types under the type names the XML
// descriptions use; every fixture's SetUp calls it.
inline void RegisterGameTestClasses() {
  RegisterFoundationClasses();
  RegisterEngineClasses();
  RegisterWidgetClasses();
  RegisterClass<TProbeScreen>("ProbeScreen");
  RegisterClass<TGameProbeWidget>("game_probe_widget");
  RegisterClass<TNotAScreen>("NotAScreen");
}

// A screen element: a probe screen with a window at the given rectangle holding one widget.
inline std::string ScreenXml(const std::string& name, int left, int top, int width, int height,
                             const std::string& extra = {}, const std::string& inner = {}) {
  // The widget has the window's width and height, so a click anywhere inside the window hits it;
  // extra is pasted raw into the gamescreen tag and inner goes before the widgets element, e.g.
  // ScreenXml("Dialog", 10, 10, 50, 50) yields a 50 by 50 window at 10,10 holding "Dialog.button".
  return "<gamescreen name=\"" + name + "\" type=\"ProbeScreen\" " + extra +
         "><window name=\"w\" type=\"Window\" left=\"" + std::to_string(left) + "\" top=\"" +
         std::to_string(top) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\">" + inner + "<widgets><widget name=\"" + name +
         ".button\" type=\"game_probe_widget\" visible=\"yes\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\"/></widgets></window></gamescreen>";
}

class GameFixture : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterGameTestClasses();
    dir_ = temp_.String();
    // The options file is moved into the temp folder before any game reads or writes stored
    // options; TearDown restores the default path.
    SetGlobalOptionsFile(dir_ + "/options");
    engine_ = Create<TGameFakeEngine>();
    engine_->Dir = dir_;
    gLog = &log_;
    TProbeScreen::ShowHook = nullptr;
    TProbeScreen::EventHook = nullptr;
  }
  void TearDown() override {
    // Finalize runs while gLog still points at log_, so screens release their links before the
    // game is dropped.
    if (game_) game_->Finalize();
    game_ = nullptr;
    gLog = nullptr;
    TProbeScreen::ShowHook = nullptr;
    TProbeScreen::EventHook = nullptr;
    SetGlobalOptionsFile(DefaultOptionsFilePath());
  }

  // The game of a description, loaded but not started.
  Ref<TGame> Load(const std::string& xml) {
    Ref<IHierStorage> storage = LoadStorageFromString(xml);
    EXPECT_TRUE(storage);
    // The object is created from the root element's type and name attributes.
    Ref<INamedObject> object =
        CreateNamedObject(ReadText(storage.get(), "type"), ReadText(storage.get(), "name"));
    // A type that is not a TGame yields null: the expectation fails and null is returned.
    Ref<TGame> game(dynamic_cast<TGame*>(object.get()));
    EXPECT_TRUE(game);
    // Only loads; no engine is attached yet, so nothing is set, loaded or shown until Initialize.
    if (game) game->LoadFromStorage(storage.get());
    return game;
  }
  Ref<TGame> Start(const std::string& xml) {
    game_ = Load(xml);
    // Kept in game_ so that TearDown finalizes it.
    if (game_) game_->Initialize(engine_.get());
    return game_;
  }
  // The log lines that begin with prefix, then the log cleared.
  std::vector<std::string> Take(const std::string& prefix = {}) {
    std::vector<std::string> out;
    for (auto& l : log_)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    log_.clear();
    return out;
  }
  // Names of the shown screens, bottom first.
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    // Position 0 is the bottom of the stack; game_ must already be started.
    for (int i = 0; i < game_->ShownScreens->GetCount(); ++i)
      out.push_back(game_->ShownScreens->FindGameScreen(Variant(i))->GetName());
    return out;
  }
  Ref<TProbeScreen> Screen(const std::string& name) const {
    // Null when no screen has the name or when it is not a probe screen.
    return Ref<TProbeScreen>(
        dynamic_cast<TProbeScreen*>(game_->GameScreens->FindGameScreen(Variant(name)).get()));
  }

  test::TempFolder temp_{"vc-game"};
  std::string dir_;
  Ref<TGameFakeEngine> engine_;
  Ref<TGame> game_;
  std::vector<std::string> log_;
};

using Lines = std::vector<std::string>;

}  // namespace vc::gametest
