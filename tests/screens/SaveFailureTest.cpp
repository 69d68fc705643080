// A full disk or a read-only data folder while playing: the game goes on, the player hears once
// that progress cannot be saved, what was saved before stays, and the progress kept in memory is
// saved once there is room again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/HighScores.h"
#include "engine/SaveFile.h"
#include "engine/UserProfile.h"
#include "foundation/Errors.h"
#include "screens/GameScreens.h"
#include "tests/screens/DataSetFixture.h"
#include "tests/support/PngWriter.h"
#include "widgets/ScreenNames.h"

namespace vc::datatest {
namespace {

// Parameterised by the errno value that every faulted save step returns; the plain TEST_F cases
// below reuse the fixture without calling GetParam.
class SaveFailureTest : public DataSetFixture, public ::testing::WithParamInterface<int> {
 public:
  void TearDown() override {
    // The hooks are cleared before the base TearDown because the sinks set in the tests capture
    // their local vectors by reference, which would dangle in a later test.
    SetSaveFault(nullptr);
    SetProblemSink(nullptr);
    DataSetFixture::TearDown();
  }
  // The level the saved profiles file gives Ann.
  int SavedLevel() {
    // Loads a fresh collection from the data folder instead of asking the game's own, so the
    // answer is what reached disk, not what is held in memory.
    const Ref<TUserProfileCollection> saved = Create<TUserProfileCollection>();
    saved->LoadFromFolder(engine_->GetUserDataDir());
    const Ref<IUserProfile> ann = saved->FindProfile(Variant("Ann"));
    const Ref<IParam> level = ann ? ann->GetParams()->GetParam(Variant("Level")) : nullptr;
    // Gives -1 when Ann, her Level param or an integer value is absent, which no saved level in
    // these tests equals.
    return level ? level->GetValue().AsIntDef(-1) : -1;
  }
};

TEST_P(SaveFailureTest, TheGameGoesOnTellsOnceAndLosesNothingSaved) {
  SetGlobalOption("show_intro", "no");
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  const Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
  const Ref<IUserProfile> ann = profiles->AddProfile("Ann");
  profiles->SelectProfile("Ann");
  ann->GetParams()->SetValue("Level", Variant(5));
  // This save runs before any fault is set, so level 5 is the disk state the failures must leave
  // in place.
  ASSERT_TRUE(profiles->SaveProfiles(*engine_));
  ASSERT_EQ(SavedLevel(), 5);

  std::vector<std::string> lines;
  SetProblemSink([&](const std::string& line) { lines.push_back(line); });
  const int err = GetParam();
  // Every step fails alike; with ENOSPC, for example, the folder, file and write steps all report
  // a full disk.
  SetSaveFault([err](TSaveStep, const std::string&) { return err; });
  // A level's end and what follows it: the profile, the high scores, an option.
  for (int level = 6; level < 9; ++level) {
    // Three rounds set levels 6, 7 and 8, and each round fails a profile save and a high-score
    // save.
    ann->GetParams()->SetValue("Level", Variant(level));
    EXPECT_FALSE(profiles->SaveProfiles(*engine_));
    Ref<TParamCollection> score = Create<TParamCollection>();
    score->SetValue("Score", Variant(1000 * level));
    score->SetValue("Player", Variant("Ann"));
    game_->GetHighScores()->AddRecord(score, "kingdom");
    EXPECT_FALSE(game_->GetHighScores()->Save(*engine_));
    // level % 2 gives yes, no, yes for 6, 7, 8, so the option really changes each round.
    game_->SetOption("ShowHints", level % 2 ? "no" : "yes");
    // Twenty ticks of 20 ms, 400 ms a round, let the game run on between the failures.
    for (int frame = 0; frame < 20; ++frame) Tick(20);
  }
  EXPECT_GT(game_->ShownScreens->GetCount(), 0) << "the game went on";
  // Three rounds fail every store, yet only one line reaches the sink: the report comes once a
  // run.
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("progress cannot be saved"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(std::strerror(err)), std::string::npos) << lines[0];
  EXPECT_EQ(SavedLevel(), 5) << "what was saved before is kept";

  SetSaveFault(nullptr);
  EXPECT_TRUE(profiles->SaveProfiles(*engine_));
  // 8 is the last level set in memory, so the first working save writes the latest progress, not
  // the level 5 saved before.
  EXPECT_EQ(SavedLevel(), 8) << "the progress kept in memory is saved when there is room";
}

// Two instances, one for each errno.
INSTANTIATE_TEST_SUITE_P(FullDiskAndReadOnlyFolder, SaveFailureTest,
                         ::testing::Values(ENOSPC, EROFS));

// A home folder the player may not write: the data folder cannot be made, so the saves find no
// folder. The player and stderr hear the cause, not that a file is missing; once the folder can
// be made the progress in memory is saved.
TEST_F(SaveFailureTest, AFolderThatCannotBeMadeTellsWhy) {
  SetGlobalOption("show_intro", "no");
  // The data folder now lies under a home path that must be created; the fault fails only the
  // ssFolder step with EACCES and lets every other step succeed with 0.
  host_.DataHome = user_ + "/home/.local/share";
  SetSaveFault(
      [](TSaveStep step, const std::string&) { return step == TSaveStep::ssFolder ? EACCES : 0; });
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  std::vector<std::string> lines;
  SetProblemSink([&](const std::string& line) { lines.push_back(line); });
  const Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
  profiles->AddProfile("Ann");
  profiles->SelectProfile("Ann");
  EXPECT_FALSE(profiles->SaveProfiles(*engine_));
  EXPECT_EQ(SaveFailuresSoFar().Reason, std::strerror(EACCES));
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find(std::strerror(EACCES)), std::string::npos) << lines[0];
  // ENOENT's text is absent: the message names the folder's cause, not the file the missing folder
  // leads to.
  EXPECT_EQ(lines[0].find(std::strerror(ENOENT)), std::string::npos) << lines[0];
  game_->ShowMainScreen();
  // The notice comes only over the main screen; 50 ticks of 20 ms give it time to appear.
  for (int t = 0; t < 1000; t += 20) Tick(20);
  auto* notice = dynamic_cast<TGameScreen*>(
      game_->GameScreens->FindGameScreen(Variant(kScreenSaveFailed)).get());
  ASSERT_TRUE(notice && notice->IsActive());
  EXPECT_EQ(notice->FindWidget("label_reason")->GetProperty("text_utf8").AsStringDef(""),
            std::string("Your progress cannot be saved: ") + std::strerror(EACCES));

