/*
 * TGame owns the screens, the stack of shown screens, resource files, profiles, level records,
 * high scores, params and cursors. Their life runs through construction (Initialize()),
 * LoadFromStorage from the description, Initialize(engine), the per-frame Update, Render and input
 * calls, and Finalize. ShownScreens works as a stack whose last entry is the top: only the top
 * gets input and may be closed, and the screen below it then hears which child closed. The first
 * Update loads the asynchronous resource files, then either shows the splash again with
 * "LoadComplete" or shows the main screen. Params mirror engine settings and the globally stored
 * options named in OptionKeyList.
 */
#include "widgets/Game.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "engine/ErrorReport.h"
#include "engine/GlobalOptions.h"
#include "engine/Platform.h"
#include "engine/ProductConstants.h"
#include "foundation/XMLStorage.h"
#include "widgets/GameCursors.h"
#include "widgets/WidgetClasses.h"

namespace vc {

namespace {

// ASCII letters are folded to lower case by OR-ing 0x20; the length must be exactly 3, so "YES"
// matches and "yes " does not.
bool IsYes(const std::string& text) {
  return text.size() == 3 && (text[0] | 0x20) == 'y' && (text[1] | 0x20) == 'e' &&
         (text[2] | 0x20) == 's';
}

// Whether `outer` contains `inner`; equal edges count as contained.
bool Covers(const TRect& outer, const TRect& inner) {
  // Example: {0,0,800,600} covers {100,100,300,300} and also covers itself; Render uses this to
  // skip fully hidden screens.
  return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

}  // namespace

// --- TResourceFileCollection ---

// --- TGame: construction and the description ---

void TGame::Initialize() {
  TNamedObject::Initialize();
  // The stores exist from construction so LoadFromStorage can fill them; LoadPending makes the
  // first Update load the asynchronous files.
  HighScores = Create<THighScores>(HighScoresDefinition);
  Params = Create<TParamCollection>();
  ShownScreens = Create<TGSCollection>();
  GameScreens = Create<TGSCollection>();
  ResourceFiles = Create<TResourceFileCollection>();
  UserProfiles = Create<TUserProfileCollection>();
  LevelRecords = Create<TLevelRecords>(LevelRecordsDefinition);
  Cursors = Create<TCursorCollection>();
  LoadPending = true;
}

TGame::~TGame() {
  // Nothing below may keep a pointer to this game, even when Finalize never ran.
  ReleaseAll();
  Cursors = nullptr;
  LevelRecords = nullptr;
  UserProfiles = nullptr;
  HighScores = nullptr;
  Params = nullptr;
  ShownScreens = nullptr;
  GameScreens = nullptr;
  ResourceFiles = nullptr;
}

void TGame::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  // An empty name means no such screen; every later use checks empty() first.
  SplashScreenName = ReadText(storage, "splashgs");
  CloseQueryScreenName = ReadText(storage, "closequerygs");
  MainScreenName = ReadText(storage, "maings");

  if (Ref<IHierStorage> files = storage->GetSection("resourcefiles", 0)) {
    const int count = files->GetSectionCount("resourcefile");
    for (int i = 0; i < count; ++i) {
      Ref<IHierStorage> entry = files->GetSection("resourcefile", i);
      if (!entry) continue;
      // An entry whose object is not a resource file is skipped.
      Ref<IResourceFile> file = QueryInterface<IResourceFile>(
          CreateNamedObject("ResourceFile", ReadText(entry.get(), "name")));
      if (!file) continue;
      file->SetFileName(ReadText(entry.get(), "filename"));
      // Any load mode other than exactly "synch" counts as asynchronous, including a missing one.
      file->SetAsynch(ReadText(entry.get(), "loadmode", "asynch") != "synch");
      ResourceFiles->AddResourceFile(file);
    }
  }

