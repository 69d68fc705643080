/*
 * Tests the save and load routines against the files they leave in a temporary folder.
 * SaveFileSafely writes through a temporary file and keeps the file it replaces as a `.bak`
 * backup. LoadFileSafely takes the file, or moves damaged files aside as `.corrupt-` entries and
 * falls back to the backup. SetSaveFault and SetProblemSink are process-wide hooks, so each test
 * that sets one resets it to nullptr before it ends. Forked children give each child its own
 * file-size limit, allow kills in the middle of a save, and let two writers race on one file.
 */
#include "engine/SaveFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/EngineSurface.h"
#include "engine/ImageEncoders.h"
#include "foundation/Errors.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace vc {
namespace {

// Each test gets a fresh temporary folder; SetUp points dir_ at it and path_ at users.dat inside
// it.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.String();
    path_ = (dir_ / "users.dat").string();
  }

  // A read that does not report rrRead is recorded as a failure naming the path, but the text is
  // still returned so the caller's comparison also reports.
  static std::string Read(const std::string& path) {
    std::string text;
    EXPECT_EQ(ReadWholeFile(path, text), TReadResult::rrRead) << path;
    return text;
  }
  // Names in the folder other than the file and its backup.
  std::vector<std::string> OtherEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "users.dat" && name != "users.dat.bak") names.push_back(name);
    }
    return names;
  }
  // rfind with position 0 only matches at the start, so this keeps names that begin with the
  // prefix.
  std::vector<std::string> EntriesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
  }

  // Declared before dir_ and path_, and built with the fixture, so its folder exists when SetUp
  // reads it.
  test::TempFolder temp_{"vc-savefile"};
  fs::path dir_;
  std::string path_;
};

// A check for the existing or loaded text: "good B" passes, while "junk", "damaged" and "" fail
// because they do not begin with "good".
const TFileCheck kAcceptGood = [](const std::string& text) { return text.rfind("good", 0) == 0; };

TEST_F(SaveFileTest, SaveReplacesTheFileAndKeepsThePreviousOneAsBackup) {
  ASSERT_TRUE(SaveFileSafely(path_, "good 1"));
  EXPECT_EQ(Read(path_), "good 1");
  // The first save had no earlier file to keep, so no backup appears.
  EXPECT_FALSE(fs::exists(BackupPathOf(path_)));

  ASSERT_TRUE(SaveFileSafely(path_, "good 2"));
  ASSERT_TRUE(SaveFileSafely(path_, "good 3"));
  EXPECT_EQ(Read(path_), "good 3");
  // Only the file just replaced is kept: "good 1" is gone once "good 3" is saved.
  EXPECT_EQ(Read(BackupPathOf(path_)), "good 2");
  EXPECT_TRUE(OtherEntries().empty()) << "no temporary file is left behind";

  // The backup is a file of its own, not a name for the current one.
  ASSERT_TRUE(SaveFileSafely(path_, "good 4"));
  EXPECT_EQ(Read(BackupPathOf(path_)), "good 3");
}

