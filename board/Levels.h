// Level definitions: the level's number, word, ball colours, time, rings in play, broken holes
// and links, per-hole ball definitions and its own resources.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "foundation/GeneralClasses.h"
#include "foundation/XMLStorage.h"

namespace vc {

// The colours a level's colour map can hold.
constexpr size_t kMaxLevelColors = 8;
// "ballcolors" split on commas, as the board maps a level's colours: an entry that is not a code
// 0..6 counts as colour 0; at most kMaxLevelColors entries are kept.
std::vector<int> ParseBallColors(const std::string& text);

// The key of the language text that holds a level's word: the game plays that text, not the
// level's "word".
std::string LevelWordKey(int level);

class TVCBrokenLinks {
 public:
  struct TLink {
    std::string Hole1, Hole2;
  };
  // In either order of the names.
  bool IsBroken(std::string_view a, std::string_view b) const;
  // A link whose joined names are already present is not added again.
  void Add(const std::string& hole1, const std::string& hole2);
  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;
  const std::vector<TLink>& Links() const { return Links_; }

 private:
  std::vector<TLink> Links_;
};

class TVCHolesDef {
 public:
  struct THoleDef {
    std::string Name;
    int BallColor = -1;
    char BallType = 'R';
  };
  int BallColorDefault = -1;
  char BallTypeDefault = 'R';
  const THoleDef* Find(std::string_view hole) const;
  void Add(const THoleDef& def);
  char GetHoleBallType(std::string_view hole) const;
  int GetHoleBallColor(std::string_view hole) const;
  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;
  const std::vector<THoleDef>& Defs() const { return Defs_; }

 private:
  std::vector<THoleDef> Defs_;
};

// One level as the board, the scenarios and the level managers ask about it. Setters store the
// value as given; only loading clamps.
class IVCLevel : public virtual INamedObject {
 public:
  virtual std::u16string GetWord() const = 0;
  virtual void SetWord(const std::u16string& word) = 0;
  virtual std::string GetBallColors() const = 0;
  virtual void SetBallColors(const std::string& colors) = 0;
  virtual std::string GetBrokenHoles() const = 0;
  virtual void SetBrokenHoles(const std::string& holes) = 0;
  // In whole seconds.
  virtual int GetTime() const = 0;
  virtual void SetTime(int seconds) = 0;
  virtual int GetLevel() const = 0;
  virtual int GetWebLevels() const = 0;
  virtual void SetWebLevels(int rings) = 0;
  // The level's own resource declarations; null when it has none.
  virtual Ref<IHierStorage> GetResources() const = 0;
  // Null when the level defines no hole.
  virtual const TVCHolesDef* GetHolesDef() const = 0;
  // A new empty set replaces the old one.
  virtual TVCHolesDef& CreateHolesDef() = 0;
  virtual void ClearHolesDef() = 0;
  // Null when the level breaks no link.
  virtual const TVCBrokenLinks* GetBrokenLinks() const = 0;
  virtual TVCBrokenLinks& CreateBrokenLinks() = 0;
  virtual void ClearBrokenLinks() = 0;
  // In either order of the names.
  virtual bool IsLinkBroken(std::string_view a, std::string_view b) const = 0;
  virtual bool IsHoleBroken(std::string_view hole) const = 0;
};

class TVCLevel : public TNamedObject, public virtual IVCLevel {
 public:
  std::u16string Word;
  std::string BallColors;
  std::string BrokenHoles;
  int Time = 0;
  int Level = 0;
  int WebLevels = kMaxWebLevels;
  Ref<IHierStorage> Resources;
  std::unique_ptr<TVCBrokenLinks> BrokenLinks;
  std::unique_ptr<TVCHolesDef> HolesDef;
  // Whether "level" was present and a number; a level without one is a data error.
  bool HasNumber = false;

  std::u16string GetWord() const override { return Word; }
  void SetWord(const std::u16string& word) override { Word = word; }
  std::string GetBallColors() const override { return BallColors; }
  void SetBallColors(const std::string& colors) override { BallColors = colors; }
  std::string GetBrokenHoles() const override { return BrokenHoles; }
  void SetBrokenHoles(const std::string& holes) override { BrokenHoles = holes; }
  int GetTime() const override { return Time; }
  void SetTime(int seconds) override { Time = seconds; }
  int GetLevel() const override { return Level; }
  int GetWebLevels() const override { return WebLevels; }
  void SetWebLevels(int rings) override { WebLevels = rings; }
  Ref<IHierStorage> GetResources() const override { return Resources; }
  const TVCHolesDef* GetHolesDef() const override { return HolesDef.get(); }
  TVCHolesDef& CreateHolesDef() override {
    HolesDef = std::make_unique<TVCHolesDef>();
    return *HolesDef;
  }
  void ClearHolesDef() override { HolesDef.reset(); }
  const TVCBrokenLinks* GetBrokenLinks() const override { return BrokenLinks.get(); }
  TVCBrokenLinks& CreateBrokenLinks() override {
    BrokenLinks = std::make_unique<TVCBrokenLinks>();
    return *BrokenLinks;
  }
  void ClearBrokenLinks() override { BrokenLinks.reset(); }
  bool IsLinkBroken(std::string_view a, std::string_view b) const override {
    return BrokenLinks && BrokenLinks->IsBroken(a, b);
  }
  bool IsHoleBroken(std::string_view hole) const override {
    return !hole.empty() && BrokenHoles.find(hole) != std::string::npos;
  }
  // The level's geometry on a web of `angles` spokes, with its broken links and holes.
  TWeb Web(int angles) const;

  void LoadFromStorage(IHierStorage& section);
  void SaveToStorage(IHierStorage& section) const;
};

class TVCLevelCollection {
 public:
  int GetCount() const { return int(Levels_.size()); }
  Ref<TVCLevel> FindLevel(int index) const;
  void AddLevel(const Ref<TVCLevel>& level) { Levels_.push_back(level); }
  // The first level, in declaration order, with that number; null when none has it.
  Ref<TVCLevel> GetLevelByNumber(int n) const;
  // Each "level" child becomes a level. A level without a number, or with a number an earlier
  // level has, is reported in `problems` ("level N: ...").
  void LoadFromStorage(IHierStorage& section, std::vector<std::string>* problems = nullptr);
  void SaveToStorage(IHierStorage& section) const;

 private:
  std::vector<Ref<TVCLevel>> Levels_;
};

}  // namespace vc
