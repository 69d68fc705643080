/*
 * Loads and saves level definitions in hierarchical storage. A TVCLevelCollection turns each
 * "level" child into a TVCLevel. The level reads its plain attributes leniently, keeps its
 * "resources" section as it is, and builds an optional broken-link set and an optional
 * hole-definition set from their child sections. Web then turns a loaded level into the board's
 * geometry. Saving writes back the attribute and section names that loading reads.
 */
#include "board/Levels.h"
#include "board/BoardHelpers.h"

#include <cstdint>
#include <string_view>

#include "foundation/NumberText.h"
#include "foundation/Utf8.h"
#include "foundation/XMLStorage.h"

namespace vc {

using board::Text;

namespace {

// Decimal text; false when it is not one (surrounding blanks allowed).
bool ParseDecimal(std::string_view text, int& value) {
  return TryParseInt32(text, value, TNumberSyntax::nsLenient);
}

// The attribute's decimal value, or `def` when the attribute is not a number; for example
// time="abc" gives 0.
int LenientInt(IHierStorage& s, const char* name, int def) {
  int v = 0;
  return ParseDecimal(Text(s, name), v) ? v : def;
}

// 'R' is the same ball type THoleDef starts with, so an absent type and an empty one agree.
char FirstChar(const std::string& text) {
  return text.empty() ? 'R' : text[0];
}

}  // namespace

// For example, level 7 gives "level7".
std::string LevelWordKey(int level) {
  return "level" + std::to_string(level);
}

// Each piece between commas is one entry, and codes outside kColorFirst..kColorLast become 0. For
// example, "2,9,4" gives {2,0,4}. Pieces after the kMaxLevelColors-th are ignored.
std::vector<int> ParseBallColors(const std::string& text) {
  std::vector<int> colors;
  size_t start = 0;
  while (start <= text.size() && colors.size() < kMaxLevelColors) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    int64_t c = 0;
    // A code with no ball picture would deal balls that never join a chain.
    const std::string_view piece = std::string_view(text).substr(start, end - start);
    if (!TryParseInt64(piece, c, TNumberSyntax::nsLenient) || c < kColorFirst || c > kColorLast)
      c = 0;
    colors.push_back(int(c));
    // After the last piece `end` is text.size(), so `start` passes the end and the loop stops.
    start = end + 1;
  }
  return colors;
}

// A linear scan that matches the pair in either order.
bool TVCBrokenLinks::IsBroken(std::string_view a, std::string_view b) const {
  for (const TLink& l : Links_)
    if ((l.Hole1 == a && l.Hole2 == b) || (l.Hole1 == b && l.Hole2 == a)) return true;
  return false;
}

// The duplicate test compares the two names joined, in the given order only, so (b,a) is still
// stored after (a,b).
void TVCBrokenLinks::Add(const std::string& hole1, const std::string& hole2) {
  for (const TLink& l : Links_)
    if (l.Hole1 + l.Hole2 == hole1 + hole2) return;
  Links_.push_back({hole1, hole2});
}

// Each "link" child adds one link through Add, so repeats in the data are dropped.
void TVCBrokenLinks::LoadFromStorage(IHierStorage& section) {
  const int n = section.GetSectionCount("link");
  for (int i = 0; i < n; ++i) {
    const Ref<IHierStorage> link = section.GetSection("link", i);
    Add(Text(*link, "hole1"), Text(*link, "hole2"));
  }
}

void TVCBrokenLinks::SaveToStorage(IHierStorage& section) const {
  for (const TLink& l : Links_) {
    const Ref<IHierStorage> link = section.AddSection("link");
    link->WriteValue("hole1", Variant(l.Hole1));
    link->WriteValue("hole2", Variant(l.Hole2));
  }
}

// Returns the first definition with that name; Add keeps names unique, so it is also the only one.
const TVCHolesDef::THoleDef* TVCHolesDef::Find(std::string_view hole) const {
  for (const THoleDef& d : Defs_)
    if (d.Name == hole) return &d;
  return nullptr;
}

void TVCHolesDef::Add(const THoleDef& def) {
  if (!Find(def.Name)) Defs_.push_back(def);
}

// Holes without a definition fall back to the set's defaults.
char TVCHolesDef::GetHoleBallType(std::string_view hole) const {
  const THoleDef* d = Find(hole);
  return d ? d->BallType : BallTypeDefault;
}

int TVCHolesDef::GetHoleBallColor(std::string_view hole) const {
  const THoleDef* d = Find(hole);
  return d ? d->BallColor : BallColorDefault;
}

// A missing or non-numeric default colour gives -1.
void TVCHolesDef::LoadFromStorage(IHierStorage& section) {
  BallColorDefault = LenientInt(section, "ballcolor_default", -1);
  BallTypeDefault = FirstChar(Text(section, "balltype_default"));
  const int n = section.GetSectionCount("hole_def");
  for (int i = 0; i < n; ++i) {
    const Ref<IHierStorage> s = section.GetSection("hole_def", i);
    THoleDef d;
    d.Name = Text(*s, "name");
    const std::string color = Text(*s, "ballcolor");
    // A colour that is no number ends the definition there: a random ball.
    if (color.empty() || ParseDecimal(color, d.BallColor))
      d.BallType = FirstChar(Text(*s, "balltype"));
    else
      d.BallColor = -1;
    // A later hole_def with an already used name is dropped, so the first one wins.
    Add(d);
  }
}

