#include "widgets/Game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/Cipher.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/TempFolder.h"
#include "tests/widgets/GameFixtures.h"
#include "widgets/GameCursors.h"

namespace vc::gametest {
namespace {

namespace fs = std::filesystem;

std::string Cursors() {
  return "<cursors default_cursor_name=\"arrow\">"
         "<cursor name=\"arrow\" hotspotx=\"16\" hotspoty=\"16\">"
         "<widget name=\"arrow_w\" type=\"game_probe_widget\" visible=\"yes\"/></cursor>"
         "<cursor name=\"hand\" hotspotx=\"2\" hotspoty=\"3\">"
         "<widget name=\"hand_w\" type=\"game_probe_widget\" visible=\"yes\"/></cursor>"
         "</cursors>";
}

// Splash, main, a small dialog that wants the hand cursor, a quit question; a few faulty
// entries the loader must pass over.
std::string Description(const std::string& splash = "GS_Splash",
                        const std::string& params = "<param name=\"ScreenWidth\" value=\"800\"/>") {
  return "<game name=\"vc\" type=\"Game\" splashgs=\"" + splash +
         "\" closequerygs=\"GS_Quit\" maings=\"GS_Main\">"
         "<resourcefiles>"
         "<resourcefile name=\"base\" filename=\"data/base.xml\" loadmode=\"synch\"/>"
         "<resourcefile name=\"music\" filename=\"data/music.xml\"/>"
         "<resourcefile name=\"typo\" filename=\"data/typo.xml\" loadmode=\"sync\"/>"
         "<resourcefile name=\"BASE\" filename=\"data/again.xml\" loadmode=\"synch\"/>"
         "</resourcefiles><gamescreens>" +
         ScreenXml("GS_Splash", 0, 0, 640, 480) + ScreenXml("GS_Main", 0, 0, 640, 480) +
         ScreenXml("GS_Dialog", 100, 100, 200, 100, "cursor_name=\"hand\"") +
         ScreenXml("GS_Quit", 200, 200, 100, 50, "cursor_name=\"nosuch\"") +
         "<gamescreen name=\"GS_Unknown\" type=\"NoSuchScreenType\"/>"
         "<gamescreen name=\"GS_Plain\" type=\"NotAScreen\"/>"
         "<gamescreen name=\"gs_main\" type=\"ProbeScreen\"/>"
         "</gamescreens><params>" +
         params + "</params>" + Cursors() + "</game>";
}

class GameTest : public GameFixture {};

TEST_F(GameTest, StartsWithTheSplashAndCompletesLoadingOnTheFirstFrame) {
  ASSERT_TRUE(Start(Description()));
  EXPECT_EQ(Take(), (Lines{"HideCursor", "SetSetting ScreenWidth=800",
                           "LoadSynch base data/base.xml", "GS_Splash: SetOwner button",
                           "GS_Main: SetOwner button", "GS_Dialog: SetOwner button",
                           "GS_Quit: SetOwner button", "GS_Splash: Show nil"}));
  // Faulty and second entries are passed over; the first of a name stays.
  EXPECT_EQ(game_->GameScreens->GetCount(), 4);
  EXPECT_EQ(game_->ResourceFiles->GetCount(), 3);
  EXPECT_FALSE(game_->ShowGameScreen("GS_Unknown", nullptr));
  EXPECT_FALSE(game_->ShowGameScreen("GS_Plain", nullptr));
  EXPECT_EQ(Stack(), Lines{"GS_Splash"});

  // Every file not marked exactly "synch" loads on the first frame; the splash is shown again.
  game_->Update(10);
  EXPECT_EQ(Take("Load"),
            (Lines{"LoadAsynch music data/music.xml", "LoadAsynch typo data/typo.xml"}));
  EXPECT_EQ(Stack(), Lines{"GS_Splash"});
  game_->Update(10);
  EXPECT_TRUE(Take("Load").empty());  // once per game

  // Leaving the splash screen replaces it with the main screen.
  game_->ShowMainScreen();
  EXPECT_EQ(Take("GS_"), (Lines{"GS_Splash: Hide", "GS_Main: Show nil"}));
  EXPECT_EQ(Stack(), Lines{"GS_Main"});
}

TEST_F(GameTest, TheSplashIsShownAgainWithLoadComplete) {
  ASSERT_TRUE(Start(Description()));
  Take();
  game_->Update(10);
  EXPECT_EQ(Take("GS_Splash:"), (Lines{"GS_Splash: Hide", "GS_Splash: Show LoadComplete=True"}));
}

TEST_F(GameTest, WithoutASplashTheFirstFrameShowsTheMainScreen) {
  for (const char* splash : {"", "GS_NotInTheDescription"}) {
    SCOPED_TRACE(splash);
    ASSERT_TRUE(Start(Description(splash)));
    EXPECT_TRUE(Stack().empty());
    game_->Update(10);
    EXPECT_EQ(Stack(), Lines{"GS_Main"});
    game_->Finalize();
  }
}

TEST_F(GameTest, LoadCompleteWaitsUntilTheSplashIsOnTopAgain) {
  ASSERT_TRUE(Start(Description()));
  // The player closes the window while the files load: the quit question covers the splash.
  engine_->OnLoad = [&](const std::string& group) {
    if (group == "music") {
      EXPECT_FALSE(game_->CloseQuery());
    }
  };
  // The splash leaves as soon as it hears that loading is complete.
  TProbeScreen::ShowHook = [&](TProbeScreen& s, IParamCollection* params) {
    if (s.Name == "GS_Splash" && params) s.GetOwner()->ShowMainScreen();
  };
  game_->Update(10);
  EXPECT_EQ(Stack(), (Lines{"GS_Splash", "GS_Quit"}));
  EXPECT_TRUE(game_->CloseQuery());  // already asking
  Take();

  ASSERT_TRUE(game_->CloseGameScreen(Screen("GS_Quit").get(), nullptr));
  EXPECT_EQ(Take("GS_"), (Lines{"GS_Quit: Hide", "GS_Splash: Activate", "GS_Splash: Closed GS_Quit",
                                "GS_Splash: Hide", "GS_Splash: Show LoadComplete=True",
                                "GS_Splash: Hide", "GS_Main: Show nil"}));
  EXPECT_EQ(Stack(), Lines{"GS_Main"});
}

TEST_F(GameTest, ShowAndCloseFollowTheStack) {
  ASSERT_TRUE(Start(Description("")));
  game_->Update(10);
  Take();

  // Names that no screen has, or that are shown (letter case ignored), are refused quietly.
  EXPECT_FALSE(game_->ShowGameScreen("GS_Nowhere", nullptr));
  EXPECT_FALSE(game_->ShowGameScreen("gs_MAIN", nullptr));
  EXPECT_TRUE(Take().empty());

  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("user_name", Variant("Ann"));
  ASSERT_TRUE(game_->ShowGameScreen("gs_dialog", params.get()));
  EXPECT_EQ(Take("GS_"), (Lines{"GS_Main: Deactivate", "GS_Dialog: Show user_name=Ann"}));
  EXPECT_FALSE(Screen("GS_Main")->IsActive());

  // Only the top screen closes.
  EXPECT_FALSE(game_->CloseGameScreen(Screen("GS_Main").get(), nullptr));
  EXPECT_FALSE(game_->CloseGameScreen(nullptr, nullptr));
  EXPECT_TRUE(Take().empty());

  Ref<TParamCollection> result = Create<TParamCollection>();
  result->SetValue("Button", Variant("button_yes"));
  ASSERT_TRUE(game_->CloseGameScreen(Screen("GS_Dialog").get(), result.get()));
  EXPECT_EQ(Take("GS_"), (Lines{"GS_Dialog: Hide", "GS_Main: Activate",
                                "GS_Main: Closed GS_Dialog Button=button_yes"}));
  EXPECT_TRUE(Screen("GS_Main")->IsActive());

  // The last screen closes to an empty stack; nothing below hears of it.
  ASSERT_TRUE(game_->CloseGameScreen(Screen("GS_Main").get(), nullptr));
  EXPECT_EQ(Take("GS_"), Lines{"GS_Main: Hide"});
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(game_->CloseGameScreen(Screen("GS_Main").get(), nullptr));
}

TEST_F(GameTest, AScreenMayCloseItselfAndOpenAnotherFromAnEvent) {
  ASSERT_TRUE(Start(Description("")));
  game_->Update(10);
  ASSERT_TRUE(game_->ShowGameScreen("GS_Dialog", nullptr));
  TProbeScreen::EventHook = [](TProbeScreen& s, IWidget*, int32_t) {
    Ref<TProbeScreen> keep(&s);
    EXPECT_TRUE(s.GetOwner()->CloseGameScreen(&s, nullptr));
    EXPECT_TRUE(s.GetOwner()->ShowGameScreen("GS_Quit", nullptr));
  };
  Take();
  EXPECT_TRUE(game_->MouseEvent(mkDown, 150, 150, 0));
  EXPECT_EQ(Stack(), (Lines{"GS_Main", "GS_Quit"}));
  EXPECT_EQ(Take("GS_"),
            (Lines{"GS_Dialog.button mouse 11 150,150", "GS_Dialog: Event GS_Dialog.button 1",
                   "GS_Dialog: Hide", "GS_Main: Activate", "GS_Main: Closed GS_Dialog",
                   "GS_Main: Deactivate", "GS_Quit: Show nil"}));
}

TEST_F(GameTest, ScreensCoveredByOneScreenAboveAreNotDrawn) {
  std::string screens = ScreenXml("Full", 0, 0, 640, 480) + ScreenXml("Full2", 0, 0, 640, 480) +
                        ScreenXml("Small", 100, 100, 200, 100) + ScreenXml("Left", 0, 0, 320, 480) +
                        ScreenXml("Right", 320, 0, 320, 480) + ScreenXml("Inset", 1, 0, 639, 480) +
                        ScreenXml("Wide", -10, -10, 700, 500);
  struct Case {
    Lines shown, drawn;
  };
  const Case cases[] = {
      {{"Full", "Small"}, {"Full", "Small"}},
      {{"Full", "Full2"}, {"Full2"}},  // equal edges count as covered
      {{"Full", "Left", "Right"}, {"Full", "Left", "Right"}},
      {{"Small", "Full", "Inset"}, {"Full", "Inset"}},
      {{"Full", "Small", "Wide"}, {"Wide"}},
      {{"Left", "Small", "Right"}, {"Left", "Small", "Right"}},
  };
  Ref<ISurface> surface = engine_->CreateSurface();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.back());
    ASSERT_TRUE(Start("<game type=\"Game\"><gamescreens>" + screens + "</gamescreens></game>"));
    for (auto& name : c.shown) ASSERT_TRUE(game_->ShowGameScreen(name, nullptr));
    Take();
    game_->Render(surface.get());
    Lines drawn;
    for (auto& line : Take())
      if (line.size() > 6 && line.substr(line.size() - 6) == ": Draw")
        drawn.push_back(line.substr(0, line.size() - 6));
    EXPECT_EQ(drawn, c.drawn);
    game_->Finalize();
  }
}

