// A machine player for the real levels: it waits for the board's turn, picks a swap with the
// board's own rule functions and clicks the two balls through the level manager's mouse path, as
// a person would. Time passes through a caller's step, so the whole engine loop can run.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/BonusTypes.h"
#include "board/GameBoardControl.h"
#include "screens/LevelManager.h"
#include "tests/support/PngWriter.h"

namespace vc::datatest {

class TMachinePlayer {
 public:
  struct TSwap {
    int Ring1 = 0, Spoke1 = 0, Ring2 = 0, Spoke2 = 0;
    bool FreesLetter = false;
  };
  // Stuck: no swap makes a chain, yet the level goes on; Ignored: a chosen swap did not start.
  enum class TOutcome { Won, Lost, Stuck, Ignored, TimedOut };

  // `step` lets `dt` milliseconds pass on the game (the engine loop or the board alone).
  TMachinePlayer(TGameBoardControl& board, std::function<void(int)> step, int dt = 10)
      : board_(board), step_(std::move(step)), dt_(dt) {
    Watch();
  }

  TAbstractLevelManager* Manager() const {
    return dynamic_cast<TAbstractLevelManager*>(board_.GetLevelManager().get());
  }

  // Lets time pass until the player may move or the level has ended. False when `ms` ran out
  // first.
  bool WaitForTurn(int ms = 60000) {
    for (int t = 0; t < ms; t += dt_) {
      if (LevelEnded()) return true;
      if (TAbstractLevelManager* m = Manager(); m && m->GetState() == gbs_UserWait) return true;
      step_(dt_);
    }
    return false;
  }
  // The level's manager has started its end, or the board has already taken the result (a lost
  // level starts again at once with a new manager).
  bool LevelEnded() const {
    TAbstractLevelManager* m = Manager();
    return !m || ResultTaken() || m->GetState() == gbs_LevelComplete ||
           m->GetState() == gbs_GameOver;
  }
  bool ResultTaken() const {
    return board_.GetLevelManager().get() != levelManager_ || board_.GetLives() != lives_ ||
           board_.GetState() != lms_PlayingGame;
  }

  // Every swap along a live link that makes a chain; those whose chain takes a letter ball first.
  std::vector<TSwap> ChainSwaps() {
    TMatrix m;
    board_.GetMatrix(m);
    const TWeb& web = board_.GetWeb();
    std::vector<TSwap> found, letters;
    for (int r = 1; r <= web.Levels; ++r)
      for (int a = 0; a < web.Angles; ++a)
        for (auto [r2, a2] : {std::pair{r, (a + 1) % web.Angles}, std::pair{r + 1, a}}) {
          if (r2 > web.Levels || !SwapMakesChain(m, web, r, a, r2, a2)) continue;
          Ref<IWidget> h1 = board_.GetHole(r, a), h2 = board_.GetHole(r2, a2);
          if (!h1 || !h2 || !board_.FindLink(h1->GetName(), h2->GetName()) || !Movable(h1.get()) ||
              !Movable(h2.get()))
            continue;
          TSwap s{r, a, r2, a2, FreesLetter(m, web, r, a, r2, a2)};
          (s.FreesLetter ? letters : found).push_back(s);
        }
    letters.insert(letters.end(), found.begin(), found.end());
    return letters;
  }

  // A click as the mouse makes it: press and release on the middle of the ball.
  void Click(int ring, int spoke) {
    Ref<IWidget> hole = board_.GetHole(ring, spoke);
    Ref<IBallWidget> ball = hole ? board_.GetBallOfHole(hole.get()) : nullptr;
    if (!ball) return;
    const int x = int(RoundHalfUp(board_.GetGlobalLeft() + hole->GetLeft() + ball->GetGlobalLeft() +
                                  ball->GetWidth() / 2.0));
    const int y = int(RoundHalfUp(board_.GetGlobalTop() + hole->GetTop() + ball->GetGlobalTop() +
                                  ball->GetHeight() / 2.0));
    board_.MouseDown(x, y, 0, 1);
    board_.MouseUp(x, y, 0, 1);
  }

