// A full disk or a read-only data folder while playing: the game goes on, the player hears once
// that progress cannot be saved, what was saved before stays, and the progress kept in memory is
// saved once there is room again.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/HighScores.h"
#include "engine/SaveFile.h"
#include "engine/UserProfile.h"
#include "foundation/Errors.h"
#include "tests/screens/DataSetFixture.h"

namespace vc::datatest {
namespace {

class SaveFailureTest : public DataSetFixture, public ::testing::WithParamInterface<int> {
 public:
  void TearDown() override {
    SetSaveFault(nullptr);
    SetProblemSink(nullptr);
    DataSetFixture::TearDown();
  }
  // The level the saved profiles file gives Ann.
  int SavedLevel() {
    const Ref<TUserProfileCollection> saved = Create<TUserProfileCollection>();
    saved->LoadFromFolder(engine_->GetUserDataDir());
    const Ref<IUserProfile> ann = saved->FindProfile(Variant("Ann"));
    const Ref<IParam> level = ann ? ann->GetParams()->GetParam(Variant("Level")) : nullptr;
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
  ASSERT_TRUE(profiles->SaveProfiles(*engine_));
  ASSERT_EQ(SavedLevel(), 5);

  std::vector<std::string> lines;
  SetProblemSink([&](const std::string& line) { lines.push_back(line); });
  const int err = GetParam();
  SetSaveFault([err](TSaveStep, const std::string&) { return err; });
  // A level's end and what follows it: the profile, the high scores, an option.
  for (int level = 6; level < 9; ++level) {
    ann->GetParams()->SetValue("Level", Variant(level));
    EXPECT_FALSE(profiles->SaveProfiles(*engine_));
    Ref<TParamCollection> score = Create<TParamCollection>();
    score->SetValue("Score", Variant(1000 * level));
    score->SetValue("Player", Variant("Ann"));
    game_->GetHighScores()->AddRecord(score, "kingdom");
    EXPECT_FALSE(game_->GetHighScores()->Save(*engine_));
    game_->SetOption("ShowHints", level % 2 ? "no" : "yes");
    for (int frame = 0; frame < 20; ++frame) Tick(20);
  }
  EXPECT_GT(game_->ShownScreens->GetCount(), 0) << "the game went on";
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("progress cannot be saved"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(std::strerror(err)), std::string::npos) << lines[0];
  EXPECT_EQ(SavedLevel(), 5) << "what was saved before is kept";

  SetSaveFault(nullptr);
  EXPECT_TRUE(profiles->SaveProfiles(*engine_));
  EXPECT_EQ(SavedLevel(), 8) << "the progress kept in memory is saved when there is room";
}

INSTANTIATE_TEST_SUITE_P(FullDiskAndReadOnlyFolder, SaveFailureTest,
                         ::testing::Values(ENOSPC, EROFS));

}  // namespace
}  // namespace vc::datatest