TEST_F(GameTest, OnlyTheTopScreenMovesAndHearsInput) {
  ASSERT_TRUE(Start(Description("")));
  game_->Update(10);
  ASSERT_TRUE(game_->ShowGameScreen("GS_Dialog", nullptr));
  Take();

  game_->Update(15);
  EXPECT_EQ(Take("GS_"), Lines{"GS_Dialog.button update 15"});  // the main screen stays frozen
  game_->Render(engine_->CreateSurface().get());
  EXPECT_EQ(Take("GS_"), (Lines{"GS_Main: Draw", "GS_Main.button draw 0,0", "GS_Dialog: Draw",
                                "GS_Dialog.button draw 100,100"}));

  // A click beside the dialog reaches no one, not even the screen under it.
  EXPECT_FALSE(game_->MouseEvent(mkDown, 10, 10, 0));
  EXPECT_TRUE(Take("GS_").empty());

  // Keys: the focused widget first, then the screen; the screen below never.
  EXPECT_TRUE(game_->KeyEvent(kkDown, 'k', 0));
  EXPECT_EQ(Take("GS_"), Lines{"GS_Dialog.button key 1 107"});
  EXPECT_TRUE(game_->KeyEvent(kkDown, 27, 0));
  EXPECT_EQ(Take("GS_"), (Lines{"GS_Dialog.button key 1 27", "GS_Dialog: Key 1 27"}));
  EXPECT_FALSE(game_->KeyEvent(kkDown, 'x', 0));
  Take();

  game_->SetActive(false);
  EXPECT_EQ(Take("GS_"), (Lines{"GS_Main: AppIdle", "GS_Dialog: AppIdle"}));

  game_->Finalize();
  EXPECT_FALSE(game_->MouseEvent(mkDown, 150, 150, 0));
  EXPECT_FALSE(game_->KeyEvent(kkDown, 'k', 0));
}

