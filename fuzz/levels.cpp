// Level definitions through the board's loader: any XML gives a collection whose levels set up
// a first board, answer the board's questions, pass the level checks and save back into the
// same definitions, without a crash or a throw.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/BoardRegistry.h"
#include "board/LevelCheck.h"
#include "board/Levels.h"
#include "foundation/XMLStorage.h"
#include "fuzz/FuzzKit.h"
#include "tests/support/Registrations.h"

namespace {

using namespace vc;

std::string SavedText(const TVCLevelCollection& levels) {
  const Ref<IHierStorageRoot> root = CreateStorage("levels");
  levels.SaveToStorage(*QueryInterface<IHierStorage>(root));
  return root->SaveToString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  test::RegisterThroughControls();
  RegisterBoardClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Ref<IHierStorage> storage = fuzz::InputAsXml(data, size);
  if (!storage) return 0;
  TVCLevelCollection levels;
  std::vector<std::string> problems;
  levels.LoadFromStorage(*storage, &problems);

  unsigned state = 1;
  const TRandomSource random = [&state](int n) {
    state = state * 1103515245u + 12345u;
    return n > 0 ? int((state >> 8) % unsigned(n)) : 0;
  };
  for (int i = 0; i < std::min(levels.GetCount(), 8); ++i) {
    const Ref<TVCLevel> level = levels.FindLevel(i);
    if (!level) std::abort();
    for (const int angles : {6, 8}) {
      const TWeb web = level->Web(angles);
      if (const auto board = SetUpFirstBoard(*level, web, random)) HasChainMakingSwap(*board, web);
    }
    level->IsLinkBroken("hole11", "hole12");
    if (const TVCHolesDef* holes = level->GetHolesDef()) {
      holes->GetHoleBallColor("hole11");
      holes->GetHoleBallType("hole00");
    }
    level->GetResources();
  }
  if (levels.GetCount() <= 8) {
    TLevelCheckOptions options;
    options.Seeds = 1;
    CheckLevels(levels, options);
  }

  // What the loader kept must survive a save and a reload unchanged.
  const std::string saved = SavedText(levels);
  const Ref<IHierStorage> again = LoadStorageFromString(saved, false);
  if (!again) std::abort();
  TVCLevelCollection reloaded;
  reloaded.LoadFromStorage(*again);
  if (SavedText(reloaded) != saved) std::abort();
  return 0;
}
