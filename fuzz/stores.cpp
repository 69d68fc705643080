// The player's files after deciphering: the XML of users.dat, highscores.dat, the level records
// and the options, loaded by their stores. Input: one byte choosing the store, then the XML.
// Oracles: loading never throws out of the store, and what a store saves loads back into the
// same text (nothing is lost or changed on the next save).
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/EngineRegistry.h"
#include "engine/GlobalOptions.h"
#include "engine/HighScores.h"
#include "engine/LevelRecords.h"
#include "engine/UserProfile.h"
#include "foundation/GeneralClasses.h"
#include "foundation/XMLStorage.h"

namespace {

using namespace vc;

std::string SavedText(IPersistObject& object, const std::string& root) {
  const Ref<IHierStorageRoot> storage = CreateStorage(root);
  storage->SaveObject(&object);
  return storage->SaveToString();
}

// Loads the text into a fresh object, saves it, and checks that the saved text loads back into
// an object that saves the same text.
template <class Make>
void RoundTrip(const std::string& xml, const std::string& root, Make make) {
  const Ref<IHierStorage> storage = LoadStorageFromString(xml, false);
  if (!storage) return;
  auto first = make();
  first->LoadFromStorage(storage.get());
  const std::string saved = SavedText(*first, root);
  const Ref<IHierStorage> again = LoadStorageFromString(saved, false);
  if (!again) std::abort();
  auto second = make();
  second->LoadFromStorage(again.get());
  if (SavedText(*second, root) != saved) std::abort();
}

const std::string& OptionsFolder() {
  static const std::string folder = [] {
    static char name[] = "/tmp/fuzz-stores-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    // The folder is emptied after each input; only the folder itself is left to go.
    std::atexit([] { ::rmdir(name); });
    return std::string(name);
  }();
  return folder;
}

void EmptyFolder(const std::string& folder) {
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vc::RegisterFoundationClasses();
  vc::RegisterEngineClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string xml(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      RoundTrip(xml, TUserProfileCollection::kTagName,
                [] { return Create<TUserProfileCollection>(); });
      break;
    case 1:
      RoundTrip(xml, THighScores::kRootName, [] {
        return Create<THighScores>(
            "\\record_table={name=kingdom\\max_records=10\\record_structure={param=Score"
            "\\param=Player\\param=Level}}\\record_table={name=relax\\max_records=3}");
      });
      break;
    case 2:
      RoundTrip(xml, TLevelRecords::kRootName, [] {
        return Create<TLevelRecords>(
            "\\level_record_table={name=classic}\\level_record_table={name=relax}");
      });
      break;
    default: {
      // The options store reads its file itself; a damaged one is moved aside.
      const std::string path = OptionsFolder() + "/options.dat";
      if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(xml.data(), 1, xml.size(), file);
        std::fclose(file);
      }
      TGlobalOptions options(path, "");
      std::string value;
      for (const char* name : {"fullscreen", "sound_volume", "music_volume", "hints", "x"})
        options.GetOption(name, value);
      EmptyFolder(OptionsFolder());
      break;
    }
  }
  return 0;
}