  if (Ref<IHierStorage> screens = storage->GetSection("gamescreens", 0)) {
    const int count = screens->GetSectionCount("gamescreen");
    for (int i = 0; i < count; ++i) {
      Ref<IHierStorage> entry = screens->GetSection("gamescreen", i);
      if (!entry) continue;
      Ref<INamedObject> object =
          CreateNamedObject(ReadText(entry.get(), "type"), ReadText(entry.get(), "name"));
      Ref<IGameScreenSlave> screen = QueryInterface<IGameScreenSlave>(object);
      if (!screen) continue;
      // A second screen of a name is refused by the collection; it is not loaded either.
      if (GameScreens->Contains(screen->GetName())) continue;
      // The screen reads its own section before it joins the collection.
      if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(object))
        persist->LoadFromStorage(entry.get());
      GameScreens->AddGameScreen(screen);
    }
  }

  // Params and cursors load into the objects made at construction, and only when their section
  // exists.
  if (Ref<IHierStorage> params = storage->GetSection(TParamCollection::kTagName, 0))
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(Params))
      persist->LoadFromStorage(params.get());

  if (Ref<IHierStorage> cursors = storage->GetSection("cursors", 0))
    if (Ref<IPersistObject> persist = QueryInterface<IPersistObject>(Cursors))
      persist->LoadFromStorage(cursors.get());
}

// --- TGame: start and end ---

void TGame::Initialize(IEngine* engine) {
  // Keeps this game alive while the calls below run, in case one of them drops every outside
  // reference.
  Ref<TGame> hold(this);
  // A finalised game has dropped its stores and params; it does not start again.
  if (!HighScores || !Params) return;
  // Without an engine, no store is loaded, no option is synced and no file is loaded, but the
  // screens still get their owner and the splash is still shown.
  Engine = engine;
  if (Engine) {
    HighScores->Load(*Engine);
    LevelRecords->LoadFromFile(*Engine);
    UserProfiles->LoadProfiles(*Engine);
  }

  for (int i = 0; i < Cursors->GetCount(); ++i)
    if (Ref<ICursor> cursor = Cursors->At(i))
      if (Ref<IWidget> widget = cursor->GetWidget()) widget->SetParent(this);
  Cursors->SetCurrentCursor(Cursors->GetDefaultCursorName());
  // The system cursor is hidden; Render draws the current cursor widget instead.
  if (Engine) Engine->HideCursor();

  if (Engine) {
    // Stored values are synced into the params before they go to the engine, so a stored option
    // wins over the description's value.
    SyncStoredOptions();
    ApplyParamsToEngine();
    for (int i = 0; i < ResourceFiles->GetCount(); ++i) {
      Ref<IResourceFile> file = ResourceFiles->At(i);
      // Synchronous files load now, before any screen is shown; asynchronous ones wait for the
      // first Update.
      if (file && !file->GetAsynch() && Engine)
        Engine->LoadResourceFile(file->GetFileName(), file->GetName(), lm_Synchronous);
    }
  }

  for (int i = 0; i < GameScreens->GetCount(); ++i)
    if (Ref<IGameScreenSlave> screen = GameScreens->At(i)) screen->SetOwner(this);

  // The splash is shown without "LoadComplete"; DeliverLoadComplete shows it again with that param
  // later.
  if (!SplashScreenName.empty()) ShowGameScreen(SplashScreenName, nullptr);
}

void TGame::ReleaseAll() {
  // Cursors, then the shown stack, then the screens, each walked from the last entry down.
  if (Cursors)
    for (int i = Cursors->GetCount() - 1; i >= 0; --i)
      if (Ref<ICursor> cursor = Cursors->At(i))
        if (Ref<IWidget> widget = cursor->GetWidget()) widget->ReleaseLinks();
  if (ShownScreens)
    while (ShownScreens->GetCount() > 0)
      ShownScreens->Delete(Variant(ShownScreens->GetCount() - 1));
  if (GameScreens)
    for (int i = GameScreens->GetCount() - 1; i >= 0; --i)
      if (Ref<IGameScreenSlave> screen = GameScreens->At(i)) {
        // Every screen must drop its link, whatever another one raised.
        try {
          screen->ReleaseLinks();
        } catch (const std::exception& e) {
          ReportSwallowed(Engine, "release of screen " + screen->GetName(), e);
        }
      }
  // Cleared so a later CloseGameScreen cannot show the splash again.
  LoadCompletePending = false;
}

