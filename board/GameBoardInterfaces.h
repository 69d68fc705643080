// The board's contracts: what scenarios and screens ask of the board (IGameBoardControl), what
// the level manager asks of it (ILevelManagerOwner), and what the board asks of the level
// manager (ILevelManager).
//
// The board owns its level manager; the manager keeps a plain pointer back to the board, set by
// SetOwner and dropped by DetachOwner, which the board calls before it lets the manager go.
#pragma once

#include <cstdint>
#include <string>

#include "board/BoardRules.h"
#include "board/GameParts.h"
#include "board/Levels.h"

namespace vc {

// What the board does on its next update.
enum TLevelManagerState : int32_t {
  lms_LevelComplete = 0,  // a won level waits for fast complete, then leaves
  lms_EndGame = 1,        // a lost level leaves on the next update
  lms_PlayingGame = 2,    // the level manager plays the level
};

// Event codes the board posts to its screen.
constexpr int32_t kEventGameOver = 32776;

// The level word's row on the game screen: the text widget that gives each letter its place, and
// the templates of a letter's tile and of its cover laid there.
inline constexpr const char* kPhraseText = "text_phrase";
inline constexpr const char* kLetterTemplate = "letter";
inline constexpr const char* kLetterCoverTemplate = "uncover_letter";

class IGameBoardControl : public virtual IWidget {
 public:
  // Values of the running game; the setters show what they change.
  virtual int32_t GetPlayTime() const = 0;
  virtual void SetPlayTime(int32_t ms) = 0;
  virtual int32_t GetLevel() const = 0;
  virtual void SetLevel(int32_t level) = 0;
  virtual int32_t GetLives() const = 0;
  virtual void SetLives(int32_t lives) = 0;
  virtual int32_t GetScore() const = 0;
  // Starts "scenario_add_life" when the score crosses a multiple of 50000 upward.
  virtual void SetScore(int32_t score) = 0;
  virtual int32_t GetMoves() const = 0;
  virtual void SetMoves(int32_t moves) = 0;
  virtual std::string GetPlayMode() const = 0;
  virtual void SetPlayMode(const std::string& mode) = 0;
  // Cascade counter of the current turn.
  virtual int32_t GetExplosionCount() const = 0;
  virtual void SetExplosionCount(int32_t count) = 0;
  virtual int32_t GetTimeLeft() const = 0;
  virtual void SetTimeLeft(int32_t ms) = 0;
  // 0 for an untimed level.
  virtual int32_t GetLevelTimeLimit() const = 0;

  // The level word as covered letters; UncoverLetter (1-based) shows one.
  virtual void ShowPhrase(const std::u16string& word) = 0;
  virtual void UncoverLetter(int32_t n) = 0;
  // Begins a level: the player's saved values, the level's time, colours and resources, and a
  // new level manager.
  virtual void StartGame(int32_t level, const std::string& playMode, int32_t startScore) = 0;

  // The hole widgets, children of the board's "holes" child; null when there is none.
  virtual Ref<IWidgetCollection> GetHolesGroup() = 0;
  virtual TLinkList& GetLinks() = 0;
  virtual Ref<IVCLevel> GetCurrentLevel() const = 0;
  // The hole's "widgetball" child; null for a null hole, the centre, or an empty hole.
  virtual Ref<IBallWidget> GetBallOfHole(IWidget* hole) = 0;
  virtual Ref<IWidget> GetHole(int32_t ring, int32_t spoke) = 0;
  // A ball not yet in a hole; remap maps a colour index to the level's colour.
  virtual Ref<IBallWidget> CreateBall(int32_t color, const Ref<IBonus>& bonus, bool remap) = 0;
  virtual Ref<IBallWidget> CreateRandomBall(bool withBonus) = 0;
  virtual void ClearBoard() = 0;
  // Fills the holes for the current level (called by the level manager at its start).
  virtual void SetupLevel() = 0;
  // One exploded chain (a hole-name list), passed on to the level manager.
  virtual void HolesExploded(const std::string& holes) = 0;

  // The rules on a snapshot of the board (board/BoardRules.h).
  virtual void GetMatrix(TMatrix& m) = 0;
  // The geometry in play with the current level's broken links and holes.
  virtual const TWeb& GetWeb() const = 0;
  virtual bool HasAnyChain(const TMatrix& m) const = 0;
  // Also marks the holes of the found run "exploded".
  virtual bool MarkChainAt(TMatrix& m, int32_t ring, int32_t spoke, bool wildcardPass,
                           std::string& list) = 0;
  virtual bool FindChainAt(const TMatrix& m, int32_t ring, int32_t spoke,
                           std::string& list) const = 0;
  virtual Ref<ILink> FindLink(std::string_view hole1, std::string_view hole2) const = 0;
  // The board's "scenario_group" child, else the board itself.
  virtual Ref<IWidget> GetScenarioGroup() = 0;
  // Tints the ring links of the hole that join two balls of one colour.
  virtual void UpdateLinkColors(IWidget* hole, bool show) = 0;
  virtual int32_t GetWebLevels() const = 0;
  virtual int32_t GetWebAngles() const = 0;
  virtual int32_t GetBallColorCount() const = 0;
  virtual TBonusType* FindBonusType(int32_t kind) const = 0;
};

class ILevelManagerOwner : public virtual IGameBoardControl {
 public:
  virtual int32_t CountBallsOfColor(int32_t color) = 0;
  virtual int32_t CountBallsWithBonus(int32_t kind) = 0;
  // The remembered scenario, whose end is reported to the level manager.
  virtual std::string GetScenarioName() const = 0;
  // An empty name stops the watch.
  virtual void SetScenarioName(const std::string& name) = 0;
  virtual int32_t GetLevelGoal() const = 0;
  // Creates the template with the parameters as a child of the board; null when no factory
  // has that name. remember replaces the remembered scenario.
  virtual Ref<IWidget> StartScenario(const std::string& templateName, IParamCollection* params,
                                     bool remember) = 0;
  virtual void SetLevelResult(bool complete) = 0;
  virtual void SelectHole(IWidget* hole, bool selected) = 0;
  virtual bool NeedsFall() = 0;
  virtual void ShowTip(int32_t tip, int32_t x, int32_t y, bool place) = 0;
  // Spins the letter balls, or the balls of one colour, except the ball in `except`.
  virtual void SpinLetterBalls(bool loop, IWidget* except) = 0;
  virtual void SpinBallsOfColor(int32_t color, bool loop, IWidget* except) = 0;
};

// The rules of one level. The board makes one by registered type name at every level start.
class ILevelManager : public virtual INamedObject {
 public:
  // Called once, right after creation; the manager sets the board up (SetupLevel).
  virtual void SetOwner(ILevelManagerOwner* owner) = 0;
  // Called before the board drops the manager; the manager forgets the board.
  virtual void DetachOwner() = 0;
  // Positions in the coordinates in which widgets report GetGlobalLeft/GetGlobalTop.
  virtual bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) = 0;
  virtual bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) = 0;
  virtual void Update(int32_t dt) = 0;
  // The remembered scenario of that name has ended.
  virtual void ScenarioFinished(const std::string& name) = 0;
  // One chain has exploded: its hole-name list.
  virtual void HolesExploded(const std::string& holes) = 0;
};

}  // namespace vc
