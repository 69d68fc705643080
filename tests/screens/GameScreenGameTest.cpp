// The in-game screen on the built data set: the menu and its queries, the charge for leaving a
// level, the music, game over and the record the main screen receives.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/GameBoardControl.h"
#include "scenarios/StartLevelScenarios.h"
#include "screens/GameScreenGame.h"
#include "tests/screens/DataSetFixture.h"

namespace vc::datatest {
namespace {

// Stands under the game as the main menu does and keeps what the game closed with.
class TSpyScreen : public TGameScreen {
 public:
  // Gets one entry for each child screen that closes on the spy: the screen's name, with " with
  // record" added when the close carried a result collection.
  std::vector<std::string> Closed;
  std::string Player, Level;
  // Holds -1 until a record arrives, so a test can tell that no record came.
  int32_t Score = -1;

 protected:
  // The three record fields are read only when a result came with the close; a close with no
  // result adds only the bare name to Closed.
  void OnChildScreenClosed(const std::string& name, IParamCollection* result) override {
    Closed.push_back(name + (result ? " with record" : ""));
    if (!result) return;
    Player = result->GetParam(Variant("Player"))->GetValue().AsString();
    Level = result->GetParam(Variant("Level"))->GetValue().AsString();
    Score = result->GetParam(Variant("Score"))->GetValue().AsInt();
  }
};

// Builds the close result the game's screens read: a collection with "Button" set to the name of
// the pressed button.
Ref<TParamCollection> Result(const std::string& button) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("Button", Variant(button));
  return params;
}

class GameScreenTest : public DataSetFixture {
 public:
  // The order matters: a player "Ann" with a stored play mode is selected, then the spy is shown,
  // then the game on top of it, so that the game's close reaches the spy as its parent.
  void SetUp() override {
    DataSetFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(Start(LooseResources()));
    Tick();
    game_->ShowMainScreen();
    Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
    profiles->AddProfile("Ann");
    profiles->SelectProfile("Ann");
    Profile()->SetValue("PlayMode", Variant("classic"));
    spy_ = Create<TSpyScreen>();
    spy_->SetName("GS_Spy");
    spy_->SetOwner(game_.get());
    game_->GameScreens->AddGameScreen(spy_);
    // The spy must be shown before the game; each test that leaves the level then finds "GS_Spy"
    // on top and the close in spy_->Closed.
    ASSERT_TRUE(game_->ShowGameScreen("GS_Spy", nullptr));
    // The dynamic_cast gives null if "GS_Game" is not the concrete game screen, and the assertion
    // below stops the test in that case.
    screen_ = Ref<TVellichordGameScreen>(dynamic_cast<TVellichordGameScreen*>(
        game_->GameScreens->FindGameScreen(Variant("GS_Game")).get()));
    ASSERT_TRUE(screen_);
    ASSERT_TRUE(screen_->Board) << "the window's board";
    ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
    Tick();
  }
  // The spy lets go of its links and both references are dropped before the base fixture tears the
  // game down.
  void TearDown() override {
    if (spy_) spy_->ReleaseLinks();
    spy_ = nullptr;
    screen_ = nullptr;
    DataSetFixture::TearDown();
  }

  Ref<IParamCollection> Profile() {
    return game_->GetUserProfiles()->GetCurrentProfile()->GetParams();
  }
  // Returns -1 when the profile has no such value, so the tests can use -1 to mean "nothing
  // written".
  int32_t ProfileInt(const std::string& name) {
    Ref<IParam> p = Profile()->GetParam(Variant(name));
    return p ? p->GetValue().AsInt() : -1;
  }
  // The screen shown last sits at index count - 1 of ShownScreens, so it is the one on top.
  std::string Top() {
    const int n = game_->ShownScreens->GetCount();
    return game_->ShownScreens->FindGameScreen(Variant(n - 1))->GetName();
  }
  // Closes the top screen as if its button was pressed.
  void Answer(const std::string& button) {
    // Closes whatever screen is on top with a "Button" result; if the close fails, the assertion
    // message names that screen.
    const int n = game_->ShownScreens->GetCount();
    Ref<IGameScreenSlave> top = game_->ShownScreens->FindGameScreen(Variant(n - 1));
    ASSERT_TRUE(game_->CloseGameScreen(top.get(), Result(button).get())) << top->GetName();
  }
  IGameBoardControl& Board() { return *screen_->Board; }
  Ref<IWidget> MenuButton() { return screen_->FindWidget("button_menu"); }