void TGame::Finalize() {
  Ref<TGame> hold(this);
  // Nulling these first makes a later Initialize(engine) return at once, and makes every param and
  // option call do nothing.
  HighScores = nullptr;
  Params = nullptr;
  ReleaseAll();
  if (Engine && ResourceFiles)
    for (int i = ResourceFiles->GetCount() - 1; i >= 0; --i)
      if (Ref<IResourceFile> file = ResourceFiles->At(i)) Engine->ReleaseResources(file->GetName());
  Engine = nullptr;
}

// --- TGame: the first frame's loading ---

void TGame::LoadAsynchResources() {
  if (!Engine) return;
  // Loading runs frames (and input) between files, which may change anything below.
  for (int i = 0; i < ResourceFiles->GetCount() && Engine; ++i) {
    Ref<IResourceFile> file = ResourceFiles->At(i);
    if (!file || !file->GetAsynch()) continue;
    // A file that fails is skipped like a missing one; the others and the splash go on.
    try {
      Engine->LoadResourceFile(file->GetFileName(), file->GetName(), lm_Asynchronous);
    } catch (const std::exception& e) {
      ReportSwallowed(Engine, "loading of resource file " + file->GetName(), e);
    }
  }
  if (!Engine) return;
  ReportSoundsWithoutResource();
  // The splash counts wherever it sits in the stack; when it is not shown at all, the main screen
  // opens directly.
  if (!SplashScreenName.empty() && IsShown(SplashScreenName)) {
    // A screen opened over the splash screen meanwhile (the close query) delays the message
    // until the splash screen is on top again.
    LoadCompletePending = true;
    DeliverLoadComplete();
  } else {
    ShowMainScreen();
  }
}

namespace {

// The widget's sounds and those of everything under it.
void ReportTreeSoundsWithoutResource(IEngine& engine, IWidget* widget,
                                     std::set<std::string>& told) {
  if (!widget) return;
  ReportSoundsWithoutResource(engine, widget->GetSounds().get(), WidgetPlace(*widget), told);
  Ref<IWidgetCollection> children = widget->GetChildren();
  for (int i = 0; children && i < children->GetCount(); ++i)
    ReportTreeSoundsWithoutResource(engine, children->WidgetAt(i), told);
}

}  // namespace

void TGame::ReportSoundsWithoutResource() {
  if (!Engine || !TAttributeReadLog::Checking()) return;
  // One set is shared by every call below and passed on to ::vc::ReportSoundsWithoutResource.
  std::set<std::string> told;
  for (int i = 0; GameScreens && i < GameScreens->GetCount(); ++i) {
    auto* screen = dynamic_cast<TGameScreen*>(GameScreens->At(i).get());
    const Ref<IWindowSlave> window = screen ? screen->GetWindow() : nullptr;
    if (!window) continue;
    ::vc::ReportSoundsWithoutResource(*Engine, window->GetSounds().get(), screen->GetName(), told);
    Ref<IWidgetCollection> widgets = window->GetWidgets();
    for (int w = 0; widgets && w < widgets->GetCount(); ++w)
      ReportTreeSoundsWithoutResource(*Engine, widgets->WidgetAt(w), told);
  }
  for (int i = 0; Cursors && i < Cursors->GetCount(); ++i)
    if (Ref<ICursor> cursor = Cursors->At(i))
      ReportTreeSoundsWithoutResource(*Engine, cursor->GetWidget().get(), told);
}

void TGame::DeliverLoadComplete() {
  if (!LoadCompletePending || !ShownScreens) return;
  const int count = ShownScreens->GetCount();
  // Waits until the splash is on top. Example: with the stack [splash, quit], IndexOf gives 0, not
  // 1, so nothing happens; when quit closes, CloseGameScreen calls this again.
  if (count == 0 || ShownScreens->IndexOf(SplashScreenName) != count - 1) return;
  // Cleared before the close, since CloseGameScreen calls back into this method; left set, it
  // would close and show the splash again without end.
  LoadCompletePending = false;
  Ref<IGameScreenSlave> splash = ShownScreens->At(count - 1);
  // The splash is closed and shown again so its OnShow receives "LoadComplete".
  CloseGameScreen(splash.get(), nullptr);
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("LoadComplete", Variant(true));
  ShowGameScreen(SplashScreenName, params.get());
}

