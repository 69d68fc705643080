/*
 * Tests a game screen on its own and inside a started game: loading without a usable window, the
 * order of window effects around Show and Hide, freezing while inactive, releasing links, key
 * routing, and the screen collection's lookup. Most tests start a game through the fixture and
 * compare the log lines that the probe screens, the probe widget and the fake engine record.
 */
#include "widgets/GameScreen.h"

#include <gtest/gtest.h>

#include "tests/widgets/GameFixtures.h"

namespace vc::gametest {
namespace {

// Sound and music elements that a window loads as its show, hide and background effects.
const std::string kEffects =
    "<sounds><sound name=\"sound_show_window\"/><sound name=\"sound_hide_window\"/></sounds>"
    "<musics><music name=\"music_background\"/></musics>";

class GameScreenTest : public GameFixture {
 public:
  // A started game without splash whose screens are given, the main one shown.
  void StartWith(const std::string& screens) {
    // No splash is named, so the first Update shows the main screen; after StartWith only Main is
    // on the stack.
    ASSERT_TRUE(Start("<game type=\"Game\" maings=\"Main\"><gamescreens>" + screens +
                      "</gamescreens></game>"));
    game_->Update(10);
  }
};

TEST_F(GameScreenTest, ScreensWithoutAUsableWindowShowNothing) {
  RegisterGameTestClasses();
  // Three cases: no window at all, a window type that is not registered, and a registered type
  // that is not a window.
  const char* windows[] = {"", "<window name=\"w\" type=\"NoSuchWindowType\" width=\"9\"/>",
                           "<window name=\"w\" type=\"NotAScreen\" width=\"9\"/>"};
  for (const char* window : windows) {
    SCOPED_TRACE(window);
    Ref<IHierStorage> storage = LoadStorageFromString(
        std::string("<gamescreen name=\"S\" cursor_name=\"hand\">") + window + "</gamescreen>");
    Ref<TGameScreen> screen = Create<TGameScreen>();
    screen->LoadFromStorage(storage.get());
    EXPECT_EQ(screen->CursorName, "hand");
    // Each case leaves the screen without a window and with an empty rectangle, yet the cursor
    // name is still read.
    EXPECT_FALSE(screen->GetWindow());
    EXPECT_EQ(screen->GetRect(), TRect{});
    screen->Show(nullptr);
    screen->Update(10);
    screen->Draw(nullptr);
    // Without a window, neither mouse nor keys are handled.
    EXPECT_FALSE(screen->MouseEvent(mkDown, 0, 0, 0));
    EXPECT_FALSE(screen->KeyEvent(kkDown, 13, 0));
    screen->Hide();
  }
  Ref<TGameScreen> screen = Create<TGameScreen>();
  // A null storage is accepted and reads nothing.
  screen->LoadFromStorage(nullptr);  // nothing to read
  EXPECT_EQ(screen->GetTagName(), "gamescreen");
}

TEST_F(GameScreenTest, ShowAndHidePlayTheWindowsEffectsAroundTheSubclassHooks) {
  StartWith(ScreenXml("Main", 0, 0, 640, 480, "", kEffects) +
            ScreenXml("Dialog", 10, 10, 50, 50, "",
                      "<musics><music name=\"music_background\"/>"
                      "</musics>") +
            ScreenXml("Plain", 10, 10, 50, 50));
  Ref<TProbeScreen> main = Screen("Main");
  // The subclass hook runs after the base's work: the screen is active in OnShow, inactive in
  // OnHide.
  EXPECT_EQ(Take(), (Lines{"HideCursor", "Main: SetOwner button", "Dialog: SetOwner button",
                           "Plain: SetOwner button", "PlaySound sound_show_window",
                           "PlayMusic music_background", "Main: Show nil"}));
  // Show gives the focus to the tab-stop widget.
  EXPECT_EQ(main->GetWindow()->GetFocusedWidget(), main->FindWidget("Main.button"));

  // A dialog with its own music: the engine's music stack pauses the first meanwhile.
  ASSERT_TRUE(game_->ShowGameScreen("Dialog", nullptr));
  ASSERT_TRUE(game_->CloseGameScreen(Screen("Dialog").get(), nullptr));
  EXPECT_EQ(Take(), (Lines{"Main: Deactivate", "PlayMusic music_background", "Dialog: Show nil",
                           "StopMusic music_background", "Dialog: Hide", "Main: Activate",
                           "Main: Closed Dialog"}));
  // Missing sounds and music are skipped.
  ASSERT_TRUE(game_->ShowGameScreen("Plain", nullptr));
  ASSERT_TRUE(game_->CloseGameScreen(Screen("Plain").get(), nullptr));
  // The prefix "Play" matches both PlaySound and PlayMusic lines.
  EXPECT_TRUE(Take("Play").empty());

  ASSERT_TRUE(game_->CloseGameScreen(main.get(), nullptr));
  EXPECT_EQ(Take(),
            (Lines{"PlaySound sound_hide_window", "StopMusic music_background", "Main: Hide"}));
  // Hide clears the focus.
  EXPECT_EQ(main->GetWindow()->GetFocusedWidget(), nullptr);
}

TEST_F(GameScreenTest, AnInactiveScreenIsDrawnButFrozen) {
  StartWith(ScreenXml("Main", 0, 0, 640, 480));
  Ref<TProbeScreen> main = Screen("Main");
  Take();
  // While inactive, Update reaches no widget but Draw still does; after Activate the same Update
  // is logged.
  main->Deactivate();
  main->Update(40);
  main->Draw(engine_->CreateSurface().get());
  main->Activate();
  main->Update(40);
  EXPECT_EQ(Take("Main."), (Lines{"Main.button draw 0,0", "Main.button update 40"}));
}

TEST_F(GameScreenTest, WidgetsReachTheGameThroughTheScreenUntilTheLinksAreReleased) {
  StartWith(ScreenXml("Main", 0, 0, 640, 480));
  Ref<TProbeScreen> main = Screen("Main");
  EXPECT_EQ(main->Kept, "button");  // found by OnSetOwner: the window was linked before
  Ref<IWidget> button = main->FindWidget("Main.button");
  IWidgetOwner* window = button->GetParent();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetEngine(), engine_.get());
  IEventHandler* handler = window->GetEventHandler();
  // The window's event handler is the screen itself.
  EXPECT_EQ(handler, static_cast<IEventHandler*>(main.get()));
  // One game object answers as the engine's game and as the screens' owner.
  EXPECT_EQ(handler->GetGame(), static_cast<IGame*>(game_.get()));
  EXPECT_EQ(dynamic_cast<IGameScreenOwner*>(handler->GetGame()),
            static_cast<IGameScreenOwner*>(game_.get()));