  Ref<TSpyScreen> spy_;
  Ref<TVellichordGameScreen> screen_;
};

// In both cases the key press is reported as not handled; only the menu button's mouse stop
// decides whether the mini menu opens.
TEST_F(GameScreenTest, EscapeOpensTheMenuOnlyWhileTheMenuButtonTakesTheMouse) {
  MenuButton()->SetMouseStop(false);
  EXPECT_FALSE(game_->KeyEvent(kkDown, kcEscape, 0));
  EXPECT_EQ(Top(), "GS_Game");

  MenuButton()->SetMouseStop(true);
  EXPECT_FALSE(game_->KeyEvent(kkDown, kcEscape, 0)) << "still reported as not handled";
  EXPECT_EQ(Top(), "GS_MiniMenu");
  EXPECT_TRUE(Board().IsPaused());
  EXPECT_FALSE(Board().GetVisible());
  // The rest of the key press reaches the menu, which stays.
  game_->KeyEvent(kkPressed, kcEscape, 0);
  game_->KeyEvent(kkUp, kcEscape, 0);
  Tick();
  EXPECT_EQ(Top(), "GS_MiniMenu");

  // "button_unpause" closes the menu and returns the board to running and visible, undoing both
  // effects of opening the menu.
  Answer("button_unpause");
  EXPECT_EQ(Top(), "GS_Game");
  EXPECT_FALSE(Board().IsPaused());
  EXPECT_TRUE(Board().GetVisible());
}

// A screen above the game hides the balls a tip speaks of, and so the tip with them; it comes
// back with them, unless it was closed.
TEST_F(GameScreenTest, TheTipHidesWithTheBallsUnderAScreenAbove) {
  Ref<IWidget> hint = screen_->FindWidget("hint");
  ASSERT_TRUE(hint);
  auto* board = dynamic_cast<TGameBoardControl*>(screen_->Board.get());
  ASSERT_TRUE(board);
  // Shows a tip through the concrete board so that the "hint" widget becomes visible before any
  // screen covers it.
  board->ShowTip(1, 300, 200, true);
  ASSERT_TRUE(hint->GetVisible());

  ASSERT_TRUE(game_->ShowGameScreen("GS_MiniMenu", nullptr));
  EXPECT_FALSE(Board().GetVisible());
  EXPECT_FALSE(hint->GetVisible()) << "under the menu";
  // The menu leads to a query: still hidden; its no comes back to the level.
  Board().SetMoves(2);
  Answer("button_main_menu");
  ASSERT_EQ(Top(), "GS_QueryMainMenuSoft");
  EXPECT_FALSE(hint->GetVisible()) << "under the query";
  Answer("button_no");
  ASSERT_EQ(Top(), "GS_Game");
  EXPECT_TRUE(hint->GetVisible()) << "back with the balls";

  // The program losing the focus hides the board as well.
  game_->SetActive(false);
  EXPECT_FALSE(hint->GetVisible());
  game_->SetActive(true);
  EXPECT_TRUE(hint->GetVisible());

  // A closed tip stays closed.
  screen_->CloseTip();
  ASSERT_TRUE(game_->ShowGameScreen("GS_MiniMenu", nullptr));
  Answer("button_unpause");
  EXPECT_TRUE(Board().GetVisible());
  EXPECT_FALSE(hint->GetVisible());
}

// Cases: 5 swaps give the soft query and cost nothing; 6 swaps give the charged query, and a yes
// drops Lives from 3 to 2 and stores the score 1234 in the profile.
TEST_F(GameScreenTest, LeavingOrRestartingChargesALifeAfterFiveSwaps) {
  struct Case {
    const char* menuButton;
    int32_t moves;
    const char* query;
    bool leaves;
    bool charged;
  };
  const Case cases[] = {
      {"button_main_menu", 5, "GS_QueryMainMenuSoft", true, false},
      {"button_main_menu", 6, "GS_QueryMainMenu", true, true},
      {"button_restart", 5, "GS_QueryRestartSoft", false, false},
      {"button_restart", 6, "GS_QueryRestart", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menuButton) + " after " + std::to_string(c.moves));
    // A case that leaves the level ends on "GS_Spy", so the game is shown again before the next
    // case starts.
    if (Top() != "GS_Game") {
      ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
    }
    // Lives is reset to 3 in each case, so the expected 2 or 3 does not depend on earlier cases.
    Profile()->SetValue("Lives", Variant(3));
    Board().StartGame(1, "levels", 0);
    Board().SetScore(1234);
    Board().SetMoves(c.moves);
    ASSERT_TRUE(game_->ShowGameScreen("GS_MiniMenu", nullptr));
    Answer(c.menuButton);
    ASSERT_EQ(Top(), c.query);
    // The first round answers no, which must keep the level and the lives; the second round
    // repeats the path and answers yes.
    Answer("button_no");
    EXPECT_EQ(Top(), "GS_Game") << "no keeps the level";
    EXPECT_EQ(ProfileInt("Lives"), 3);

    ASSERT_TRUE(game_->ShowGameScreen("GS_MiniMenu", nullptr));
    Answer(c.menuButton);
    Answer("button_yes");
    EXPECT_EQ(Top(), c.leaves ? "GS_Spy" : "GS_Game");
    EXPECT_EQ(ProfileInt("Lives"), c.charged ? 2 : 3);
    if (c.charged) {
      EXPECT_EQ(ProfileInt("Score"), 1234);
    }
    // A restart starts a new game, and the board takes its lives from the profile: 2 after a
    // charge, otherwise 3.
    if (!c.leaves) {
      EXPECT_EQ(Board().GetLives(), c.charged ? 2 : 3) << "restarted from the profile";
    }
  }
}

