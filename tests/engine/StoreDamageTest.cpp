// Every player-data store must start whatever its file holds, keep a damaged file aside byte for
// byte, fall back to the backup, and go on saving with a readable backup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/GlobalOptions.h"
#include "engine/HighScores.h"
#include "engine/LevelRecords.h"
#include "engine/SaveFile.h"
#include "engine/TextCase.h"
#include "engine/UserProfile.h"
#include "foundation/Cipher.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace vc {
namespace {

// One store seen the same way for all: a fresh store loads the folder, reports the version it
// holds (0 when empty), then, unless the new version is 0, takes that version and saves.
struct StoreKind {
  const char* name;
  // file is the store's file name inside the folder. key is the cipher key, and an empty key means
  // the file is plain XML, as DamagedBytes treats it.
  std::string file;
  std::string key;
  std::function<int(const std::string& dir, int newVersion, bool& saved)> loadThenSave;
};

int VersionOf(const std::string& text) {
  // Empty or unparsable text reads as version 0, the same as a store that holds nothing.
  return ParseInt32Def(text, 0);
}

std::vector<StoreKind> Stores() {
  std::vector<StoreKind> stores;
  stores.push_back({"high scores", HighScoresFile, HighScoresKey,
                    [](const std::string& dir, int newVersion, bool& saved) {
                      // The version is kept as the "Player" value of the first record in table 0.
                      // ClearAll before the add keeps that record the only one.
                      const Ref<THighScores> scores = Create<THighScores>(HighScoresDefinition);
                      scores->LoadFromFolder(dir, dir + "/no-resources/");
                      const Ref<IRecordCollection> records =
                          scores->GetRecordTables()->FindRecordTable(Variant(0))->GetRecords();
                      int found = 0;
                      if (records->GetCount() > 0)
                        found = VersionOf(records->FindRecord(Variant(0))
                                              ->GetParams()
                                              ->GetParam(Variant("Player"))
                                              ->GetValue()
                                              .AsString());
                      if (newVersion == 0) return found;
                      scores->ClearAll();
                      Ref<IParamCollection> values = Create<TParamCollection>();
                      values->SetValue("Score", 100);
                      values->SetValue("Player", std::to_string(newVersion));
                      scores->AddRecord(values, "kingdom");
                      saved = scores->SaveToFolder(dir);
                      return found;
                    }});
  stores.push_back({"level records", LevelRecordsFile, "",
                    [](const std::string& dir, int newVersion, bool& saved) {
                      const Ref<TLevelRecords> records =
                          Create<TLevelRecords>("\\level_record_table={name=classic}");
                      records->LoadFromFolder(dir);
                      const Ref<ILevelRecordTable> table =
                          records->GetTables()->FindTable(Variant("classic"));
                      const int found =
                          table->GetRecord(1) ? table->GetRecord(1)->GetIntValue("v", 0, false) : 0;
                      if (newVersion == 0) return found;
                      table->SetRecord(1, nullptr)->SetIntValue("v", newVersion);
                      saved = records->SaveToFolder(dir);
                      return found;
                    }});
  stores.push_back(
      {"profiles", UsersFile, UsersKey, [](const std::string& dir, int newVersion, bool& saved) {
         const Ref<TUserProfileCollection> profiles = Create<TUserProfileCollection>();
         profiles->LoadFromFolder(dir);
         const Ref<IUserProfile> ann = profiles->FindProfile(Variant("Ann"));
         // The version is the data storage text of the profile named Ann.
         const int found = ann ? VersionOf(ann->GetDataStorage()) : 0;
         if (newVersion == 0) return found;
         profiles->AddProfile("Ann")->SetDataStorage(std::to_string(newVersion));
         saved = profiles->SaveToFolder(dir);
         return found;
       }});
  stores.push_back(
      {"options", OptionsName, OptionsKey, [](const std::string& dir, int newVersion, bool& saved) {
         TGlobalOptions options(dir + "/" + OptionsName);
         std::string value;
         // Every load, including one into an empty probe folder, is expected to report a Version
         // option. Here saving happens through SetOption, whose result is taken as saved, and the
         // found value is returned after the set.
         EXPECT_TRUE(options.GetOption("Version", value));
         if (newVersion != 0) saved = options.SetOption("Version", std::to_string(newVersion));
         return VersionOf(value);
       }});
  return stores;
}

// The test loops from dTruncated to dFolder, so this order must stay contiguous. kDamageNames
// follows the same order.
enum Damage { dTruncated, dGarbage, dWrongKey, dEmpty, dNoRoot, dFolder };
const char* const kDamageNames[] = {"truncated", "garbage", "wrong key",
                                    "empty",     "no root", "folder in its place"};

// The bytes that replace the file (unused for dFolder).
std::string DamagedBytes(Damage damage, const StoreKind& store, const std::string& good) {
  switch (damage) {
    case dTruncated:
      return good.substr(0, good.size() / 2);
    case dGarbage: {
      // The fixed seed 7 makes the same 300 bytes on every run.
      std::mt19937 random(7);
      std::string bytes(300, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      return bytes;
    }
    case dWrongKey: {
      // For a keyed store, the good file is first decoded to its XML. That XML is then re-encoded
      // in hex with another key, so the file keeps its outward form but does not decode under the
      // store's key.
      const std::string xml =
          store.key.empty() ? good : TCipher_Xtea(store.key).CodeString(good, paDecode, sfHex);
      return TCipher_Xtea("NotTheRightKey123").CodeString(xml, paEncode, sfHex) + "\n";
    }
    case dEmpty:
      return "";
    case dNoRoot: {
      const std::string xml = "<!-- no element here -->";
      // The no-root text is valid XML with no element. Keyed stores receive it encoded the same
      // way a real file is.
      return store.key.empty() ? xml
                               : TCipher_Xtea(store.key).CodeString(xml, paEncode, sfHex) + "\n";
    }
    case dFolder:
      break;
  }
  return "";
}

class StoreDamageTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = temp_.String(); }

