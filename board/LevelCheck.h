// Checks of the level data that the data build runs (tools/levelcheck) and the first board of a
// level as the checks set it up.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/BonusTypes.h"
#include "board/Levels.h"
#include "foundation/XMLStorage.h"

namespace vc {

constexpr int kLevelCount = 60;

// The first board of a level as the game deals it (DealFirstBoard), the holes in ring order and
// without the random bonus balls (no ball at all without a holes definition); none when the
// deal keeps a run.
std::optional<TMatrix> SetUpFirstBoard(const TVCLevel& level, const TWeb& web,
                                       const TRandomSource& random);

// Whether some swap along a link of the web makes an explodable chain; black balls do not move.
bool HasChainMakingSwap(const TMatrix& m, const TWeb& web);

// The game screen's letter row as the game lays a word out: the phrase text widget gives each
// letter a cell, and on the cell's glyph stand the letter's tile and its cover, made from their
// templates.
struct TLetterRow {
  struct TGlyph {
    int32_t Width = 0, Height = 0;
  };
  int32_t Room = 0;  // the phrase widget's width
  // Each cell's width when the widget sets one; else a cell is its glyph's width.
  std::optional<int32_t> FixedWidth;
  std::map<char32_t, TGlyph> Glyphs;   // the phrase widget's font
  std::vector<std::string> Templates;  // the tile's and the cover's widget strings
};

// The letter row of a game screen's window section, its font's glyphs read from the resource
// description files (their root sections); none, with what is missing told in `missing`, when a
// part cannot be found.
std::optional<TLetterRow> ReadLetterRow(IHierStorage& window,
                                        const std::vector<Ref<IHierStorage>>& descriptions,
                                        std::string& missing);

// How far the row's letters and tiles reach for the word, from the row's left: the letters the
// widget has no room for are not shown at all, and a tile must end within the row.
int64_t WordReach(const TLetterRow& row, const std::u16string& word);

struct TLevelCheckOptions {
  int Angles = 8;
  int Seeds = 64;
  // Codes the phrase font draws; none: letters are not checked.
  std::optional<std::set<char32_t>> Glyphs;
  // None: the word's width is not checked.
  std::optional<TLetterRow> Row;
};

// Loads each "level" of a "levels" section into `levels` with the game's loader, and answers a
// line ("level N: ...") for each attribute of the level, or of its resources as the engine reads
// their declarations, that no loader reads: a misspelt name changes nothing in the game. Also
// told: a web_levels the loader clamps, and a fixed ball's colour that is no index of the
// level's colours (-1 asks for a random one). With `hasFile`, whether the data folder holds a
// file as the engine names it, each file a level's resources name ("file", and a jpng's colour
// picture) must be there; the files are not opened. Attributes of the section's file outside its
// levels are told as "levels: ...". The engine's classes must be registered.
std::vector<std::string> LoadLevels(IHierStorage& section, TVCLevelCollection& levels,
                                    const std::function<bool(const std::string&)>& hasFile = {});

// Gives each level the word the game plays, `played` of its number (the game takes it from the
// language file over the XML's), and answers a line for each level whose XML word differs from
// a word played; an empty one CheckLevels tells.
std::vector<std::string> TakePlayedWords(TVCLevelCollection& levels,
                                         const std::function<std::u16string(int32_t)>& played);

// One line per problem, "level N: ...", for the whole set (numbers 1..60 once each) and for
// every level: among them a hole_def naming no hole of the level's web, or a broken one, and a
// broken_holes entry naming no hole of the full web.
std::vector<std::string> CheckLevels(const TVCLevelCollection& levels,
                                     const TLevelCheckOptions& options);

// The scancodes of the font resource `fontName` declared in the resource description files (or in
// a file that is the font's one "resource" element), the glyphs the engine loads of it; none
// when no file declares such a font. The engine's classes must be registered.
std::optional<std::set<char32_t>> FontGlyphs(const std::vector<Ref<IHierStorage>>& descriptions,
                                             const std::string& fontName);

}  // namespace vc