// --- TGame: the screen stack ---

Ref<IGameScreenSlave> TGame::TopScreen() const {
  if (!ShownScreens || ShownScreens->GetCount() == 0) return nullptr;
  return ShownScreens->At(ShownScreens->GetCount() - 1);
}

bool TGame::IsShown(const std::string& name) const {
  return ShownScreens && ShownScreens->Contains(name);
}

bool TGame::ShowGameScreen(const std::string& name, IParamCollection* params) {
  Ref<TGame> hold(this);
  // Refuses a screen that is already shown or a name that is not loaded, returning false.
  if (!ShownScreens || !GameScreens || IsShown(name)) return false;
  Ref<IGameScreenSlave> screen = GameScreens->Find(name);
  if (!screen) return false;
  // The old top is deactivated before the new screen is pushed and shown.
  if (Ref<IGameScreenSlave> top = TopScreen()) top->Deactivate();
  ShownScreens->AddGameScreen(screen);
  screen->Show(params);
  return true;
}

bool TGame::CloseGameScreen(IGameScreenSlave* screen, IParamCollection* result) {
  Ref<TGame> hold(this);
  Ref<IGameScreenSlave> top = TopScreen();
  // Only the top screen may close, matched by name; any other request returns false.
  if (!screen || !top || top->GetName() != screen->GetName()) return false;
  const std::string name = top->GetName();
  top->Hide();
  // Hide may have moved the stack: remove this screen's own entry.
  if (const int index = ShownScreens->IndexOf(name); index >= 0)
    ShownScreens->Delete(Variant(index));
  // The screen now on top is reactivated, then told the closed screen's name and result.
  if (Ref<IGameScreenSlave> below = TopScreen()) {
    below->Activate();
    below->ChildScreenClosed(name, result);
  }
  DeliverLoadComplete();
  return true;
}

void TGame::ShowMainScreen() {
  Ref<TGame> hold(this);
  // Closing succeeds only when the splash is on top, since CloseGameScreen refuses any other
  // screen.
  if (!SplashScreenName.empty() && IsShown(SplashScreenName)) {
    Ref<IGameScreenSlave> splash = ShownScreens->Find(SplashScreenName);
    CloseGameScreen(splash.get(), nullptr);
  }
  if (!MainScreenName.empty()) ShowGameScreen(MainScreenName, nullptr);
}

bool TGame::CloseQuery() {
  Ref<TGame> hold(this);
  try {
    // Returns false, keeping the program running, only when it opens the question. It returns true
    // when no question is named, when the question is already shown, when it is not loaded, or
    // when showing it throws.
    if (!CloseQueryScreenName.empty() && !IsShown(CloseQueryScreenName) && GameScreens &&
        GameScreens->Find(CloseQueryScreenName)) {
      ShowGameScreen(CloseQueryScreenName, nullptr);
      return false;
    }
  } catch (const std::exception&) {
    // The question could not be asked: let the player close.
  }
  return true;
}

// --- TGame: the frame and input ---

