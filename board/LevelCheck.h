// Checks of the level data that the data build runs (tools/levelcheck) and the first board of a
// level as the checks set it up.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/BonusTypes.h"
#include "board/Levels.h"

namespace vc {

constexpr int kLevelCount = 60;

// The first board of a level as the game deals it (DealFirstBoard), the holes in ring order and
// without the random bonus balls (no ball at all without a holes definition); none when the
// deal keeps a run.
std::optional<TMatrix> SetUpFirstBoard(const TVCLevel& level, const TWeb& web,
                                       const TRandomSource& random);

// Whether some swap along a link of the web makes an explodable chain; black balls do not move.
bool HasChainMakingSwap(const TMatrix& m, const TWeb& web);

struct TLevelCheckOptions {
  int Angles = 8;
  int Seeds = 64;
  // Codes the phrase font draws; none: letters are not checked.
  std::optional<std::set<char32_t>> Glyphs;
};

// One line per problem, "level N: ...", for the whole set (numbers 1..60 once each) and for
// every level.
std::vector<std::string> CheckLevels(const TVCLevelCollection& levels,
                                     const TLevelCheckOptions& options);

// The scancodes of the font resource `fontName` in a resource description text; none when the
// text has no such font.
std::optional<std::set<char32_t>> FontGlyphs(const std::string& text, const std::string& fontName);

}  // namespace vc