TEST_F(GameTest, CommandKeysToggleTheFrameRateAndTheScreenMode) {
  ASSERT_TRUE(Start(Description("")));
  game_->Update(10);
  struct Case {
    int kind;
    uint32_t key, shift;
    const char* before;  // the engine's value of the setting
    const char* setting;
    const char* after;  // empty: unchanged
    bool handled;
  };
  const Case cases[] = {
      {kkDown, 'f', kmCommand, "no", "ShowFPS", "yes", true},
      {kkDown, 'F', kmCommand | kmShift, "YES", "ShowFPS", "no", true},
      {kkDown, 'm', kmCommand, "no", "FullScreenMode", "yes", true},
      {kkDown, 'M', kmCommand, "Yes", "FullScreenMode", "no", true},
      {kkDown, 0x100 | 'f', kmCommand, "no", "ShowFPS", "yes", true},  // the low byte counts
      {kkPressed, 'f', kmCommand, "no", "ShowFPS", "", true},          // the widget took 'f' itself
      {kkUp, 'm', kmCommand, "no", "FullScreenMode", "", false},
      {kkDown, 'm', kmControl, "no", "FullScreenMode", "", false},
      {kkDown, 'x', kmCommand, "no", "ShowFPS", "", false},
      {kkDown, 'k', kmCommand, "no", "ShowFPS", "", true},  // the screen's own answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.key));
    engine_->Settings[c.setting] = Variant(c.before);
    EXPECT_EQ(game_->KeyEvent(c.kind, c.key, c.shift), c.handled);
    EXPECT_EQ(engine_->GetSetting(c.setting).AsString(), *c.after ? c.after : c.before);
  }
  // Full screen is a stored option; the engine applies it at once.
  std::string stored;
  EXPECT_TRUE(GetGlobalOption("FullScreenMode", stored));
  EXPECT_EQ(stored, "no");
  EXPECT_FALSE(GetGlobalOption("ShowFPS", stored) && !stored.empty());

  // The screen handled Ctrl-F itself; the toggle still happens, and again on every repeat.
  engine_->Settings["ShowFPS"] = Variant("no");
  Take();
  EXPECT_TRUE(game_->KeyEvent(kkDown, 'f', kmCommand));
  EXPECT_TRUE(game_->KeyEvent(kkDown, 'f', kmCommand));
  EXPECT_EQ(Take(), (Lines{"GS_Main.button key 1 102", "SetSetting ShowFPS=yes", "ApplySettings",
                           "GS_Main.button key 1 102", "SetSetting ShowFPS=no", "ApplySettings"}));

  // With no screen shown the toggles still work.
  game_->CloseGameScreen(Screen("GS_Main").get(), nullptr);
  EXPECT_TRUE(game_->KeyEvent(kkDown, 'f', kmCommand));
  EXPECT_EQ(engine_->GetSetting("ShowFPS").AsString(), "yes");
}