// With one life and 6 swaps, leaving is charged and uses up the last life, so the lost-game screen
// opens before the spy gets the record.
TEST_F(GameScreenTest, LeavingWithTheLastLifeEndsTheGameWithTheRecord) {
  Profile()->SetValue("Lives", Variant(1));
  Profile()->SetValue("Level", Variant(12));
  Profile()->SetValue("StartLevel", Variant(3));
  Board().StartGame(12, "levels", 0);
  Board().SetScore(777);
  Board().SetMoves(6);
  ASSERT_TRUE(game_->ShowGameScreen("GS_MiniMenu", nullptr));
  Answer("button_main_menu");
  Answer("button_yes");
  ASSERT_EQ(Top(), "GS_GameLoose");
  Answer("button_ok");
  EXPECT_EQ(Top(), "GS_Spy");
  ASSERT_EQ(spy_->Closed, (std::vector<std::string>{"GS_Game with record"}));
  EXPECT_EQ(spy_->Player, "Ann");
  // This is the level text expected in the record for a game that started at level 3 and ended at
  // level 12.
  EXPECT_EQ(spy_->Level, "1-3 ... 3-2");
  EXPECT_EQ(spy_->Score, 777);
  // The next game continues where this one ended, asks for the play mode, with 3 lives.
  EXPECT_EQ(ProfileInt("Score"), 0);
  EXPECT_EQ(ProfileInt("Lives"), 3);
  EXPECT_EQ(ProfileInt("Level"), 12);
  EXPECT_EQ(ProfileInt("StartLevel"), 12);
  // The stored play mode is removed, so the next start has to ask for it again.
  EXPECT_FALSE(Profile()->GetParam(Variant("PlayMode")));
}

// A game-over event from any widget other than the board is ignored.
TEST_F(GameScreenTest, GameOverIsActedOnOnceAndEndsTheGameWhenItsScreenIsMissing) {
  Ref<IWidget> board(dynamic_cast<IWidget*>(screen_->Board.get()));
  Ref<IWidget> other = screen_->FindWidget("hint");
  screen_->HandleEvent(other.get(), kEventGameOver, 0);
  EXPECT_EQ(Top(), "GS_Game") << "only the board reports game over";

  screen_->HandleEvent(board.get(), kEventGameOver, 0);
  ASSERT_EQ(Top(), "GS_GameLoose");
  Answer("button_ok");
  // Only one close has reached the spy so far: the game's close that followed the lost-game
  // screen.
  EXPECT_EQ(spy_->Closed.size(), 1u);

  // Without the lost-game screen the game ends at once, and only once.
  game_->GameScreens->Delete(Variant("GS_GameLoose"));
  ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
  // Level 61 is past the last level, so this game over must also reset the profile's levels to 1.
  Board().SetLevel(61);
  screen_->HandleEvent(board.get(), kEventGameOver, 0);
  EXPECT_EQ(Top(), "GS_Spy");
  ASSERT_EQ(spy_->Closed.size(), 2u);
  // The expected suffix is built with FormatLevelNumber, so the check does not depend on that
  // format.
  const std::string win = Variant(TGameBoardControl::FormatLevelNumber(61)).AsString();
  EXPECT_EQ(spy_->Level.substr(spy_->Level.size() - win.size()), win);
  EXPECT_EQ(ProfileInt("Level"), 1) << "a game past the last level starts over";
  EXPECT_EQ(ProfileInt("StartLevel"), 1);
  // A second game over after the game has already ended adds no close to the spy.
  screen_->HandleEvent(board.get(), kEventGameOver, 0);
  EXPECT_EQ(spy_->Closed.size(), 2u);
}

