// The rules of one level on the board: the turn state machine, the mouse selection and swap, the
// level time, the idle effects, the hint, the tutorial tips and the scoring of exploded chains.
//
// The board owns its level manager; the manager reaches the board only through the plain
// ILevelManagerOwner pointer that SetOwner gives and DetachOwner takes away. Every scenario is
// started by template name through the board; the board reports the end of the remembered one.
#pragma once

#include <cstdint>
#include <string>

#include "board/GameBoardInterfaces.h"

namespace vc {

// The turn state of a level manager.
enum TGameBoardState : uint8_t {
  gbs_StartLevel = 0,         // the level-opening scenario runs
  gbs_UserWait = 1,           // waiting for the player's swap
  gbs_ExchangeBalls = 2,      // the player's swap runs
  gbs_BackExchangeBalls = 3,  // the swap made no chain; the swap back runs
  gbs_DoExplosion = 4,        // an explosion wave runs
  gbs_LetterFly = 5,          // no transition enters it
  gbs_DoFall = 6,             // falls and new balls run
  gbs_DoBonus = 7,            // no transition enters it
  gbs_GameOver = 8,           // the level-failed scenario runs
  gbs_LevelComplete = 9,      // the level-complete scenario runs
};

// Template names of the scenarios the managers start.
inline constexpr const char* kScenarioStartLevel = "scenario_start_level";
inline constexpr const char* kScenarioExchangeBalls = "scenario_exchange_balls";
inline constexpr const char* kScenarioExplosion = "scenario_explosion";
inline constexpr const char* kScenarioFalls = "scenario_falls";
inline constexpr const char* kScenarioHintLink = "scenario_hint_link";
inline constexpr const char* kScenarioLevelComplete = "scenario_level_complete";
inline constexpr const char* kScenarioLevelFailed = "scenario_level_failed";
inline constexpr const char* kScenarioShowLetter = "scenario_show_letter";
inline constexpr const char* kScenarioMoveBall = "move_ball";
inline constexpr const char* kScenarioMoveScore = "move_score";

// The cursor shown while the level opens, ends or plays out a move.
inline constexpr const char* kCursorWait = "wait";

// A point in the board's own coordinates, before rounding.
struct TBoardPoint {
  double X = 0.0;
  double Y = 0.0;
};

// The ILevelManager contract with nothing behind it.
class TAbstractLevelManager : public TNamedObject, public virtual ILevelManager {
 public:
  void SetOwner(ILevelManagerOwner* owner) override { Owner = owner; }
  void DetachOwner() override { Owner = nullptr; }
  bool MouseDown(int32_t, int32_t, int32_t, uint8_t) override { return false; }
  bool MouseUp(int32_t, int32_t, int32_t, uint8_t) override { return false; }
  void Update(int32_t) override {}
  void ScenarioFinished(const std::string&) override {}
  void HolesExploded(const std::string&) override {}

  virtual void SetState(TGameBoardState state) { State = state; }
  TGameBoardState GetState() const { return State; }
  ILevelManagerOwner* GetOwner() const { return Owner; }

 protected:
  ILevelManagerOwner* Owner = nullptr;
  TGameBoardState State = gbs_StartLevel;
};

// The turn machine, scoring, hint and tips common to every play mode.
class TGameMainLevelManager : public TAbstractLevelManager {
 public:
  static constexpr double kClickRadius = 20.0;
  static constexpr double kHoverRadius = 80.0;
  static constexpr int32_t kHintDelay = 12000;
  static constexpr int32_t kHintDelayWithTip = 2000;
  static constexpr int32_t kHintCycleDelay = 4000;
  static constexpr int32_t kIdleStep = 500;
  static constexpr int32_t kMoneyBagScore = 100;
  static constexpr int32_t kLetterScore = 100;

  void SetOwner(ILevelManagerOwner* owner) override;
  void DetachOwner() override;
  // Both answer false: the board keeps its own answer for the mouse.
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  void Update(int32_t dt) override;
  void ScenarioFinished(const std::string& name) override;
  void HolesExploded(const std::string& names) override;
  void SetState(TGameBoardState state) override;

  // The start of every turn: hint search, tips, the hint animation and the board's "changes".
  virtual void BeginTurn();
  // The level opening; without a "scenario_start_level" the first turn starts at once.
  virtual void StartLevel();
  // The level-complete or level-failed scenario; without one the result goes to the board now.
  virtual void EndLevel(bool complete);

  Ref<IWidget> GetSelectedHole() const { return SelectedHole; }
  Ref<ILink> GetHintLink() const { return HintLink; }
  int32_t GetHintSwapCount() const { return HintSwapCount; }
  uint32_t GetIdleTime() const { return IdleTime; }
  uint32_t GetIdleLimit() const { return IdleLimit; }

 protected:
  // A uniform integer in 0 .. n - 1 from the engine's one generator; 0 without an engine.
  int32_t Random(int32_t n) const;
  // The game option "ShowHints" is not "no"; false when it cannot be read.
  bool HintsOn() const;
  // No bonus ball and no chain-making swap (HintSwapCount as the last BeginTurn found it).
  bool IsStuck() const;
  // A timed level whose time has run out while the player is to move.
  bool IsTimeOut() const;
  bool IsBallMovable(IWidget* hole) const;
  // The middle of the hole's ball picture, where a player aims: clicks are measured from it and
  // tips and score flights point at it. The hole's own position when it holds no ball.
  TBoardPoint BallMiddle(IWidget* hole) const;
  // The nearest hole whose visible ball lies strictly within the radius of the board point.
  Ref<IWidget> FindBallAt(double radius, int32_t x, int32_t y) const;
  void SelectBall(const Ref<IWidget>& hole);
  // Starts the swap of the clicked hole with the selected one when a live link joins them.
  bool TrySwap(const Ref<IWidget>& hole);
  void ExchangeBalls(const Ref<ILink>& link);
  // Counts the chain-making swaps and picks one of them at random as the hint.
  int32_t FindHintSwap();
  void StopHint();
  void ResetIdleTimer();
  void IdleShine();
  void HoverBall();
  // Plays the strip on the hole's ball picture; answers how long the strip lasts (0 when the hole
  // shows no ball picture).
  int32_t RestartBallAnimation(IWidget* hole, const std::string& resource);
  // A line on the engine's debug channel.
  void Trace(const std::string& line) const;
  // Adds to the board's score, saturating at the 32-bit maximum.
  void AddScore(int64_t points);
  IWidgetOwner* OwnerAsWidgetOwner() const;
  Ref<IWidget> FindWindowWidget(const std::string& name) const;

  bool Tip1Pending = false;
  bool Tip3Pending = false;
  bool Tip5Pending = false;
  uint32_t IdleTime = 0;
  uint32_t IdleLimit = 0;
  // An idle shine plays, for at most ShineLeft ms more.
  bool Shining = false;
  int32_t ShineLeft = 0;
  Ref<IWidget> SelectedHole;
  Ref<IWidget> WebWidget;
  Ref<ILink> SwapLink;
  Ref<ILink> HintLink;
  int32_t HintSwapCount = 0;
  // The last hint search found a chain already on the board.
  bool ChainStanding = false;
  bool Picked = false;
};

}  // namespace vc
