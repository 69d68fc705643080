#include "board/LevelCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string_view>
#include <utility>

#include "board/BoardDeal.h"
#include "board/BoardRules.h"
#include "board/GameBoardInterfaces.h"
#include "engine/Engine.h"
#include "engine/EngineFonts.h"
#include "engine/EngineResources.h"
#include "engine/ImageDecoders.h"
#include "engine/RandomGenerator.h"
#include "foundation/NumberText.h"
#include "foundation/Params.h"
#include "foundation/SimpleXML.h"
#include "foundation/Utf8.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WidgetFactories.h"

namespace vc {

namespace {

bool InPlay(const TWeb& web, const TMatrixCell& cell) {
  return !cell.HoleName.empty() && !web.IsHoleBroken(cell.HoleName);
}

// The colour a hole definition fixes, or none for a random ball.
std::optional<int> FixedColor(const TVCLevel& level, const std::vector<int>& colors,
                              const std::string& hole) {
  if (!level.HolesDef) return std::nullopt;
  const char type = level.HolesDef->GetHoleBallType(hole);
  const int index = level.HolesDef->GetHoleBallColor(hole);
  if (type == 'B') return kColorBlack;
  if ((type == 'C' || type == 'W') && index >= 0 && index < int(colors.size()))
    return colors[index];
  return std::nullopt;
}

std::string Letters(const std::u16string& word) {
  std::string out;
  for (char16_t c : word) out += c < 128 ? char(c) : '?';
  return out;
}

// The declaration of the resource `name` in the description files, the first as the engine
// loads them (the "resource" elements of a file's "content"), or a file that is that one
// "resource" element, as fontgen writes a font's; null when none declares it.
Ref<IHierStorage> FindDeclaration(const std::vector<Ref<IHierStorage>>& descriptions,
                                  const std::string& name) {
  for (const Ref<IHierStorage>& file : descriptions) {
    if (!file) continue;
    if (file->GetName() == "resource") {
      if (ReadText(file.get(), "name") == name) return file;
      continue;
    }
    const Ref<IHierStorage> content = file->GetSection("content", 0);
    const int count = content ? content->GetSectionCount("resource") : 0;
    for (int i = 0; i < count; ++i)
      if (Ref<IHierStorage> declared = content->GetSection("resource", i))
        if (ReadText(declared.get(), "name") == name) return declared;
  }
  return nullptr;
}

// The symbols of the font resource `fontName`, loaded as the engine loads the font; none when no
// description declares a font of that name.
std::optional<std::map<char32_t, TLetterRow::TGlyph>> FontSymbols(
    const std::vector<Ref<IHierStorage>>& descriptions, const std::string& fontName) {
  const Ref<IHierStorage> declared = FindDeclaration(descriptions, fontName);
  if (!declared) return std::nullopt;
  const Ref<IResourceSlave> resource =
      CreateResourceByType(ReadText(declared.get(), "type"), fontName);
  auto* font = dynamic_cast<TFontResource*>(resource.get());
  if (!font) return std::nullopt;
  font->LoadFromStorage(declared.get());
  std::map<char32_t, TLetterRow::TGlyph> symbols;
  for (int i = 0; i < font->Symbols->GetCount(); ++i)
    if (const Ref<ISymbol> symbol = font->Symbols->At(i); symbol && symbol->GetScanCode() >= 0)
      symbols.emplace(char32_t(symbol->GetScanCode()),
                      TLetterRow::TGlyph{symbol->GetWidth(), symbol->GetHeight()});
  return symbols;
}

// Each widget section of the tree under `section` (through its "widgets" lists), itself first,
// until `visit` answers true.
bool FindWidget(IHierStorage& section, const std::function<bool(IHierStorage&)>& visit) {
  if (visit(section)) return true;
  const Ref<IHierStorage> list = section.GetSection("widgets", 0);
  const int count = list ? list->GetSectionCount("widget") : 0;
  for (int i = 0; i < count; ++i)
    if (const Ref<IHierStorage> child = list->GetSection("widget", i))
      if (FindWidget(*child, visit)) return true;
  return false;
}

// The widget string of the factory of that name in the section's own "widgetfactories" list.
std::optional<std::string> FactoryString(IHierStorage& section, const std::string& name) {
  const Ref<IHierStorage> list = section.GetSection("widgetfactories", 0);
  const int count = list ? list->GetSectionCount("widgetfactory") : 0;
  for (int i = 0; i < count; ++i)
    if (const Ref<IHierStorage> item = list->GetSection("widgetfactory", i))
      if (ReadText(item.get(), "name") == name) return item->ReadSectionText("widgetstring");
  return std::nullopt;
}

// How far right a widget and its children reach from `left`.
int64_t WidgetReach(IHierStorage& widget, int64_t left) {
  const int64_t x = left + ReadInt(&widget, "anchor_left", 0);
  int64_t reach = x + ReadInt(&widget, "width", 0);
  const Ref<IHierStorage> list = widget.GetSection("widgets", 0);
  const int count = list ? list->GetSectionCount("widget") : 0;
  for (int i = 0; i < count; ++i)
    if (const Ref<IHierStorage> child = list->GetSection("widget", i))
      reach = std::max(reach, WidgetReach(*child, x));
  return reach;
}

// An owner that opens no file: the resources declared to it read their declarations, as the
// engine loads them, and no data.
class TDeclarationsOnly : public TAbstractObject, public virtual IResourceOwner {
 public:
  std::unique_ptr<std::istream> OpenStream(const std::string&) override { return nullptr; }
  TEnginePixelFormat GetPixelFormat() override { return {}; }
  uint32_t MapColor(uint32_t) override { return 0; }
};

// A line, after `id`, for each attribute the log found unread.
void TellUnread(const TAttributeReadLog& log, const std::string& id,
                std::vector<std::string>& problems) {
  for (const TUnreadAttribute& unread : log.Unread())
    problems.push_back(unread.PastMarks
                           ? id + unread.Element + " has more attributes than are checked: \"" +
                                 unread.Attribute + "\" and those after it are not"
                           : id + "attribute \"" + unread.Attribute + "\" of " + unread.Element +
                                 " is not read by the game");
}

// Lines for the values of a level's element that the loader changes or drops without a word:
// web_levels outside what the web has (clamped) and the colour of a fixed ball that is not one
// of the level's (the deal draws a random colour then). Read from the element, as written.
void TellLoaderCorrections(IHierStorage& element, const TVCLevel& level, const std::string& id,
                           std::vector<std::string>& problems) {
  const std::string rings = ReadText(&element, "web_levels");
  int32_t written = 0;
  if (!rings.empty() && (!TryParseInt32(rings, written, TNumberSyntax::nsLenient) || written < 1 ||
                         written > kMaxWebLevels))
    problems.push_back(id + "web_levels \"" + rings + "\" is not a number of rings 1 to " +
                       std::to_string(kMaxWebLevels) + " (the game plays " +
                       std::to_string(level.WebLevels) + ")");
  const Ref<IHierStorage> defs = element.GetSection("holes_def", 0);
  if (!defs) return;
  // The colours as the board counts them; 'C' and 'W' balls take one of them by its index, and
  // -1, or any index past them, draws a random one.
  const int32_t count = ShuffleLevelColors(level.BallColors, [](int) { return 0; }).BallCount();
  auto check = [&](const std::string& what, const std::string& type, const std::string& color) {
    const char kind = char(std::toupper(static_cast<unsigned char>(type.empty() ? 'R' : type[0])));
    if ((kind != 'C' && kind != 'W') || color.empty()) return;
    int32_t index = 0;
    if (!TryParseInt32(color, index, TNumberSyntax::nsLenient))
      problems.push_back(id + "ballcolor \"" + color + "\" of " + what +
                         " is no number: the hole gets a random ball");
    else if (index != -1 && (index < 0 || index >= count))
      problems.push_back(id + "ballcolor \"" + color + "\" of " + what + " is past the level's " +
                         std::to_string(count) + " colours (0 to " + std::to_string(count - 1) +
                         ", or -1 for a random one): the hole gets a random colour");
  };
  check("holes_def", ReadText(defs.get(), "balltype_default"),
        ReadText(defs.get(), "ballcolor_default"));
  const int n = defs->GetSectionCount("hole_def");
  for (int i = 0; i < n; ++i)
    if (const Ref<IHierStorage> def = defs->GetSection("hole_def", i))
      check("hole_def \"" + ReadText(def.get(), "name") + "\"", ReadText(def.get(), "balltype"),
            ReadText(def.get(), "ballcolor"));
}

// Whether `name` is a hole of a web of that many rings and spokes.
bool IsHoleOf(const std::string& name, int rings, int spokes) {
  int r = 0, a = 0;
  return ParseHoleName(name, r, a) && r >= 1 && r <= rings && a < spokes;
}

std::string WebExtent(int rings, int spokes) {
  return "rings 1 to " + std::to_string(rings) + ", spokes 0 to " + std::to_string(spokes - 1);
}

}  // namespace

std::vector<std::string> LoadLevels(IHierStorage& section, TVCLevelCollection& levels,
                                    const std::function<bool(const std::string&)>& hasFile) {
  std::vector<std::string> problems;
  const Ref<TDeclarationsOnly> owner = Create<TDeclarationsOnly>();
  const int count = section.GetSectionCount("level");
  for (int i = 0; i < count; ++i) {
    const Ref<IHierStorage> element = section.GetSection("level", i);
    if (!element) continue;
    Ref<TVCLevel> level = Create<TVCLevel>();
    // Each level in a log of its own, so that what it leaves unread is told for it.
    std::string id;
    {
      TAttributeReadLog log;
      log.WatchSection(element.get(), "levels");
      level->LoadFromStorage(*element);
      id = "level " + std::to_string(level->HasNumber ? level->Level : i + 1) + ": ";
      TellUnread(log, id, problems);
    }
    // The game loads the level's resources when the level starts (its loader leaves them then).
    if (level->Resources) {
      TAttributeReadLog log;
      log.WatchSection(level->Resources.get(), "levels");
      const Ref<TResourceCollection> loaded = Create<TResourceCollection>();
      LoadResources(level->Resources.get(), "level", lm_Synchronous, owner.get(), loaded.get(), {});
      TellUnread(log, id, problems);
      // Each file a declaration names; the engine shows nothing, and says nothing, for a picture
      // it cannot open.
      for (int r = 0; hasFile && r < loaded->GetCount(); ++r) {
        const auto* resource = dynamic_cast<const TResource*>(loaded->At(r).get());
        if (!resource || resource->FileName.empty()) continue;
        std::vector<std::string> files = {resource->FileName};
        if (const auto* image = dynamic_cast<const TImageResource*>(resource);
            image && image->Format == iff_JPNG)
          files.push_back(JpngColourFileName(resource->FileName));
        for (const std::string& file : files)
          if (!hasFile(file))
            problems.push_back(id + "file \"" + file + "\" of resource \"" + resource->GetName() +
                               "\" is not in the data");
      }
      loaded->RemoveResources("");  // detached while their owner lives
    }
    TellLoaderCorrections(*element, *level, id, problems);
    levels.AddLevel(level);
  }
  // Whatever else the file holds, outside its levels, the game reads nothing of.
  TAttributeReadLog rest;
  rest.Watch(&section, "levels");
  for (int i = 0; i < count; ++i) TAttributeReadLog::Defer(section.GetSection("level", i).get());
  TellUnread(rest, "levels: ", problems);
  return problems;
}

std::optional<TLetterRow> ReadLetterRow(IHierStorage& window,
                                        const std::vector<Ref<IHierStorage>>& descriptions,
                                        std::string& missing) {
  TLetterRow row;
  Ref<IHierStorage> phrase;
  std::map<std::string, std::string> templates;
  FindWidget(window, [&](IHierStorage& widget) {
    if (!phrase && ReadText(&widget, "name") == kPhraseText) phrase = &widget;
    for (const char* name : {kLetterTemplate, kLetterCoverTemplate})
      if (!templates.count(name))
        if (auto text = FactoryString(widget, name)) templates[name] = *text;
    return phrase && templates.size() == 2;
  });
  if (!phrase) {
    missing = std::string("no widget \"") + kPhraseText + "\"";
    return std::nullopt;
  }
  for (const char* name : {kLetterTemplate, kLetterCoverTemplate}) {
    if (!templates.count(name)) {
      missing = std::string("no template \"") + name + "\"";
      return std::nullopt;
    }
    row.Templates.push_back(templates[name]);
  }
  // Read as the text widget reads them.
  row.Room = ReadInt(phrase.get(), "width", 0);
  int32_t fixed = 0;
  if (ReadYes(phrase.get(), "usefixedwidth") &&
      TryParseInt32(ReadText(phrase.get(), "fixedwidth"), fixed, TNumberSyntax::nsLenient,
                    TIntegerBase::ibDecimalOrHex))
    row.FixedWidth = fixed;
  const std::string font = ReadText(phrase.get(), "resourcename");
  auto glyphs = FontSymbols(descriptions, font);
  if (!glyphs) {
    missing = "no font \"" + font + "\" for \"" + kPhraseText + "\"";
    return std::nullopt;
  }
  row.Glyphs = std::move(*glyphs);
  return row;
}

int64_t WordReach(const TLetterRow& row, const std::u16string& word) {
  int64_t x = 0, reach = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    const auto glyph = row.Glyphs.find(char32_t(word[i]));
    // The widget gives a letter its font lacks no cell, and the game lays no tile for it.
    if (glyph == row.Glyphs.end()) continue;
    const TLetterRow::TGlyph& g = glyph->second;
    const int64_t advance = row.FixedWidth ? *row.FixedWidth : g.Width;
    reach = std::max(reach, x + advance);
    // The tiles stand where the glyph is drawn, as the game lays them (ShowPhrase).
    const int64_t left = x + (row.FixedWidth ? (int64_t{*row.FixedWidth} - g.Width) / 2 : 0);
    const Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("name", Variant(std::to_string(i + 1)));
    params->SetValue("anchor_left", Variant("0"));
    params->SetValue("anchor_top", Variant("0"));
    params->SetValue("width", Variant(std::to_string(g.Width)));
    params->SetValue("height", Variant(std::to_string(g.Height)));
    params->SetValue("text", Variant(XmlEscape(Utf8EncodeStr(word.substr(i, 1)))));
    for (const std::string& text : row.Templates)
      if (const Ref<IHierStorage> tile =
              LoadStorageFromString(SubstituteParams(text, params.get()), false))
        reach = std::max(reach, WidgetReach(*tile, left));
    x += advance;
  }
  return reach;
}