TEST_F(SaveFileTest, ADamagedFileIsMovedAsideAtSaveAndDoesNotReplaceTheBackup) {
  ASSERT_TRUE(SaveFileSafely(path_, "good 1"));
  ASSERT_TRUE(SaveFileSafely(path_, "good 2"));
  // The existing "good 2" passes the check and becomes the backup; "damaged" is now the current
  // file.
  ASSERT_TRUE(SaveFileSafely(path_, "damaged", kAcceptGood));  // written by someone else
  // Here the existing "damaged" fails the check, so it is moved aside rather than overwriting the
  // backup "good 2".
  ASSERT_TRUE(SaveFileSafely(path_, "good 3", kAcceptGood));

  EXPECT_EQ(Read(path_), "good 3");
  EXPECT_EQ(Read(BackupPathOf(path_)), "good 2");
  const auto aside = EntriesStartingWith("users.dat.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(Read((dir_ / aside[0]).string()), "damaged");
}

TEST_F(SaveFileTest, AFailedSaveAnswersFalseAndLeavesTheOldFiles) {
  // The parent folder does not exist, so the save cannot even start and answers false.
  const std::string nowhere = (dir_ / "no-such-folder" / "users.dat").string();
  EXPECT_FALSE(SaveFileSafely(nowhere, "x"));

  ASSERT_TRUE(SaveFileSafely(path_, "good 1"));
  ASSERT_TRUE(SaveFileSafely(path_, "good 2"));
  // A write that runs out of room, in a child so the file-size limit stays there.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // SIGXFSZ is ignored so that passing the 4096-byte limit makes the write fail with an error
  // instead of killing the child. Exit status 0 reports that the save answered false.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(SaveFileSafely(path_, std::string(100000, 'n')) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save answered true";
  EXPECT_EQ(Read(path_), "good 2");
  EXPECT_EQ(Read(BackupPathOf(path_)), "good 1");
  EXPECT_TRUE(OtherEntries().empty());
}

TEST_F(SaveFileTest, FailingSavesAreToldOnceUntilEveryFailingFileSavesAgain) {
  std::vector<std::string> lines;
  // The sink collects every line the save code tells, so the test can count them.
  SetProblemSink([&](const std::string& line) { lines.push_back(line); });
  const fs::path folder = dir_ / "later";
  const std::string inFolder = (folder / "scores.dat").string();
  const fs::path otherFolder = dir_ / "missing";
  const std::string other = (otherFolder / "users.dat").string();
  // Two files fail three times each, six failures in all, yet only one line is expected.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_FALSE(SaveFileSafely(inFolder, "x"));
    EXPECT_FALSE(SaveFileSafely(other, "x"));
  }
  ASSERT_EQ(lines.size(), 1u) << "a level's end fails several files; the player hears it once";
  EXPECT_NE(lines[0].find("progress cannot be saved"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("cannot save \"" + inFolder + "\""), std::string::npos) << lines[0];

  fs::create_directories(folder);
  // One file saves again but the other still fails, so the failure at the next save is not new.
  EXPECT_TRUE(SaveFileSafely(inFolder, "x"));
  EXPECT_FALSE(SaveFileSafely(other, "x"));
  fs::remove_all(folder);
  EXPECT_FALSE(SaveFileSafely(inFolder, "x"));
  EXPECT_EQ(lines.size(), 1u) << "saving is still failing; nothing new to tell";

  fs::create_directories(folder);
  fs::create_directories(otherFolder);
  // Both files now save, so nothing is failing any more; the failure that follows is told as a
  // second line.
  EXPECT_TRUE(SaveFileSafely(inFolder, "x"));
  EXPECT_TRUE(SaveFileSafely(other, "x"));
  fs::remove_all(folder);
  EXPECT_FALSE(SaveFileSafely(inFolder, "x"));
  EXPECT_EQ(lines.size(), 2u) << "a failure after every file saved again is news again";
  SetProblemSink(nullptr);
}

// Each step of a save failing as a full disk or a read-only folder makes it fail: the old file and
// its backup stay as they were, nothing is left behind, and the next save works.
TEST_F(SaveFileTest, AFullDiskOrReadOnlyFolderAtAnyStepKeepsWhatWasSaved) {
  std::vector<std::string> lines;
  SetProblemSink([&](const std::string& line) { lines.push_back(line); });
  ASSERT_TRUE(SaveFileSafely(path_, "good 1"));
  ASSERT_TRUE(SaveFileSafely(path_, "good 2"));
  // Every step in turn is made to fail, once with each error.
  const TSaveStep steps[] = {TSaveStep::ssCreate, TSaveStep::ssWrite, TSaveStep::ssSync,
                             TSaveStep::ssRename};
  for (const int err : {ENOSPC, EROFS}) {
    for (const TSaveStep step : steps) {
      const std::string where = std::to_string(int(step)) + " " + std::strerror(err);
      const std::string file = Read(path_), backup = Read(BackupPathOf(path_));
      int seen = 0;
      // The hook returns the chosen errno at the chosen step and 0 everywhere else; seen proves
      // the step was reached.
      SetSaveFault([&](TSaveStep at, const std::string&) {
        if (at != step) return 0;
        ++seen;
        return err;
      });
      EXPECT_FALSE(SaveFileSafely(path_, std::string(70000, 'n'))) << where;
      SetSaveFault(nullptr);
      EXPECT_GT(seen, 0) << where << ": the step was never reached";
      EXPECT_EQ(Read(path_), file) << where;
      EXPECT_EQ(Read(BackupPathOf(path_)), backup) << where;
      EXPECT_TRUE(OtherEntries().empty()) << where;
      // Exactly one line per round, because the successful save at the end of each round clears
      // the failing state.
      ASSERT_EQ(lines.size(), 1u) << where;
      EXPECT_NE(lines[0].find(std::strerror(err)), std::string::npos) << lines[0];
      lines.clear();
      // Room again: the save goes through and the next failure is told again.
      ASSERT_TRUE(SaveFileSafely(path_, "good " + where)) << where;
    }
  }
  SetProblemSink(nullptr);
}

// A level preview is written as every player file is: flushed to disk before the rename, and a
// failing step leaves neither half a picture nor a temporary file.
TEST_F(SaveFileTest, APreviewPictureIsSavedTheSameWay) {
  std::vector<std::string> lines;
  SetProblemSink([&](const std::string& line) { lines.push_back(line); });
  Ref<TSurface> picture = Create<TSurface>();
  picture->SetSize(8, 6);
  const std::string preview = (dir_ / "prweb3.jpg").string();
  const std::vector<std::string> none;
  // After each injected failure, nothing starting with "prweb3" may exist: neither a partial
  // picture nor a temporary file.
  for (const TSaveStep step : {TSaveStep::ssWrite, TSaveStep::ssSync, TSaveStep::ssRename}) {
    int seen = 0;
    SetSaveFault([&](TSaveStep at, const std::string&) {
      if (at != step) return 0;
      ++seen;
      return ENOSPC;
    });
    EXPECT_FALSE(SaveJpegFile(*picture, preview, 80)) << int(step);
    SetSaveFault(nullptr);
    EXPECT_GT(seen, 0) << int(step) << ": the step was never reached";
    EXPECT_EQ(EntriesStartingWith("prweb3"), none) << int(step);
  }
  ASSERT_TRUE(SaveJpegFile(*picture, preview, 80));
  EXPECT_EQ(EntriesStartingWith("prweb3"), std::vector<std::string>{"prweb3.jpg"});
  // A JPEG stream begins with the start-of-image marker, bytes FF D8.
  EXPECT_EQ(Read(preview).substr(0, 2), "\xFF\xD8") << "a JPEG";
  // Three saves failed with no success between them, so they count as one failure to tell.
  EXPECT_EQ(lines.size(), 1u) << "the failing saves were told once";
  SetProblemSink(nullptr);
}

TEST_F(SaveFileTest, StaleTemporaryFilesOfGoneWritersAreRemoved) {
  // The child exits at once and is reaped, so its pid names a writer that is gone.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), live = std::to_string(::getpid());
  // Only these two match a temporary or backup name carrying a dead pid, a counter and a suffix.
  const std::vector<std::string> staleNames = {"users.dat.tmp-" + dead + "-0-1a2b",
                                               "highscores.dat.bak-" + dead + "-7-ff"};
  // Kept for different reasons: a live pid, a `.corrupt-` name, no counter, a pid that is not a
  // number, or a missing last part. The entry at 228 is a directory.
  const std::vector<std::string> keptNames = {
      "users.dat.tmp-" + live + "-3-1a2b",  // a save of a running program
      "users.dat.corrupt-20260101T000000Z", "notes.tmp-" + dead, "users.dat.tmp-x-0-1",
      "levels.dat.tmp-" + dead + "-0"};
  for (const auto& names : {staleNames, keptNames})
    for (const std::string& name : names) std::ofstream(dir_ / name) << "x";
  fs::create_directory(dir_ / ("folder.tmp-" + dead + "-0-1"));

  // The result counts removed entries: the two stale names and nothing else.
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir_.string()), 2);
  for (const std::string& name : staleNames) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  for (const std::string& name : keptNames) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir_ / ("folder.tmp-" + dead + "-0-1")));
}