  // Plays the running level to its end, at most `turns` swaps, and lets its end scenario run
  // until the board has taken the result.
  TOutcome Play(int turns = 400) {
    Watch();
    for (int i = 0; i < turns && !LevelEnded(); ++i) {
      if (!WaitForTurn()) return TOutcome::TimedOut;
      if (LevelEnded()) break;
      std::vector<TSwap> swaps = ChainSwaps();
      if (swaps.empty()) return TOutcome::Stuck;
      const TSwap& s = swaps.front();
      Click(s.Ring1, s.Spoke1);
      Click(s.Ring2, s.Spoke2);
      ++Swaps;
      if (Manager() && Manager()->GetState() == gbs_UserWait) return TOutcome::Ignored;
    }
    return FinishLevel();
  }
  // Waits, without a move, until the level's result is taken.
  TOutcome FinishLevel(int ms = 600000) {
    if (!levelManager_) Watch();
    for (int t = 0; t < ms && !ResultTaken(); t += dt_) step_(dt_);
    if (!ResultTaken()) return TOutcome::TimedOut;
    return board_.GetState() == lms_LevelComplete ? TOutcome::Won : TOutcome::Lost;
  }
  // Plays the level again after each loss (the board starts it again while lives are left) until
  // it is won; Losses counts the lost tries.
  TOutcome PlayUntilWon(int tries = 3) {
    TOutcome outcome = TOutcome::Lost;
    for (int i = 0; i < tries && outcome == TOutcome::Lost; ++i) {
      outcome = Play();
      if (outcome == TOutcome::Stuck) outcome = FinishLevel();
      if (outcome == TOutcome::Lost) ++Losses;
    }
    return outcome;
  }
  // The running level is the one whose end is waited for.
  void Watch() {
    levelManager_ = board_.GetLevelManager().get();
    lives_ = board_.GetLives();
  }

  void Step(int ms) { step_(ms); }

  int Swaps = 0;
  int Losses = 0;

 private:
  bool Movable(IWidget* hole) {
    Ref<IBallWidget> ball = board_.GetBallOfHole(hole);
    return ball && ball->GetVisible() && ball->GetColor() != kColorBlack;
  }
  bool HasLetter(const std::string& hole) {
    Ref<IWidget> h =
        board_.GetHolesGroup() ? board_.GetHolesGroup()->FindWidget(Variant(hole)) : nullptr;
    Ref<IBallWidget> ball = h ? board_.GetBallOfHole(h.get()) : nullptr;
    Ref<IBonus> bonus = ball ? ball->GetBonus() : nullptr;
    return bonus && bonus->GetBonusTypeId() == bkLetter;
  }
  bool FreesLetter(const TMatrix& m, const TWeb& web, int r1, int a1, int r2, int a2) {
    TMatrix swapped = m;
    std::swap(swapped.At(r1, a1).Color, swapped.At(r2, a2).Color);
    std::string list;
    FindChainAt(swapped, web, r1, a1, list);
    FindChainAt(swapped, web, r2, a2, list);
    for (const std::string& cell : SplitHoleList(list)) {
      int r = 0, a = 0;
      if (!ParseHoleName(cell, r, a)) continue;
      // The ball in that place after the swap came from the other hole of the pair.
      const std::string from = r == r1 && a == a1   ? HoleName(r2, a2)
                               : r == r2 && a == a2 ? HoleName(r1, a1)
                                                    : HoleName(r, a);
      if (HasLetter(from)) return true;
    }
    return false;
  }

  TGameBoardControl& board_;
  ILevelManager* levelManager_ = nullptr;
  int lives_ = 0;
  std::function<void(int)> step_;
  int dt_;
};

}  // namespace vc::datatest
