// The player's files at a level's end while the program is killed at any moment: the profiles,
// the high scores, the level records and the options are each the old or the new version, whole,
// and the temporary files of the killed saves are gone once the stores load at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineRegistry.h"
#include "engine/GlobalOptions.h"
#include "engine/HighScores.h"
#include "engine/LevelRecords.h"
#include "engine/ProductConstants.h"
#include "engine/SaveFile.h"
#include "engine/UserProfile.h"
#include "foundation/Errors.h"
#include "foundation/Params.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

const char* const kScoreTables =
    "\\record_table={name=kingdom\\max_records=10\\record_structure={param=Score\\param=Player}}";
const char* const kLevelTables = "\\level_record_table={name=classic}";

class SaveKillTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterFoundationClasses();
    RegisterEngineClasses();
  }
  void SetUp() override {
    dir_ = temp_.String() + "/";
    // Damage found while loading would be told; the test asks the stores instead.
    SetProblemSink([this](const std::string& line) { told_.push_back(line); });
  }
  void TearDown() override { SetProblemSink(nullptr); }

  // What a level's end writes, with `version` standing for the progress made.
  [[noreturn]] void SaveForever(int pipe, int first) {
    const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
    const Ref<THighScores> scores = Create<THighScores>(kScoreTables);
    const Ref<TLevelRecords> records = Create<TLevelRecords>(kLevelTables);
    TGlobalOptions options(dir_ + "options");
    const Ref<IUserProfile> ann = profiles->AddProfile("Ann");
    for (int version = first;; ++version) {
      ann->GetParams()->SetValue("Level", Variant(version));
      profiles->SaveToFolder(dir_);
      Ref<TParamCollection> values = Create<TParamCollection>();
      values->SetValue("Score", Variant(version));
      values->SetValue("Player", Variant("Ann"));
      scores->AddRecord(values, "kingdom");
      scores->SaveToFolder(dir_);
      records->SetRecord(values, "classic", 1);
      records->SaveToFolder(dir_);
      options.SetOption("Progress", std::to_string(version));
      if (version == first) {
        const char ready = 1;
        (void)!::write(pipe, &ready, 1);
      }
    }
  }

  // The version each file holds, as the stores load it at a start; -1 when a store did not load
  // its own file whole.
  std::map<std::string, int> LoadVersions() {
    std::map<std::string, int> versions;
    const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
    const bool usersWhole = profiles->LoadFromFolder(dir_) == TLoadResult::lrLoaded;
    const Ref<IUserProfile> ann = profiles->FindProfile(Variant("Ann"));
    const Ref<IParam> level = ann ? ann->GetParams()->GetParam(Variant("Level")) : nullptr;
    versions["users"] = usersWhole && level ? level->GetValue().AsIntDef(-1) : -1;

    const Ref<THighScores> scores = Create<THighScores>(kScoreTables);
    const bool scoresWhole = scores->LoadFromFolder(dir_, dir_) == TLoadResult::lrLoaded;
    const Ref<IRecord> best = scores->GetRecordTables()
                                  ->FindRecordTable(Variant("kingdom"))
                                  ->GetRecords()
                                  ->FindRecord(Variant(0));
    versions["scores"] = scoresWhole && best ? best->GetScore() : -1;

    const Ref<TLevelRecords> records = Create<TLevelRecords>(kLevelTables);
    const bool recordsWhole = records->LoadFromFolder(dir_) == TLoadResult::lrLoaded;
    const Ref<ILevelRecord> first =
        records->GetTables()->FindTable(Variant("classic"))->GetRecord(1);
    versions["records"] = recordsWhole && first ? first->GetIntValue("Score", -1, false) : -1;

    TGlobalOptions options(dir_ + "options");
    std::string progress;
    versions["options"] =
        options.GetOption("Progress", progress) ? std::atoi(progress.c_str()) : -1;
    return versions;
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.insert(entry.path().filename().string());
    return names;
  }

  test::TempFolder temp_{"vc-savekill"};
  std::string dir_;
  std::vector<std::string> told_;
};

TEST_F(SaveKillTest, KilledAtRandomTheFilesAreTheOldOrTheNewVersionWholeAndNoTemporaryStays) {
  std::mt19937 random(2026);
  // Long enough to land inside any step of the four saves, short enough to kill often.
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  constexpr int kVersionsPerRun = 1000000;
  int leftovers = 0;
  const std::set<std::string> kept = {
      UsersFile,        UsersFile + ".bak",        HighScoresFile, HighScoresFile + ".bak",
      LevelRecordsFile, LevelRecordsFile + ".bak", "options",      "options.bak"};
  for (int round = 0; round < 200; ++round) {
    // Each run counts on from its own base, so a file shows which run wrote it.
    const int base = 1 + round * kVersionsPerRun;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SaveForever(ready[1], base);
    }
    ::close(ready[1]);
    char byte = 0;
    // Every store has saved once in this run before the kill; a slow machine only delays that.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "round " << round << ": the saver died";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    for (const std::string& name : Names()) leftovers += kept.count(name) ? 0 : 1;
    for (const auto& [file, version] : LoadVersions()) {
      ASSERT_GE(version, base) << "round " << round << ": " << file << " is not whole";
      ASSERT_LT(version, base + kVersionsPerRun) << "round " << round << ": " << file;
    }
    for (const std::string& name : Names())
      ASSERT_TRUE(kept.count(name)) << "round " << round << ": " << name << " left behind";
    ASSERT_TRUE(told_.empty()) << "round " << round << ": " << told_.front();
  }
  RecordProperty("leftovers", leftovers);
}

}  // namespace
}  // namespace vc