  static std::string Read(const std::string& path) {
    std::string text;
    // A file that cannot be read fails the test with its path, and empty text is returned.
    EXPECT_EQ(ReadWholeFile(path, text), TReadResult::rrRead) << path;
    return text;
  }
  // root_/name, emptied or made.
  std::string EmptyFolder(const std::string& name) {
    const std::string dir = root_ + "/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  }
  // The version a store finds in the given copy of its file.
  int VersionIn(const StoreKind& store, const std::string& path) {
    // The copy is named store.file in a fresh probe folder, so even a backup is read as the main
    // file. Loading with version 0 only reads, leaving the case folder untouched.
    const std::string probe = EmptyFolder("probe");
    fs::copy_file(path, probe + "/" + store.file);
    bool saved = false;
    return store.loadThenSave(probe, 0, saved);
  }
  // The versions the store finds in the backup of its file and in the file itself.
  void ExpectBackupAndFile(const StoreKind& store, const std::string& path, int backup, int file) {
    EXPECT_EQ(VersionIn(store, BackupPathOf(path)), backup);
    EXPECT_EQ(VersionIn(store, path), file);
  }

  test::TempFolder temp_{"vc-damage"};
  std::string root_;
};

TEST_F(StoreDamageTest, EveryStoreStartsKeepsTheDamagedFileAndSavesWithAReadableBackup) {
  for (const StoreKind& store : Stores()) {
    // There are four stores, six damages and two backup choices, giving 48 cases in one folder
    // reused by EmptyFolder.
    for (int d = dTruncated; d <= dFolder; ++d) {
      for (const bool withBackup : {true, false}) {
        const Damage damage = static_cast<Damage>(d);
        SCOPED_TRACE(std::string(store.name) + ", " + kDamageNames[d] +
                     (withBackup ? ", with backup" : ", without backup"));
        const std::string dir = EmptyFolder("case");
        const std::string path = dir + "/" + store.file;
        bool saved = false;
        store.loadThenSave(dir, 1, saved);
        ASSERT_TRUE(saved);
        // Saving 1 then 2 leaves version 2 in the file and version 1 in its backup, since a save
        // keeps the previous file as the backup.
        store.loadThenSave(dir, 2, saved);
        ASSERT_TRUE(saved);
        ASSERT_EQ(VersionIn(store, BackupPathOf(path)), 1);
        if (!withBackup) fs::remove(BackupPathOf(path));

        // The good version-2 bytes are read before the file is replaced, and the damage is derived
        // from them.
        const std::string damaged = DamagedBytes(damage, store, Read(path));
        if (damage == dFolder) {
          fs::remove(path);
          fs::create_directories(path);
          // The file inside the folder lets the check below confirm that the folder was moved
          // aside whole.
          std::ofstream(path + "/inside") << "kept";
        } else {
          std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        }

        // The store starts from the backup, or empty.
        EXPECT_EQ(store.loadThenSave(dir, 3, saved), withBackup ? 1 : 0);
        EXPECT_TRUE(saved);
        EXPECT_EQ(VersionIn(store, path), 3);

        // The damaged file is kept aside as it was.
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
          const std::string name = entry.path().filename().string();
          // Only names that begin with the store's file name plus ".corrupt-" count as set aside.
          if (name.rfind(store.file + ".corrupt-", 0) != 0) continue;
          ++aside;
          if (damage == dFolder)
            EXPECT_EQ(Read(entry.path().string() + "/inside"), "kept");
          else
            EXPECT_EQ(Read(entry.path().string()), damaged);
        }
        EXPECT_EQ(aside, 1);

        // Saving goes on with a readable backup.
        if (withBackup) {
          // Saving 3 over the damaged file must not have turned the damage into the backup. The
          // backup still holds version 1.
          EXPECT_EQ(VersionIn(store, BackupPathOf(path)), 1);
        }
        store.loadThenSave(dir, 4, saved);
        EXPECT_TRUE(saved);
        // After one more good save, the backup holds 3 and the file holds 4.
        ExpectBackupAndFile(store, path, 3, 4);
      }
    }
  }
}