std::vector<std::string> TakePlayedWords(TVCLevelCollection& levels,
                                         const std::function<std::u16string(int32_t)>& played) {
  std::vector<std::string> problems;
  for (int i = 0; i < levels.GetCount(); ++i) {
    TVCLevel& level = *levels.FindLevel(i);
    if (!level.HasNumber) continue;
    const std::u16string word = played(level.Level);
    if (!word.empty() && word != level.Word)
      problems.push_back("level " + std::to_string(level.Level) + ": word \"" +
                         Utf8EncodeStr(level.Word) + "\" of levels.xml is not \"" +
                         Utf8EncodeStr(word) + "\", the language file's that the game plays");
    level.SetWord(word);
  }
  return problems;
}

std::optional<TMatrix> SetUpFirstBoard(const TVCLevel& level, const TWeb& web,
                                       const TRandomSource& random) {
  TDealRules rules;
  rules.Web = &web;
  rules.Colors = ShuffleLevelColors(level.BallColors, random);
  // The game's board has both kinds; the weighted random bonuses live in its window, not here.
  rules.BlackType = 0;
  rules.LetterType = 1;
  rules.Word = level.Word;
  for (int r = 1; r <= web.Levels; ++r) {
    for (int a = 0; a < web.Angles; ++a) {
      const std::string hole = HoleName(r, a);
      if (web.IsHoleBroken(hole)) continue;
      // Without a holes definition the game puts no ball into a hole.
      const TVCHolesDef* defs = level.HolesDef.get();
      const char type = defs ? defs->GetHoleBallType(hole) : 0;
      rules.Holes.push_back({r, a, char(std::toupper(static_cast<unsigned char>(type))),
                             defs ? defs->GetHoleBallColor(hole) : -1});
    }
  }
  rules.Empty = MakeMatrix(web, {});
  TDeal deal = DealFirstBoard(rules, random);
  if (HasAnyChain(deal.Board, web)) return std::nullopt;
  return std::move(deal.Board);
}