TEST_F(GameTest, CursorsFollowTheMouseAndEachScreensChoice) {
  ASSERT_TRUE(Start(Description("")));
  game_->Update(10);
  auto current = [&] { return game_->Cursors->GetCurrentCursor()->GetName(); };
  EXPECT_EQ(current(), "arrow");
  Ref<IWidget> arrow = game_->Cursors->FindCursor(Variant("arrow"))->GetWidget();
  EXPECT_EQ(arrow->GetParent(), static_cast<IWidgetOwner*>(game_.get()));

  // The dialog wants the hand; closing it brings the arrow back.
  ASSERT_TRUE(game_->ShowGameScreen("GS_Dialog", nullptr));
  EXPECT_EQ(current(), "hand");
  // A name that names no cursor keeps the current one, and restores the hand afterwards.
  ASSERT_TRUE(game_->ShowGameScreen("GS_Quit", nullptr));
  EXPECT_EQ(current(), "hand");
  game_->Cursors->SetCurrentCursor("arrow");
  game_->CloseGameScreen(Screen("GS_Quit").get(), nullptr);
  EXPECT_EQ(current(), "hand");
  game_->CloseGameScreen(Screen("GS_Dialog").get(), nullptr);
  EXPECT_EQ(current(), "arrow");

  // Placed at the mouse less the hot spot, updated, and drawn over every screen.
  engine_->Mouse = TPoint{100, 50};
  Take();
  game_->Update(20);
  EXPECT_EQ(arrow->GetLeft(), 84.0);
  EXPECT_EQ(arrow->GetTop(), 34.0);
  game_->Render(engine_->CreateSurface().get());
  Lines log = Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "arrow_w draw 84,34");
  EXPECT_NE(std::find(log.begin(), log.end(), "arrow_w update 20"), log.end());
}