// Writes every definition's colour and type, including the -1 of a random colour.
void TVCHolesDef::SaveToStorage(IHierStorage& section) const {
  section.WriteValue("ballcolor_default", Variant(BallColorDefault));
  section.WriteValue("balltype_default", Variant(std::string(1, BallTypeDefault)));
  for (const THoleDef& d : Defs_) {
    const Ref<IHierStorage> s = section.AddSection("hole_def");
    s->WriteValue("name", Variant(d.Name));
    s->WriteValue("balltype", Variant(std::string(1, d.BallType)));
    s->WriteValue("ballcolor", Variant(d.BallColor));
  }
}

// The returned web calls back into this level's broken-link set and into the level itself, so it
// must not be used after the level is gone or after that set is replaced or cleared.
TWeb TVCLevel::Web(int angles) const {
  TWeb web;
  web.Angles = ClampWebAngles(angles);
  web.Levels = WebLevels;
  if (BrokenLinks) {
    web.LinkBroken = [links = BrokenLinks.get()](std::string_view a, std::string_view b) {
      return links->IsBroken(a, b);
    };
  }
  if (!BrokenHoles.empty()) web.HoleBroken = [this](std::string_view h) { return IsHoleBroken(h); };
  return web;
}

// A missing or non-numeric web_levels loads as kMaxWebLevels, and every value is clamped.
void TVCLevel::LoadFromStorage(IHierStorage& section) {
  Name = Text(section, "name");
  Word = Utf8DecodeStr(Text(section, "word"));
  BallColors = Text(section, "ballcolors");
  BrokenHoles = Text(section, "broken_holes");
  Time = LenientInt(section, "time", 0);
  HasNumber = ParseDecimal(Text(section, "level"), Level);
  if (!HasNumber) Level = 0;
  WebLevels = ClampWebLevels(LenientInt(section, "web_levels", kMaxWebLevels));
  Resources = section.GetSection("resources", 0);
  // Loaded when the level starts, and checked then.
  TAttributeReadLog::Defer(Resources.get());
  // The old sets are reset first, so reloading from a section without them leaves none.
  BrokenLinks.reset();
  if (const Ref<IHierStorage> links = section.GetSection("broken_links", 0)) {
    BrokenLinks = std::make_unique<TVCBrokenLinks>();
    BrokenLinks->LoadFromStorage(*links);
  }
  HolesDef.reset();
  if (const Ref<IHierStorage> defs = section.GetSection("holes_def", 0)) {
    HolesDef = std::make_unique<TVCHolesDef>();
    HolesDef->LoadFromStorage(*defs);
  }
}

// A level loaded without a number is written with level 0. Resources are appended as the stored
// section itself.
void TVCLevel::SaveToStorage(IHierStorage& section) const {
  section.WriteValue("name", Variant(Name));
  section.WriteValue("level", Variant(Level));
  section.WriteValue("web_levels", Variant(WebLevels));
  section.WriteValue("word", Variant(Utf8EncodeStr(Word)));
  section.WriteValue("time", Variant(Time));
  section.WriteValue("ballcolors", Variant(BallColors));
  if (!BrokenHoles.empty()) section.WriteValue("broken_holes", Variant(BrokenHoles));
  if (Resources) section.AppendSection(Resources);
  if (BrokenLinks) BrokenLinks->SaveToStorage(*section.AddSection("broken_links"));
  if (HolesDef) HolesDef->SaveToStorage(*section.AddSection("holes_def"));
}

// Looks up by position in load order; null when out of range.
Ref<TVCLevel> TVCLevelCollection::FindLevel(int index) const {
  return index >= 0 && index < GetCount() ? Levels_[index] : nullptr;
}

Ref<TVCLevel> TVCLevelCollection::GetLevelByNumber(int n) const {
  for (const Ref<TVCLevel>& l : Levels_)
    if (l->Level == n) return l;
  return nullptr;
}

void TVCLevelCollection::LoadFromStorage(IHierStorage& section,
                                         std::vector<std::string>* problems) {
  const int n = section.GetSectionCount("level");
  for (int i = 0; i < n; ++i) {
    Ref<TVCLevel> level = Create<TVCLevel>();
    level->LoadFromStorage(*section.GetSection("level", i));
    // Checked before AddLevel, so the duplicate test sees only earlier levels. For example, a
    // third element without a number reports "level 3: no level number (element 3)".
    if (problems) {
      if (!level->HasNumber)
        problems->push_back("level " + std::to_string(i + 1) + ": no level number (element " +
                            std::to_string(i + 1) + ")");
      else if (GetLevelByNumber(level->Level))
        problems->push_back("level " + std::to_string(level->Level) + ": number used twice");
    }
    // Levels with problems are still added.
    AddLevel(level);
  }
}

void TVCLevelCollection::SaveToStorage(IHierStorage& section) const {
  for (const Ref<TVCLevel>& l : Levels_) l->SaveToStorage(*section.AddSection("level"));
}

}  // namespace vc