  Take();
  main->ReleaseLinks();
  // The subclass drops its widgets while the game is still there; then the links go.
  EXPECT_EQ(Take(), Lines{"Main: ReleaseLinks (game linked)"});
  EXPECT_EQ(main->Kept, "");
  EXPECT_EQ(button->GetParent(), nullptr);
  EXPECT_EQ(main->GetEngine(), nullptr);
  EXPECT_EQ(main->GetGame(), nullptr);
}

TEST_F(GameScreenTest, AWindowOutlivingItsScreenKeepsNoLinkToIt) {
  Ref<IHierStorage> storage = LoadStorageFromString(
      "<gamescreen name=\"S\"><window name=\"w\" type=\"Window\"/>"
      "</gamescreen>");
  Ref<TGameScreen> screen = Create<TGameScreen>();
  screen->LoadFromStorage(storage.get());
  // A null owner still attaches the window to the screen, but no game or engine is set.
  screen->SetOwner(nullptr);
  Ref<IWindowSlave> window = screen->GetWindow();
  ASSERT_TRUE(window);
  // Dropping the screen without ReleaseLinks must still leave the window, kept alive here, with no
  // engine reached through it.
  screen = nullptr;  // no ReleaseLinks
  Ref<IWidgetOwner> owner = QueryInterface<IWidgetOwner>(window);
  EXPECT_EQ(owner->GetEngine(), nullptr);
}

TEST_F(GameScreenTest, KeysGoToTheWindowFirst) {
  StartWith(ScreenXml("Main", 0, 0, 640, 480));
  Ref<TProbeScreen> main = Screen("Main");
  Take();
  // 'k' is taken by the focused widget and the screen is never asked; 27 is declined by the widget
  // and then handled by the screen; 'z' is declined by both, so the result is false.
  EXPECT_TRUE(main->KeyEvent(kkDown, 'k', 0));  // the focused widget's
  EXPECT_TRUE(main->KeyEvent(kkDown, 27, 0));   // the screen's
  EXPECT_FALSE(main->KeyEvent(kkDown, 'z', 0));
  EXPECT_EQ(Take(), (Lines{"Main.button key 1 107", "Main.button key 1 27", "Main: Key 1 27",
                           "Main.button key 1 122", "Main: Key 1 122"}));
}

TEST_F(GameScreenTest, ScreenCollectionsFindByPositionOrNameIgnoringCase) {
  Ref<TGSCollection> screens = Create<TGSCollection>();
  Ref<TGameScreen> a = Create<TGameScreen>(), b = Create<TGameScreen>();
  a->SetName("GS_Menu");
  b->SetName("gs_menu");
  screens->AddGameScreen(a);
  screens->AddGameScreen(b);  // the same name: refused
  // A null screen is ignored.
  screens->AddGameScreen(nullptr);
  EXPECT_EQ(screens->GetCount(), 1);
  // Lookup by name ignores letter case, and lookup by position counts from 0; an index past the
  // end or an unknown name gives null.
  EXPECT_EQ(screens->FindGameScreen(Variant("GS_MENU")).get(),
            static_cast<IGameScreenSlave*>(a.get()));
  EXPECT_EQ(screens->FindGameScreen(Variant(0)).get(), static_cast<IGameScreenSlave*>(a.get()));
  EXPECT_FALSE(screens->FindGameScreen(Variant(1)));
  EXPECT_FALSE(screens->FindGameScreen(Variant("GS_Other")));
}

}  // namespace
}  // namespace vc::gametest