TEST_F(StoreDamageTest, ARunThatEndsWithoutSavingLeavesTheBackupForTheNextRun) {
  for (const StoreKind& store : Stores()) {
    SCOPED_TRACE(store.name);
    const std::string dir = EmptyFolder("case");
    const std::string path = dir + "/" + store.file;
    bool saved = false;
    store.loadThenSave(dir, 1, saved);
    store.loadThenSave(dir, 2, saved);
    // The file is replaced with junk, and a version of 0 below means load without saving.
    std::ofstream(path, std::ios::trunc) << "junk";
    EXPECT_EQ(store.loadThenSave(dir, 0, saved), 1);
    EXPECT_EQ(store.loadThenSave(dir, 0, saved), 1) << "the next run finds the backup again";
    store.loadThenSave(dir, 3, saved);
    ASSERT_TRUE(saved);
    // The junk file is never turned into the backup, so version 1 survives as the backup until a
    // good file is saved over.
    ExpectBackupAndFile(store, path, 1, 3);
  }
}

TEST_F(StoreDamageTest, ADamagedBackupIsKeptAsideTooAndTheStoreStartsEmpty) {
  for (const StoreKind& store : Stores()) {
    SCOPED_TRACE(store.name);
    const std::string dir = EmptyFolder("case");
    const std::string path = dir + "/" + store.file;
    std::ofstream(path) << "junk";
    // Both the file and its backup are unreadable, so nothing is left to start from.
    std::ofstream(BackupPathOf(path)) << "more junk";
    bool saved = false;
    EXPECT_EQ(store.loadThenSave(dir, 5, saved), 0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(VersionIn(store, path), 5);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, 2);
  }
}

}  // namespace
}  // namespace vc
