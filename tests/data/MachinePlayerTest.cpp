// The machine player on the built data set: the real game loop with "GS_Game" shown, the real
// quest manager, swaps clicked on the balls. It wins levels in a row, loses one to the clock,
// and leaves frames of a level's start, its completion and its failure for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/UserProfile.h"
#include "foundation/GeneralClasses.h"
#include "foundation/Params.h"
#include "screens/MapScreen.h"
#include "screens/PlayModeManagers.h"
#include "tests/data/MachinePlayer.h"
#include "tests/player/Person.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/ScreenPlace.h"
#include "widgets/GameScreen.h"
#include "widgets/ScreenNames.h"

namespace vc::datatest {
namespace {

constexpr uint32_t kSeed = 15u;
// The player plays well, not perfectly: a board can run out of moves on any seed, and a person
// then plays the level again. Each level is given the lives for its tries, so that the losses
// of earlier levels do not end the game.
constexpr int kTries = 5;

class MachinePlayerTest : public DataSetFixture {
 protected:
  void TearDown() override {
    board_ = nullptr;
    DataSetFixture::TearDown();
  }

  // The game up to the in-game screen with a player whose saved progress starts at `level`.
  void Open(int level, const std::string& playMode = "classic") {
    ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
    engine_->GetRandom().Seed(kSeed);
    Tick();
    Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
    ASSERT_TRUE(profiles && profiles->AddProfile("Machine"));
    profiles->SelectProfile("Machine");
    Saved()->SetValue("PlayMode", Variant(playMode));
    ASSERT_NO_FATAL_FAILURE(ShowGame(level));
  }
  Ref<IParamCollection> Saved() {
    return game_->GetUserProfiles()->GetCurrentProfile()->GetParams();
  }
  // "GS_Game" on top and its board starting `level` from the saved progress, as going on from
  // the map does; the generator seeded per level so that a level is the same game every time.
  void ShowGame(int level) {
    Saved()->SetValue("Level", Variant(level));
    TGameScreen* screen = Screen("GS_Game");
    ASSERT_TRUE(screen);
    if (!screen->IsActive()) {
      ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
      Tick();
    }
    board_ = Ref<TGameBoardControl>(
        dynamic_cast<TGameBoardControl*>(screen->FindWidget("gameboard").get()));
    ASSERT_TRUE(board_);
    engine_->GetRandom().Seed(kSeed + uint32_t(level));
    board_->StartGame(level, "quest", board_->GetScore());
    ASSERT_EQ(board_->GetLevel(), level);
    ASSERT_TRUE(dynamic_cast<TQuestLevelManager*>(board_->GetLevelManager().get()));
  }
  TGameScreen* Screen(const std::string& name) {
    return dynamic_cast<TGameScreen*>(game_->GameScreens->FindGameScreen(Variant(name)).get());
  }
  // A won level waits for a click; then the board goes to the map, whose button closes it, and
  // the in-game screen goes on with the level the profile now holds.
  void LeaveWonLevel(TMachinePlayer& player) {
    const int level = board_->GetLevel();
    for (int i = 0; i < 100 && board_->GetLevel() == level; ++i) {
      board_->MouseDown(400, 300, 0, 1);
      board_->MouseUp(400, 300, 0, 1);
      player.Step(10);
    }
    ASSERT_EQ(board_->GetLevel(), level + 1) << "the won level is never left";
    ASSERT_NO_FATAL_FAILURE(GoOnFromMap(player, level + 1));
    EXPECT_EQ(board_->GetLevel(), level + 1) << "the map leads on to the next level";
  }
  // The map on its way up is watched to the end of its animation (a hidden map keeps what it
  // had not finished); its button goes back to the in-game screen, the generator seeded for
  // `next`.
  void GoOnFromMap(TMachinePlayer& player, int next) {
    TPerson person(*game_, video_, [&](int ms) { player.Step(ms); });
    ASSERT_TRUE(person.WaitFor(kScreenMap));
    for (int t = 0; t < 5000; t += 10) player.Step(10);
    engine_->GetRandom().Seed(kSeed + uint32_t(next));
    ASSERT_TRUE(person.Press(kScreenMap, "button_continue"));
    ASSERT_TRUE(person.WaitFor("GS_Game"));
  }
  Ref<ISurface> Frame() {
    Ref<ISurface> s = engine_->CreateSurface();
    s->SetSize(800, 600);
    s->SetUseAlphaChannel(false);
    Screen("GS_Game")->Draw(s.get());
    return s;
  }
  static std::string PreviewPath(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(VC_BINARY_DIR) / "preview";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
  }