  SetSaveFault(nullptr);
  EXPECT_TRUE(profiles->SaveProfiles(*engine_));
  EXPECT_TRUE(fs::exists(engine_->GetUserDataDir() + "users.dat"));
}

class SaveNoticeTest : public SaveFailureTest {
 public:
  // Names of the shown screens in ShownScreens order, bottom first as the check against
  // {"GS_MainMenu", kScreenSaveFailed} shows.
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (int i = 0; i < game_->ShownScreens->GetCount(); ++i)
      names.push_back(game_->ShownScreens->FindGameScreen(Variant(i))->GetName());
    return names;
  }
  int Count(const std::string& name) {
    const std::vector<std::string> names = Shown();
    return int(std::count(names.begin(), names.end(), name));
  }
  TGameScreen* Notice() {
    return dynamic_cast<TGameScreen*>(
        game_->GameScreens->FindGameScreen(Variant(kScreenSaveFailed)).get());
  }
  // Every store of the player's data fails to save once.
  void FailEverySave() {
    const Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
    EXPECT_FALSE(profiles->SaveProfiles(*engine_));
    EXPECT_FALSE(game_->GetHighScores()->Save(*engine_));
    // The option change returns nothing to check; its failure can show only through the notice
    // count.
    game_->SetOption("ShowHints", "no");
  }
};

TEST_F(SaveNoticeTest, ShownOnceARunOverThePlayAndGoneWithOneClick) {
  SetGlobalOption("show_intro", "no");
  ASSERT_NO_FATAL_FAILURE(Start(PackedResources()));
  Tick();
  const Ref<IUserProfileCollection> profiles = game_->GetUserProfiles();
  profiles->AddProfile("Ann");
  profiles->SelectProfile("Ann");
  ASSERT_TRUE(profiles->SaveProfiles(*engine_));
  Run(200);
  EXPECT_EQ(Count(kScreenSaveFailed), 0) << "nothing failed";

  SetSaveFault([](TSaveStep, const std::string&) { return ENOSPC; });
  FailEverySave();
  Run(500);
  // A failure while the splash is up raises no notice yet; it waits for the main menu.
  EXPECT_EQ(Count(kScreenSaveFailed), 0) << "the splash is waited out";

  game_->ShowMainScreen();
  Run(1000);
  ASSERT_EQ(Shown(), (std::vector<std::string>{"GS_MainMenu", kScreenSaveFailed}));
  const Ref<IWidget> reason = Notice()->FindWidget("label_reason");
  ASSERT_TRUE(reason);
  EXPECT_EQ(reason->GetProperty("text_utf8").AsStringDef(""),
            std::string("Your progress cannot be saved: ") + std::strerror(ENOSPC));
  // One more tick draws the notice into the frame before it is written as a PNG.
  Tick(1);
  const fs::path previews = fs::path(VC_BINARY_DIR) / "preview";
  fs::create_directories(previews);
  EXPECT_TRUE(test::WriteArgbFramePng(video_.Frame, video_.FrameWidth, video_.FrameHeight,
                                      (previews / "save_failed.png").string()));

  FailEverySave();
  Run(200);
  // A second round of failures over the open notice adds no second copy.
  EXPECT_EQ(Count(kScreenSaveFailed), 1) << "one notice for every failing file";

  const TRect window = Notice()->GetWindow()->GetRect();
  const TRect ok = Notice()->FindWidget("button_ok")->GetBoundsRect();
  // Window origin plus the button's bounds midpoint: a window at left 100 and a button from 20 to
  // 120 give x 170.
  Click({window.Left + (ok.Left + ok.Right) / 2, window.Top + (ok.Top + ok.Bottom) / 2});
  EXPECT_EQ(Shown(), std::vector<std::string>{"GS_MainMenu"}) << "one click goes back to play";

  // A save that works again and a new failure later in the same run are not told again.
  SetSaveFault(nullptr);
  EXPECT_TRUE(profiles->SaveProfiles(*engine_));
  // A new EROFS failure after a working save, with the notice already closed.
  SetSaveFault([](TSaveStep, const std::string&) { return EROFS; });
  FailEverySave();
  ASSERT_TRUE(game_->ShowGameScreen("GS_Game", nullptr));
  Run(1000);
  // Neither over GS_Game nor anywhere else does the notice return in this run.
  EXPECT_EQ(Count(kScreenSaveFailed), 0) << ::testing::PrintToString(Shown());
}

}  // namespace
}  // namespace vc::datatest