TEST_F(SaveFileTest, LoadTakesTheFileOrMovesItAsideAndTriesTheBackup) {
  struct Case {
    const char* name;
    const char* file;    // nullptr: absent; "<dir>": a folder stands there
    const char* backup;  // nullptr: absent
    TLoadResult result;
    const char* loaded;  // text accepted, "" when none
    int movedAside;
  };
  // movedAside counts `.corrupt-` entries. For example, "both damaged" moves file and backup
  // aside, giving 2, while "missing file, damaged backup" moves only the backup, giving 1.
  const Case cases[] = {
      {"good file", "good A", "good B", TLoadResult::lrLoaded, "good A", 0},
      {"nothing there", nullptr, nullptr, TLoadResult::lrMissing, "", 0},
      {"missing file, good backup", nullptr, "good B", TLoadResult::lrLoadedBackup, "good B", 0},
      {"missing file, damaged backup", nullptr, "junk", TLoadResult::lrDamaged, "", 1},
      {"damaged file, good backup", "junk", "good B", TLoadResult::lrLoadedBackup, "good B", 1},
      {"empty file, good backup", "", "good B", TLoadResult::lrLoadedBackup, "good B", 1},
      {"folder in the way", "<dir>", "good B", TLoadResult::lrLoadedBackup, "good B", 1},
      {"damaged file, no backup", "junk", nullptr, TLoadResult::lrDamaged, "", 1},
      {"both damaged", "junk", "junk too", TLoadResult::lrDamaged, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is wiped for each case, so entries moved aside earlier are not counted again.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // A directory stands where the file should be, with a file inside it, so the test can check it
    // is moved aside whole.
    if (c.file && std::string(c.file) == "<dir>") {
      fs::create_directories(path_);
      std::ofstream(path_ + "/inside") << "kept";
    } else if (c.file) {
      std::ofstream(path_, std::ios::binary) << c.file;
    }
    if (c.backup) std::ofstream(BackupPathOf(path_), std::ios::binary) << c.backup;

    std::string loaded;
    const TLoadResult result = LoadFileSafely(path_, [&](const std::string& text) {
      if (!kAcceptGood(text)) return false;
      loaded = text;
      return true;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(loaded, c.loaded);
    const auto aside = EntriesStartingWith("users.dat");
    int asideCount = 0;
    for (const auto& name : aside) {
      if (name.find(".corrupt-") == std::string::npos) continue;
      ++asideCount;
      const fs::path full = dir_ / name;
      if (fs::is_directory(full)) {
        EXPECT_EQ(Read((full / "inside").string()), "kept");
      } else {
        const std::string text = Read(full.string());
        // Whatever was moved aside must be the original file or backup, byte for byte.
        EXPECT_TRUE(text == (c.file ? c.file : "") || text == (c.backup ? c.backup : ""))
            << "kept byte for byte: " << name;
      }
    }
    EXPECT_EQ(asideCount, c.movedAside);
  }
}

TEST_F(SaveFileTest, AFileBeyondTheSizeLimitIsUnreadable) {
  std::ofstream(path_) << std::string(1000, 'x');
  std::string text;
  // The limit is inclusive: a 1000-byte file passes at 1000 and fails at 999, and a failed read
  // leaves the text empty.
  EXPECT_EQ(ReadWholeFile(path_, text, 1000), TReadResult::rrRead);
  EXPECT_EQ(ReadWholeFile(path_, text, 999), TReadResult::rrUnreadable);
  EXPECT_TRUE(text.empty());
}

TEST_F(SaveFileTest, FilesMovedAsideInTheSameSecondGetDistinctNames) {
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    std::ofstream(path_) << "version " << i;
    // Each call renames the file away and returns its new path, empty on failure; the next
    // iteration then writes a fresh file at path_.
    names.push_back(MoveAsideAsCorrupt(path_));
    ASSERT_FALSE(names.back().empty());
  }
  EXPECT_NE(names[0], names[1]);
  EXPECT_NE(names[1], names[2]);
  EXPECT_NE(names[0], names[2]);
  // Every version is still there; if the second changed between the renames, the first names
  // simply carry no number.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(names[i]), "version " + std::to_string(i));
}

// Versions large enough that a kill often lands inside a write; each is recognisable whole.
std::string Version(char mark, size_t size) {
  // Fills size bytes with mark and puts "version" plus mark in front. For example, Version('a',
  // 10) gives "versionaaa".
  std::string text(size, mark);
  text.replace(0, 8, std::string("version") + mark);
  return text;
}

TEST_F(SaveFileTest, AProgramKilledWhileSavingLeavesTheOldOrTheNewFileWhole) {
  const std::string old = Version('o', 48 * 1024);
  const std::string a = Version('a', 96 * 1024);
  const std::string b = Version('b', 32 * 1024);
  ASSERT_TRUE(SaveFileSafely(path_, old));

  // A fixed seed makes the kill delays repeat from run to run.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 3000);
  for (int round = 0; round < 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves a and b in turn until it is killed; it never leaves this loop.
      for (unsigned i = 0;; ++i) SaveFileSafely(path_, i % 2 ? a : b);
    }
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    std::string text;
    // Whenever the kill lands, the current file must read whole as one of the three versions.
    ASSERT_EQ(ReadWholeFile(path_, text), TReadResult::rrRead) << "round " << round;
    ASSERT_TRUE(text == old || text == a || text == b) << "round " << round << ": a mixed file";
    std::string backup;
    const TReadResult backupRead = ReadWholeFile(BackupPathOf(path_), backup);
    // Only one save happened before the child started, so the backup is absent until the child
    // completes its first save.
    if (backupRead != TReadResult::rrMissing) {
      ASSERT_EQ(backupRead, TReadResult::rrRead);
      ASSERT_TRUE(backup == old || backup == a || backup == b) << "round " << round;
    }
  }
}

TEST_F(SaveFileTest, TwoProgramsSavingAtOnceLeaveOneWholeVersion) {
  const std::string a = Version('a', 64 * 1024);
  const std::string b = Version('b', 40 * 1024);
  std::vector<pid_t> children;
  // Two children save different versions 60 times each at the same time, and every save must
  // answer true.
  for (const std::string* text : {&a, &b}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      for (int i = 0; i < 60; ++i) ok = SaveFileSafely(path_, *text) && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save succeeds";
  }
  // After the race, the file and its backup are each one whole version, and no temporary is left.
  const std::string text = Read(path_);
  EXPECT_TRUE(text == a || text == b);
  const std::string backup = Read(BackupPathOf(path_));
  EXPECT_TRUE(backup == a || backup == b);
  EXPECT_TRUE(OtherEntries().empty());
}

}  // namespace
}  // namespace vc