  // One frame of the game loop; a tip shown is closed by a click on its button where it is
  // drawn, since the clock waits while one is up.
  void Step(int ms) {
    Tick(ms);
    Ref<IWidget> hint = Screen("GS_Game")->FindWidget("hint");
    if (!hint || !hint->GetVisible()) return;
    Ref<IWidget> go = test::FindInTree(hint->GetChildren().get(), "button_go");
    ASSERT_TRUE(go && test::ClickReaches(*go)) << "the tip's button takes no click";
    Click(test::ScreenCentre(*go));
    ASSERT_FALSE(hint->GetVisible()) << "a click on the tip's button left the tip";
  }

  Ref<TGameBoardControl> board_;
};

using Outcome = TMachinePlayer::TOutcome;

// Each level is won and left through the map; starting the same level again with the same seed
// then holds as many live objects as its first start did.
class WinsInARowTest : public MachinePlayerTest, public ::testing::WithParamInterface<int> {};

// Each level is won and left through the map as the game leaves it; starting the same level
// again with the same seed then holds as many live objects as before. Level 1 is played once
// first: its first play loads what every later level shares. The map's burst over a finished
// location, first seen after level 5, is shown once first too: its particles keep the
// location's picture and their spark's, three surfaces held until the next burst, which holds
// as many.
TEST_P(WinsInARowTest, TheFirstFiveLevels) {
  const int dt = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(1));
  board_->SetLives(kTries);
  TMachinePlayer warmUp(
      *board_, [&](int ms) { Step(ms); }, dt);
  ASSERT_EQ(warmUp.PlayUntilWon(kTries), Outcome::Won);
  LeaveWonLevel(warmUp);
  Ref<TParamCollection> burst = Create<TParamCollection>();
  burst->SetValue("level", Variant(kLevelsPerLocation + 1));
  burst->SetValue("animate_level", Variant(kLevelsPerLocation));
  ASSERT_TRUE(game_->ShowGameScreen(kScreenMap, burst.get()));
  ASSERT_NO_FATAL_FAILURE(GoOnFromMap(warmUp, 2));
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Counted as after the map below: the next level has begun and this one is started again.
    ASSERT_NO_FATAL_FAILURE(ShowGame(level + 1));
    ASSERT_NO_FATAL_FAILURE(ShowGame(level));
    const long started = LiveObjectCount();
    board_->SetLives(kTries);
    const int lives = board_->GetLives();
    TMachinePlayer player(
        *board_, [&](int ms) { Step(ms); }, dt);
    EXPECT_EQ(player.PlayUntilWon(kTries), Outcome::Won) << player.Swaps << " swaps";
    EXPECT_EQ(board_->CountBallsWithBonus(bkLetter), 0);
    EXPECT_EQ(board_->GetLives(), lives - player.Losses) << "a lost try takes one life";
    LeaveWonLevel(player);
    EXPECT_EQ(Saved()->GetParam(Variant("Level"))->GetValue().AsInt(), level + 1);
    ASSERT_NO_FATAL_FAILURE(ShowGame(level));
    // At most as many: the map of a finished location keeps fewer pieces than before.
    EXPECT_LE(LiveObjectCount(), started) << "level " << level << " left objects behind";
  }
}

INSTANTIATE_TEST_SUITE_P(ClockSteps, WinsInARowTest, ::testing::Values(10, 33));

// Ten levels with their openings and endings; one is lost by letting the clock run out, which
// takes a life and starts the same level again. A level the player loses on its own is played
// again the same way.
TEST_F(MachinePlayerTest, TenLevelsWithALossToTheClock) {
  constexpr int kLost = 4;
  ASSERT_NO_FATAL_FAILURE(Open(1));
  std::set<std::string> seen;
  auto step = [&](int ms) {
    Step(ms);
    seen.insert(board_->GetScenarioName());
  };
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    seen.clear();
    // One life more for the loss to the clock.
    board_->SetLives(kTries + 1);
    TMachinePlayer player(*board_, step);
    if (level == kLost) {
      ASSERT_TRUE(player.WaitForTurn());
      ASSERT_GT(board_->GetLevelTimeLimit(), 0) << "a classic level has a clock";
      const int lives = board_->GetLives();
      EXPECT_EQ(player.FinishLevel(), Outcome::Lost);
      EXPECT_TRUE(seen.count(kScenarioLevelFailed));
      EXPECT_EQ(board_->GetLives(), lives - 1);
      EXPECT_EQ(board_->GetLevel(), kLost) << "the lost level is played again";
      EXPECT_EQ(board_->GetTimeLeft(), board_->GetLevelTimeLimit());
      seen.clear();
    }
    const int lives = board_->GetLives();
    EXPECT_EQ(player.PlayUntilWon(kTries), Outcome::Won) << player.Swaps << " swaps";
    EXPECT_LE(board_->GetLives(), lives - player.Losses + 1) << "a loss takes a life";
    EXPECT_TRUE(seen.count(kScenarioStartLevel));
    EXPECT_TRUE(seen.count(kScenarioLevelComplete));
    LeaveWonLevel(player);
  }
}