TEST_F(GameTest, AScreenShownWithoutACurrentCursorRestoresNothing) {
  ASSERT_TRUE(Start("<game type=\"Game\"><gamescreens>" +
                    ScreenXml("A", 0, 0, 10, 10, "cursor_name=\"hand\"") + "</gamescreens>" +
                    Cursors() + "</game>"));
  Ref<TCursorCollection> cursors(dynamic_cast<TCursorCollection*>(game_->Cursors.get()));
  cursors->Current = nullptr;
  ASSERT_TRUE(game_->ShowGameScreen("A", nullptr));
  EXPECT_EQ(cursors->GetCurrentCursor()->GetName(), "hand");
  EXPECT_EQ(Screen("A")->SavedCursorName, "");
  game_->CloseGameScreen(Screen("A").get(), nullptr);
  EXPECT_EQ(cursors->GetCurrentCursor()->GetName(), "hand");
}

TEST_F(GameTest, ParamsFollowTheEngineSettingsAndTheStoredOptions) {
  const std::string params =
      "<param name=\"FullScreenMode\" value=\"yes\"/><param name=\"ShowHints\" value=\"yes\"/>"
      "<param name=\"show_intro\" value=\"no\"/><param name=\"ScreenWidth\" value=\"800\"/>"
      "<param name=\"Gone\" value=\"1\"/><param name=\"Custom\" value=\"a\"/>"
      "<param name=\"custom\" value=\"b\"/>";
  ASSERT_TRUE(Start(Description("", params)));
  // First run: the description's values become the stored ones; only engine settings pass.
  EXPECT_EQ(Take("SetSetting"),
            (Lines{"SetSetting FullScreenMode=yes", "SetSetting ScreenWidth=800"}));
  std::string stored;
  for (auto [name, value] :
       {std::pair{"FullScreenMode", "yes"}, {"ShowHints", "yes"}, {"show_intro", "no"}}) {
    EXPECT_TRUE(GetGlobalOption(name, stored));
    EXPECT_EQ(stored, value) << name;
  }
  EXPECT_FALSE(GetGlobalOption("ScreenWidth", stored) && !stored.empty());
  EXPECT_EQ(engine_->Settings.count("ShowHints"), 0u);
  EXPECT_EQ(game_->GetParamValue("CUSTOM").AsString(), "b");  // a later duplicate overwrites
  // Absent reads as the engine's absent setting does: an empty variant.
  EXPECT_TRUE(game_->GetParamValue("NoSuchParam").IsEmpty());

  // SetOption stores stored options and applies only a changed engine setting.
  Take();
  game_->SetOption("SoundVolume", "70");
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(GetGlobalOption("SoundVolume", stored));
  EXPECT_EQ(stored, "70");
  game_->SetOption("SoundVolume", "45");
  EXPECT_EQ(Take(), (Lines{"SetSetting SoundVolume=45", "ApplySettings"}));
  game_->SetOption("ShowHints", "no");
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(game_->GetParamValue("ShowHints").AsString(), "no");
  EXPECT_TRUE(GetGlobalOption("ShowHints", stored));
  EXPECT_EQ(stored, "no");
  // SetParamValue passes to the engine without storing or applying.
  game_->SetParamValue("MusicVolume", Variant(12));
  EXPECT_EQ(Take(), Lines{"SetSetting MusicVolume=12"});
  EXPECT_FALSE(GetGlobalOption("MusicVolume", stored) && stored == "12");
  game_->Finalize();

  // A later run: the stored "no" wins over the description's "yes" before the engine hears it.
  SetGlobalOption("FullScreenMode", "no");
  engine_ = Create<TGameFakeEngine>();
  engine_->Dir = dir_;
  ASSERT_TRUE(Start(Description("", params)));
  EXPECT_EQ(game_->GetParamValue("FullScreenMode").AsString(), "no");
  EXPECT_EQ(game_->GetParamValue("ShowHints").AsString(), "no");
  EXPECT_EQ(Take("SetSetting"), Lines{"SetSetting ScreenWidth=800"});
}