bool HasChainMakingSwap(const TMatrix& board, const TWeb& web) {
  TMatrix m = board;
  // The player cannot move a black ball.
  auto swaps = [&](int r1, int a1, int r2, int a2) {
    return m.At(r1, a1).Color != kColorBlack && m.At(r2, a2).Color != kColorBlack &&
           SwapMakesChainOn(m, web, r1, a1, r2, a2);
  };
  for (int r = 1; r <= web.Levels; ++r) {
    for (int a = 0; a < web.Angles; ++a) {
      if (swaps(r, a, r, (a + 1) % web.Angles)) return true;
      if (r < web.Levels && swaps(r, a, r + 1, a)) return true;
    }
  }
  return false;
}

std::vector<std::string> CheckLevels(const TVCLevelCollection& levels,
                                     const TLevelCheckOptions& options) {
  std::vector<std::string> problems;
  std::vector<int> seen(kLevelCount + 1, 0);
  for (int i = 0; i < levels.GetCount(); ++i) {
    const TVCLevel& level = *levels.FindLevel(i);
    const std::string id = "level " + std::to_string(level.HasNumber ? level.Level : i + 1) + ": ";
    auto problem = [&](const std::string& text) { problems.push_back(id + text); };
    if (!level.HasNumber) {
      problem("no level number (element " + std::to_string(i + 1) + ")");
      continue;
    }
    if (level.Level < 1 || level.Level > kLevelCount) {
      problem("number outside 1 to " + std::to_string(kLevelCount));
      continue;
    }
    if (seen[level.Level]++) {
      problem("number used twice");
      continue;
    }

    if (level.Word.empty()) problem("no word");
    if (options.Row) {
      const int64_t reach = WordReach(*options.Row, level.Word);
      if (reach > options.Row->Room)
        problem("word \"" + Utf8EncodeStr(level.Word) + "\" is wider than the letter row (" +
                std::to_string(reach) + " of " + std::to_string(options.Row->Room) + " pixels)");
    }
    if (options.Glyphs) {
      for (char16_t c : level.Word) {
        if (!options.Glyphs->count(char32_t(c))) {
          problem("letter U+" + std::to_string(int(c)) + " of \"" + Letters(level.Word) +
                  "\" is not in the phrase font");
          break;
        }
      }
    }

    // Colours: every piece a code 0..6, 4 to 7 of them, none twice.
    std::vector<int> colors;
    bool badColor = false;
    {
      size_t start = 0;
      const std::string& text = level.BallColors;
      while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        int32_t c = -1;
        if (!TryParseInt32(piece, c) || !IsOrdinaryColor(c))
          badColor = true;
        else
          colors.push_back(c);
        start = end + 1;
      }
    }
    std::vector<int> sorted = colors;
    std::sort(sorted.begin(), sorted.end());
    if (badColor) problem("ballcolors \"" + level.BallColors + "\" holds a code outside 0 to 6");
    if (colors.size() < 4 || colors.size() > 7)
      problem("ballcolors needs 4 to 7 colours, has " + std::to_string(colors.size()));
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
      problem("ballcolors names a colour twice");
    if (level.Time < 0) problem("negative time");
    if (!level.HolesDef) problem("no holes_def: its holes would get no balls");

    const TWeb web = level.Web(options.Angles);
    // A fixed ball in a hole the level's web lacks is never dealt; a broken hole that is no hole
    // breaks nothing. The loader keeps both names as written.
    if (level.HolesDef)
      for (const TVCHolesDef::THoleDef& def : level.HolesDef->Defs()) {
        if (!IsHoleOf(def.Name, web.Levels, web.Angles))
          problem("hole_def \"" + def.Name + "\" names no hole of the web (" +
                  WebExtent(web.Levels, web.Angles) + ")");
        else if (level.IsHoleBroken(def.Name))
          problem("hole_def \"" + def.Name + "\" names a broken hole");
      }
    {
      // The game finds a broken hole by its name anywhere in the text: every piece between
      // separators must be a hole's name.
      std::string piece;
      for (size_t at = 0; at <= level.BrokenHoles.size(); ++at) {
        const char c = at < level.BrokenHoles.size() ? level.BrokenHoles[at] : ',';
        if (std::isalnum(static_cast<unsigned char>(c))) {
          piece += c;
          continue;
        }
        if (!piece.empty() && !IsHoleOf(piece, kMaxWebLevels, web.Angles))
          problem("broken_holes entry \"" + piece + "\" names no hole of the web (" +
                  WebExtent(kMaxWebLevels, web.Angles) + ")");
        piece.clear();
      }
    }
    bool webOk = true;
    for (int r = 1; r <= kMaxWebLevels; ++r) {
      for (int a = 0; a < web.Angles; ++a) {
        const std::string hole = HoleName(r, a);
        if (r > web.Levels) {
          if (!level.IsHoleBroken(hole)) {
            problem(hole + " lies beyond web_levels " + std::to_string(web.Levels) +
                    " but is not listed broken");
            webOk = false;
          }
          continue;
        }
        if (!level.IsHoleBroken(hole)) continue;
        if (r == 1) {
          problem("broken " + hole + " lies on ring 1");
          webOk = false;
        }
        for (int other : {r - 1, r + 1}) {
          if (other < 1 || other > web.Levels) continue;
          if (!level.IsLinkBroken(hole, HoleName(other, a))) {
            problem("broken " + hole + " keeps its link to " + HoleName(other, a));
            webOk = false;
          }
        }
      }
    }

    // Fixed colours and black balls alone must form no run.
    if (level.HolesDef) {
      const std::vector<int> levelColors = ParseBallColors(level.BallColors);
      TMatrix fixed = MakeMatrix(web, {});
      for (int r = 1; r <= web.Levels; ++r)
        for (int a = 0; a < web.Angles; ++a)
          if (InPlay(web, fixed.At(r, a)))
            fixed.At(r, a).Color =
                FixedColor(level, levelColors, fixed.At(r, a).HoleName).value_or(kColorNone);
      std::string list;
      for (int r = 1; r <= web.Levels && list.empty(); ++r)
        for (int a = 0; a < web.Angles && list.empty(); ++a) FindChainAt(fixed, web, r, a, list);
      if (!list.empty()) problem("fixed colours or black balls form a run:" + list);
      // A black ball goes only when it has fallen to the outer ring; one walled off from it by a
      // broken hole or link stays in the web for the whole level.
      for (int r = 1; r <= web.Levels && webOk; ++r)
        for (int a = 0; a < web.Angles; ++a) {
          if (fixed.At(r, a).Color != kColorBlack) continue;
          std::string previous = HoleName(r, a);
          for (int below = r + 1; below <= web.Levels; ++below) {
            const std::string hole = HoleName(below, a);
            if (level.IsHoleBroken(hole) || level.IsLinkBroken(previous, hole)) {
              problem("black ball in " + HoleName(r, a) + " can never reach the outer ring");
              break;
            }
            previous = hole;
          }
        }
    }

    if (!webOk) continue;
    int unset = 0, stuck = 0;
    for (int seed = 1; seed <= options.Seeds; ++seed) {
      // The engine's generator, as the game draws its board from.
      TRandomGenerator generator(uint32_t(seed * 7919 + level.Level));
      const std::optional<TMatrix> board = SetUpFirstBoard(level, web, std::ref(generator));
      // A first board without a move ends the level at its first turn.
      if (!board)
        ++unset;
      else if (!HasChainMakingSwap(*board, web))
        ++stuck;
    }
    if (unset)
      problem("first board cannot be set up without a chain (" + std::to_string(unset) + " of " +
              std::to_string(options.Seeds) + " seeds)");
    if (stuck)
      problem("first board has no chain-making swap (" + std::to_string(stuck) + " of " +
              std::to_string(options.Seeds) + " seeds)");
  }
  for (int n = 1; n <= kLevelCount; ++n)
    if (!seen[n]) problems.push_back("level " + std::to_string(n) + ": missing");
  return problems;
}

std::optional<std::set<char32_t>> FontGlyphs(const std::vector<Ref<IHierStorage>>& descriptions,
                                             const std::string& fontName) {
  const auto symbols = FontSymbols(descriptions, fontName);
  if (!symbols) return std::nullopt;
  std::set<char32_t> glyphs;
  for (const auto& [code, glyph] : *symbols) glyphs.insert(code);
  return glyphs;
}

}  // namespace vc