// In replay mode, restarting with 9 swaps neither asks nor charges; the fixture never writes
// Lives, so it still reads -1.
TEST_F(GameScreenTest, ReplayModeLeavesAndRestartsWithoutQueryOrCharge) {
  Board().StartGame(4, "replay", 0);
  Board().SetMoves(9);
  ASSERT_TRUE(game_->ShowGameScreen("GS_MiniMenu", nullptr));
  Answer("button_restart");
  EXPECT_EQ(Top(), "GS_Game");
  EXPECT_EQ(Board().GetPlayMode(), "replay");
  EXPECT_EQ(Board().GetMoves(), 0) << "the level started again";
  EXPECT_EQ(ProfileInt("Lives"), -1) << "nothing written";

  ASSERT_TRUE(game_->ShowGameScreen("GS_MiniMenu", nullptr));
  Answer("button_main_menu");
  EXPECT_EQ(Top(), "GS_Spy");
  EXPECT_EQ(ProfileInt("Lives"), -1);
}

// The replay chooser's start, with level 3, switches at once when there are 3 swaps; with 6 swaps
// in levels mode it asks "GS_QueryReplay" first.
TEST_F(GameScreenTest, TheReplayChoiceAsksFirstOnlyAfterFiveSwaps) {
  Ref<TParamCollection> chosen = Result("button_start");
  chosen->SetValue("level", Variant(3));
  Board().SetMoves(3);
  screen_->ChildScreenClosed("GS_Replay", chosen.get());
  EXPECT_EQ(Board().GetPlayMode(), "replay");
  EXPECT_EQ(Board().GetLevel(), 3);

  Board().StartGame(1, "levels", 0);
  Board().SetMoves(6);
  screen_->ChildScreenClosed("GS_Replay", chosen.get());
  ASSERT_EQ(Top(), "GS_QueryReplay");
  EXPECT_EQ(Board().GetPlayMode(), "levels");
  // The yes switches to replay and leaves 2 lives in the profile, the same charge as leaving a
  // level after five swaps.
  Answer("button_yes");
  EXPECT_EQ(Board().GetPlayMode(), "replay");
  EXPECT_EQ(ProfileInt("Lives"), 2);

  // The chooser's own close button changes nothing; its main-menu button leaves.
  screen_->ChildScreenClosed("GS_Replay", Result("button_close").get());
  EXPECT_EQ(Top(), "GS_Game");
  screen_->ChildScreenClosed("GS_Replay", Result("button_main_menu").get());
  EXPECT_EQ(Top(), "GS_Spy");
}

// "map_closed" starts the profile's stored level 7 in levels mode; the map's main-menu button
// closes the game with no record, so the spy's entry has no suffix.
TEST_F(GameScreenTest, TheMapLeadsOnToTheStoredLevelOrBackToTheMenu) {
  Profile()->SetValue("Level", Variant(7));
  screen_->ChildScreenClosed("GS_Map", Result("map_closed").get());
  EXPECT_EQ(Board().GetLevel(), 7);
  EXPECT_EQ(Board().GetPlayMode(), "levels");
  screen_->ChildScreenClosed("GS_Map", Result("button_main_menu").get());
  EXPECT_EQ(Top(), "GS_Spy");
  EXPECT_TRUE(spy_->Closed == std::vector<std::string>{"GS_Game"});
}

// Thirty level starts are enough for each of the three background tracks to be heard; every name
// must begin with "music_background".
TEST_F(GameScreenTest, EachLevelStartChangesTheMusicAndHidingStopsIt) {
  Ref<IWidget> sender = screen_->FindWidget("hint");
  std::set<std::string> heard;
  for (int i = 0; i < 30; ++i) {
    screen_->HandleEvent(sender.get(), kEventLevelBegins, 0);
    ASSERT_EQ(screen_->CurrentMusic.rfind("music_background", 0), 0u);
    heard.insert(screen_->CurrentMusic);
  }
  EXPECT_EQ(heard,
            (std::set<std::string>{"music_background0", "music_background1", "music_background2"}));
  // The count of audio calls is taken before the close, so the comparison shows that closing the
  // screen made further calls.
  const size_t before = audio_.Calls.size();
  game_->CloseGameScreen(screen_.get(), nullptr);
  EXPECT_TRUE(screen_->CurrentMusic.empty());
  EXPECT_GT(audio_.Calls.size(), before) << "the music was stopped";
}

}  // namespace
}  // namespace vc::datatest