TEST_F(GameTest, FinalizeUnlinksEverythingAndMayRunTwice) {
  // A game that was never started, twice.
  Ref<TGame> idle = Load(Description());
  idle->Finalize();
  idle->Finalize();
  EXPECT_TRUE(Take("Release").empty());

  ASSERT_TRUE(Start(Description()));
  game_->Update(10);
  ASSERT_TRUE(game_->ShowGameScreen("GS_Dialog", nullptr));
  Ref<IWidget> arrow = game_->Cursors->FindCursor(Variant("arrow"))->GetWidget();
  Take();
  game_->Finalize();
  // No Hide; every screen drops its links last to first, then the resource groups go.
  EXPECT_EQ(Take(),
            (Lines{"GS_Quit: ReleaseLinks (game linked)", "GS_Dialog: ReleaseLinks (game linked)",
                   "GS_Main: ReleaseLinks (game linked)", "GS_Splash: ReleaseLinks (game linked)",
                   "Release typo", "Release music", "Release base"}));
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(arrow->GetParent(), nullptr);
  EXPECT_EQ(Screen("GS_Main")->GetOwner(), nullptr);
  EXPECT_EQ(game_->GetEngine(), nullptr);
  EXPECT_TRUE(game_->GetParamValue("ScreenWidth").IsEmpty());
  game_->SetOption("SoundVolume", "1");  // no params, no engine: nothing happens
  game_->Update(10);
  game_->Render(nullptr);
  game_->Finalize();
  EXPECT_TRUE(Take("Release").empty());
  EXPECT_TRUE(Take("SetSetting").empty());
  game_->Initialize(engine_.get());  // a finalised game does not start again
  EXPECT_EQ(game_->GetEngine(), nullptr);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(GameTest, AFailedStartCanStillBeFinalized) {
  engine_->OnLoad = [](const std::string&) { throw std::runtime_error("disk gone"); };
  game_ = Load(Description());
  EXPECT_THROW(game_->Initialize(engine_.get()), std::runtime_error);
  Take();
  game_->Finalize();
  EXPECT_EQ(Take("Release"), (Lines{"Release typo", "Release music", "Release base"}));
  game_->Finalize();
  EXPECT_TRUE(Take("Release").empty());
}

TEST_F(GameTest, FailuresInsideAFrameSkipTheirStepOnly) {
  ASSERT_TRUE(Start(Description()));
  // A resource file that raises: the next one still loads and the splash still hears of it.
  engine_->OnLoad = [](const std::string& group) {
    if (group == "music") throw std::runtime_error("bad file");
  };
  Take();
  EXPECT_NO_THROW(game_->Update(10));
  const Lines loading = log_;
  EXPECT_EQ(Take("GS_Splash:"), (Lines{"GS_Splash: Hide", "GS_Splash: Show LoadComplete=True"}));
  EXPECT_EQ(std::count(loading.begin(), loading.end(),
                       "error in loading of resource file music: bad file"),
            1);

  // A screen that raises while handling a click: the input answers false, the game goes on.
  TProbeScreen::EventHook = [](TProbeScreen&, IWidget*, int32_t) {
    throw std::runtime_error("broken handler");
  };
  EXPECT_FALSE(game_->MouseEvent(mkDown, 5, 5, 0));
  EXPECT_FALSE(game_->MouseEvent(mkDown, 6, 6, 0));
  EXPECT_NO_THROW(game_->Update(10));
  EXPECT_EQ(Stack(), Lines{"GS_Splash"});
  // Each swallowed failure is reported with its place, once.
  EXPECT_EQ(Take("error"), Lines{"error in mouse input of window w: broken handler"});
}

// A whole start on the headless engine: description file, frames, input, shut-down.
class GameEngineTest : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterGameTestClasses();
    dir_ = temp_.String();
    fs::create_directories(dir_ + "/data/ini");
    host_.ResourcesDir = dir_ + "/";
    host_.DataHome = dir_ + "/home";
    oldCwd_ = fs::current_path();
    SetGlobalOptionsFile(dir_ + "/options");
    std::string xml = Description();
    std::ofstream(dir_ + "/data/ini/vellichord.ini", std::ios::binary)
        << TCipher_Xtea(ConfigurationKey).CodeString(xml, paEncode, sfHex);
  }
  void TearDown() override {
    fs::current_path(oldCwd_);
    SetGlobalOptionsFile(DefaultOptionsFilePath());
    TProbeScreen::ShowHook = nullptr;
  }

  // Starts, runs until the scripted quit, finalises; answers the game's shown screens then.
  Lines Run() {
    THeadlessVideo video(host_);
    TRecordingAudio audio;
    Ref<TEngine> engine = CreateEngine(host_, video, audio);
    EXPECT_TRUE(engine->Initialize(GameDescriptionFile)) << engine->StartError();
    TInputEvent key;
    key.Kind = TInputKind::KeyDown;
    key.Key = 'm';
    key.Modifiers = kmCommand;
    video.Script(host_.Now + 25, key);
    TInputEvent close;
    close.Kind = TInputKind::WindowClose;
    video.Script(host_.Now + 45, close);  // answered by the quit question
    TInputEvent quit;
    quit.Kind = TInputKind::Quit;
    video.Script(host_.Now + 65, quit);  // from outside: ends with the question still shown
    engine->Run();
    Lines stack;
    Ref<TGame> game(dynamic_cast<TGame*>(engine->Game().get()));
    for (int i = 0; game && i < game->ShownScreens->GetCount(); ++i)
      stack.push_back(game->ShownScreens->FindGameScreen(Variant(i))->GetName());
    fullScreen_ = video.FullScreen;
    engine->Finalize();
    return stack;
  }

  THeadlessHost host_;
  test::TempFolder temp_{"vc-gameengine"};
  std::string dir_;
  fs::path oldCwd_;
  bool fullScreen_ = false;
};

TEST_F(GameEngineTest, AWholeRunEndsWithNoObjectLeft) {
  TProbeScreen::ShowHook = [](TProbeScreen& s, IParamCollection* params) {
    if (s.Name == "GS_Splash" && params) s.GetOwner()->ShowMainScreen();
  };
  Run();  // the first run makes the long-lived tables of the libraries
  const long before = LiveObjectCount();
  EXPECT_EQ(Run(), (Lines{"GS_Main", "GS_Quit"}));
  EXPECT_TRUE(fullScreen_);  // Ctrl-M switched the display
  std::string stored;
  EXPECT_TRUE(GetGlobalOption("FullScreenMode", stored));
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace vc::gametest