void TGame::Update(uint32_t deltaMs) {
  Ref<TGame> hold(this);
  // Clamped so a huge delta does not turn negative: any deltaMs above INT32_MAX becomes INT32_MAX.
  const int32_t dt = static_cast<int32_t>(std::min<uint32_t>(deltaMs, INT32_MAX));
  // Screens pushed during the pass move from the next frame on.
  const int count = ShownScreens ? ShownScreens->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    Ref<IGameScreenSlave> screen = ShownScreens->At(i);
    if (!screen) continue;
    try {
      screen->Update(dt);
    } catch (const std::exception& e) {
      ReportSwallowed(Engine, "update of screen " + screen->GetName(), e);
    }
  }
  // Runs after the screens' first update, and is cleared before loading so a failure does not
  // retry each frame.
  if (LoadPending) {
    LoadPending = false;
    try {
      LoadAsynchResources();
    } catch (const std::exception& e) {
      ReportSwallowed(Engine, "loading of the resource files", e);
    }
  }
  if (!Engine || !Cursors) return;
  try {
    Ref<ICursor> cursor = Cursors->GetCurrentCursor();
    Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr;
    if (!widget) return;
    const TPoint mouse = Engine->GetMousePos();
    const TPoint hotSpot = cursor->GetHotSpot();
    // Places the cursor so its hot spot sits on the mouse: mouse (100,50) with hot spot (8,8)
    // gives left 92 and top 42. The subtraction is done in 64 bits.
    widget->SetLeft(double(int64_t(mouse.X) - hotSpot.X));
    widget->SetTop(double(int64_t(mouse.Y) - hotSpot.Y));
    widget->Update(dt);
  } catch (const std::exception& e) {
    ReportSwallowed(Engine, "update of the cursor", e);
  }
}

void TGame::Render(ISurface* surface) {
  Ref<TGame> hold(this);
  std::vector<Ref<IGameScreenSlave>> shown;
  std::vector<TRect> rects;
  const int count = ShownScreens ? ShownScreens->GetCount() : 0;
  for (int i = 0; i < count; ++i)
    if (Ref<IGameScreenSlave> screen = ShownScreens->At(i)) {
      rects.push_back(screen->GetRect());
      shown.push_back(std::move(screen));
    }
  // Draws from the bottom of the stack up, skipping a screen when any screen above it covers its
  // whole rect. Example: with two full-window screens, only the top one is drawn.
  for (size_t i = 0; i < shown.size(); ++i) {
    bool covered = false;
    for (size_t j = shown.size() - 1; j > i && !covered; --j) covered = Covers(rects[j], rects[i]);
    if (covered) continue;
    try {
      shown[i]->Draw(surface);
    } catch (const std::exception& e) {
      ReportSwallowed(Engine, "drawing of screen " + shown[i]->GetName(), e);
    }
  }
  if (!Cursors) return;
  try {
    Ref<ICursor> cursor = Cursors->GetCurrentCursor();
    // The cursor is drawn last, over every screen, at its rounded position.
    if (Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr)
      widget->Draw(surface, static_cast<int32_t>(RoundHalfUp(widget->GetLeft())),
                   static_cast<int32_t>(RoundHalfUp(widget->GetTop())));
  } catch (const std::exception& e) {
    ReportSwallowed(Engine, "drawing of the cursor", e);
  }
}

bool TGame::MouseEvent(int kind, int x, int y, uint32_t buttons) {
  Ref<TGame> hold(this);
  Ref<IGameScreenSlave> top = TopScreen();
  if (!top) return false;
  try {
    // Only the top screen receives mouse input.
    return top->MouseEvent(kind, x, y, buttons);
  } catch (const std::exception& e) {
    ReportSwallowed(Engine, "mouse input of screen " + top->GetName(), e);
    return false;
  }
}

bool TGame::KeyEvent(int kind, uint32_t key, uint32_t shift) {
  Ref<TGame> hold(this);
  bool handled = false;
  if (Ref<IGameScreenSlave> top = TopScreen()) {
    try {
      handled = top->KeyEvent(kind, key, shift);
    } catch (const std::exception& e) {
      ReportSwallowed(Engine, "key input of screen " + top->GetName(), e);
    }
  }
  // Command shortcuts run after the top screen, whether or not it handled the key. The key's low
  // byte picks F for "ShowFPS" or M for "FullScreenMode".
  if (kind != kkDown || !(shift & kmCommand)) return handled;
  const char c = static_cast<char>(key & 0xFF);
  const char* setting = (c == 'F' || c == 'f')   ? "ShowFPS"
                        : (c == 'M' || c == 'm') ? "FullScreenMode"
                                                 : nullptr;
  if (!setting) return handled;
  try {
    // Any current value other than "yes", including none at all, switches the option to "yes".
    const std::string current = Engine ? Engine->GetSetting(setting).AsStringDef("") : "";
    SetOption(setting, IsYes(current) ? "no" : "yes");
  } catch (const std::exception& e) {
    ReportSwallowed(Engine, std::string("switch of ") + setting, e);
  }
  // An F or M with Command is reported as handled even when the switch failed.
  return true;
}