// Frames from the middle of a level's opening, of its completion and of its failure, written
// into the build folder for a person to look at.
TEST_F(MachinePlayerTest, FramesOfALevelsStartAndEndsAreWritten) {
  ASSERT_NO_FATAL_FAILURE(Open(2));
  std::vector<Ref<ISurface>> frames;
  std::string recording;
  auto step = [&](int ms) {
    Step(ms);
    if (!recording.empty() && board_->GetScenarioName() == recording &&
        host_.Now % 100 < uint32_t(ms))
      frames.push_back(Frame());
  };
  // Records the named scenario while `run` lets it play, and writes its middle frame.
  auto middleOf = [&](const std::string& scenario, const std::string& file,
                      const std::function<void()>& run) {
    frames.clear();
    recording = scenario;
    run();
    recording.clear();
    ASSERT_GT(frames.size(), 2u) << scenario << " was not seen running";
    EXPECT_TRUE(test::WriteRgbPng(*frames[frames.size() / 2], PreviewPath(file)));
  };
  board_->SetLives(kTries);
  TMachinePlayer player(*board_, step);
  middleOf(kScenarioStartLevel, "level_start.png", [&] { ASSERT_TRUE(player.WaitForTurn()); });
  middleOf(kScenarioLevelComplete, "level_complete.png",
           [&] { EXPECT_EQ(player.PlayUntilWon(kTries), Outcome::Won); });
  LeaveWonLevel(player);
  // Level 4 has the first ordinary clock; level 1's is too long to wait out.
  ASSERT_NO_FATAL_FAILURE(ShowGame(4));
  TMachinePlayer loser(*board_, step);
  ASSERT_TRUE(loser.WaitForTurn());
  middleOf(kScenarioLevelFailed, "level_failed.png",
           [&] { EXPECT_EQ(loser.FinishLevel(), Outcome::Lost); });
}

// Starting a level again while its opening runs plays the new opening whole: the pieces of the
// killed one do not stand in for the new one's.
TEST_F(MachinePlayerTest, ALevelStartedAgainDuringItsOpeningPlaysItWhole) {
  ASSERT_NO_FATAL_FAILURE(Open(2));
  TMachinePlayer player(*board_, [&](int ms) { Step(ms); });
  auto openingMs = [&] {
    int ms = 0;
    for (; ms < 20000 && player.Manager()->GetState() == gbs_StartLevel; ms += 10) Step(10);
    return ms;
  };
  const int whole = openingMs();
  ASSERT_GT(whole, 1000);
  board_->StartGame(2, "quest", 0);
  Step(10);
  Step(10);
  board_->StartGame(2, "quest", 0);
  EXPECT_GE(openingMs(), whole - 20);
}

// Level 6 opens by drawing its outer links. Opening the game on it starts it twice (the screen
// goes on with the saved level, then the board starts it afresh), the second time while the
// first opening draws: the pieces of the killed opening, the links its reveal started among
// them, are gone at once, and the new opening draws its links in their place.
TEST_F(MachinePlayerTest, ALevelStartedAgainLeavesNoPieceOfItsOpeningBehind) {
  ASSERT_NO_FATAL_FAILURE(Open(6));
  Ref<IWidgetCollection> group = board_->GetScenarioGroup()->GetChildren();
  for (int i = 0; i < group->GetCount(); ++i)
    EXPECT_FALSE(group->WidgetAt(i)->IsDead())
        << group->WidgetAt(i)->GetName() << " of the killed opening stays in the scenario group";
  auto drawingLinks = [&] {
    for (int i = 0; i < group->GetCount(); ++i)
      if (group->WidgetAt(i)->GetName().rfind("link_hole", 0) == 0 && !group->WidgetAt(i)->IsDead())
        return true;
    return false;
  };
  for (int t = 0; t < 5000 && !drawingLinks(); t += 10) Step(10);
  EXPECT_TRUE(drawingLinks()) << "the level started again does not draw its outer links";
}

}  // namespace
}  // namespace vc::datatest