void TGame::SetActive(bool active) {
  Ref<TGame> hold(this);
  const int count = ShownScreens ? ShownScreens->GetCount() : 0;
  for (int i = 0; i < count; ++i)
    if (Ref<IGameScreenSlave> screen = ShownScreens->At(i)) {
      try {
        // Every shown screen hears the change, not only the top one.
        screen->SetAppActive(active);
      } catch (const std::exception& e) {
        ReportSwallowed(Engine, "activation of screen " + screen->GetName(), e);
      }
    }
}

// --- TGame: parameters and stored options ---

bool TGame::IsStoredOption(const std::string& name) {
  // The list must bound each name with semicolons, first and last included: ";A;B;" matches "A"
  // and "B" but no part of either.
  return OptionKeyList.find(";" + name + ";") != std::string::npos;
}

bool TGame::UpdateEngineSetting(const std::string& name, const Variant& value) {
  if (!Params || !Engine) return false;
  bool made = false;
  try {
    const Variant current = Engine->GetSetting(name);
    // An empty answer: the engine has no such setting; the param stays the game's.
    if (current.IsEmpty()) return false;
    // Returns true only when the engine's value actually changed, so SetOption applies settings
    // only then.
    if (!(current == value)) {
      Engine->SetSetting(name, value);
      made = true;
    }
  } catch (const std::exception& e) {
    ReportSwallowed(Engine, "setting " + name, e);
  }
  return made;
}

bool TGame::LoadStoredOption(const std::string& name) {
  std::string value;
  // An empty stored value counts as none, leaving the description's value in place.
  if (!Params || !GetGlobalOption(name, value) || value.empty()) return false;
  Params->SetValue(name, Variant(value));
  return true;
}

bool TGame::SaveStoredOption(const std::string& name) {
  if (!Params) return false;
  Ref<IParam> param = Params->Find(name);
  if (!param) return false;
  try {
    // AsString may throw on a value that does not convert; that is reported and counts as not
    // saved.
    return SetGlobalOption(name, param->GetValue().AsString());
  } catch (const std::exception& e) {
    ReportSwallowed(Engine, "saving of option " + name, e);
    return false;
  }
}

void TGame::SyncStoredOptions() {
  if (!Params) return;
  for (int i = 0; i < Params->GetCount(); ++i) {
    Ref<IParam> param = Params->At(i);
    if (!param || !IsStoredOption(param->GetName())) continue;
    // The description's value becomes the stored one on the first run.
    if (!LoadStoredOption(param->GetName())) SaveStoredOption(param->GetName());
  }
}

void TGame::ApplyParamsToEngine() {
  if (!Params) return;
  for (int i = 0; i < Params->GetCount(); ++i)
    if (Ref<IParam> param = Params->At(i)) UpdateEngineSetting(param->GetName(), param->GetValue());
}

// The new value goes to the params, then to global storage when it is a stored option, then to the
// engine, which applies settings only on a real change.
void TGame::SetOption(const std::string& name, const std::string& value) {
  if (!Params || !Engine) return;
  Params->SetValue(name, Variant(value));
  if (IsStoredOption(name)) SaveStoredOption(name);
  if (UpdateEngineSetting(name, Variant(value))) Engine->ApplySettings();
}

// Unlike SetOption, this neither stores the option nor calls ApplySettings.
void TGame::SetParamValue(const std::string& name, const Variant& value) {
  if (!Params || !Engine) return;
  Params->SetValue(name, value);
  UpdateEngineSetting(name, value);
}

Variant TGame::GetParamValue(const std::string& name) {
  Ref<IParam> param = Params ? Params->Find(name) : nullptr;
  // A missing param gives an empty Variant, which the options screen treats as missing and hides
  // its control.
  return param ? param->GetValue() : Variant();
}

}  // namespace vc
