// A machine player for the real levels: it waits for the board's turn, picks a swap with the
// board's own rule functions and clicks the two balls through the level manager's mouse path, as
// a person would. Time passes through a caller's step, so the whole engine loop can run.
//
// It looks one swap ahead as a careful person does: the letters a swap's cascade takes, and
// whether the board still offers a move once the cascade has settled, the balls that come in
// guessed at random. Greedy play without that runs the later, sparser webs out of moves.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardRules.h"
#include "board/BoardText.h"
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
    double Outlook = 0;  // higher is better; see Weigh
  };
  // Stuck: no swap makes a chain, yet the level goes on; Ignored: a chosen swap did not start.
  enum class TOutcome { Won, Lost, Stuck, Ignored, TimedOut };

  // `step` lets `dt` milliseconds pass on the game (the engine loop or the board alone).
  // `seed` drives the guesses of the balls to come.
  TMachinePlayer(TGameBoardControl& board, std::function<void(int)> step, int dt = 10,
                 uint32_t seed = 1)
      : board_(board), step_(std::move(step)), dt_(dt), guess_(seed) {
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

  // Every swap along a live link that makes a chain, the best outlook first.
  std::vector<TSwap> ChainSwaps() {
    TMatrix m;
    board_.GetMatrix(m);
    const TWeb web = QuickWeb(board_.GetWeb());
    TLetters letters{};
    int lettersLeft = 0;
    std::vector<int> palette;
    for (int r = 1; r <= web.Levels; ++r)
      for (int a = 0; a < web.Angles; ++a) {
        const TMatrixCell& c = m.At(r, a);
        if (!c.HoleName.empty() && HasLetter(c.HoleName)) letters[r - 1][a] = true;
        lettersLeft += letters[r - 1][a];
        if (IsOrdinaryColor(c.Color) &&
            std::find(palette.begin(), palette.end(), c.Color) == palette.end())
          palette.push_back(c.Color);
      }
    std::vector<TSwap> found;
    for (int r = 1; r <= web.Levels; ++r)
      for (int a = 0; a < web.Angles; ++a)
        for (auto [r2, a2] : {std::pair{r, (a + 1) % web.Angles}, std::pair{r + 1, a}}) {
          if (r2 > web.Levels || !SwapMakesChain(m, web, r, a, r2, a2)) continue;
          Ref<IWidget> h1 = board_.GetHole(r, a), h2 = board_.GetHole(r2, a2);
          if (!h1 || !h2 || !board_.FindLink(h1->GetName(), h2->GetName()) || !Movable(h1.get()) ||
              !Movable(h2.get()))
            continue;
          TSwap s{r, a, r2, a2, FreesLetter(m, web, r, a, r2, a2)};
          s.Outlook = Weigh(m, letters, lettersLeft, palette, web, s);
          found.push_back(s);
        }
    std::stable_sort(found.begin(), found.end(),
                     [](const TSwap& x, const TSwap& y) { return x.Outlook > y.Outlook; });
    return found;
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

  using TLetters = std::array<std::array<bool, kMaxWebAngles>, kMaxWebLevels>;

  // The board's web with its broken holes and links read once into tables: the look-ahead asks
  // them thousands of times a turn.
  static TWeb QuickWeb(const TWeb& board) {
    struct TTables {
      int Angles = 8;
      std::array<std::array<bool, kMaxWebAngles>, kMaxWebLevels + 1> Hole{}, Ring{}, Spoke{};
    };
    auto t = std::make_shared<TTables>();
    t->Angles = board.Angles;
    for (int r = 1; r <= board.Levels; ++r)
      for (int a = 0; a < board.Angles; ++a) {
        t->Hole[r][a] = board.IsHoleBroken(HoleName(r, a));
        t->Ring[r][a] = board.IsLinkBroken(HoleName(r, a), HoleName(r, (a + 1) % board.Angles));
        if (r < board.Levels)
          t->Spoke[r][a] = board.IsLinkBroken(HoleName(r, a), HoleName(r + 1, a));
      }
    TWeb web;
    web.Angles = board.Angles;
    web.Levels = board.Levels;
    auto at = [](std::string_view name, int& r, int& a) {
      return ParseHoleName(name, r, a) && r >= 1 && r <= kMaxWebLevels && a < kMaxWebAngles;
    };
    web.HoleBroken = [t, at](std::string_view name) {
      int r = 0, a = 0;
      return at(name, r, a) && t->Hole[r][a];
    };
    web.LinkBroken = [t, at, board](std::string_view x, std::string_view y) {
      int r1 = 0, a1 = 0, r2 = 0, a2 = 0;
      if (!at(x, r1, a1) || !at(y, r2, a2)) return board.IsLinkBroken(x, y);
      if (r1 == r2 && (a1 + 1) % t->Angles == a2) return bool(t->Ring[r1][a1]);
      if (r1 == r2 && (a2 + 1) % t->Angles == a1) return bool(t->Ring[r1][a2]);
      if (a1 == a2 && r1 + 1 == r2) return bool(t->Spoke[r1][a1]);
      if (a1 == a2 && r2 + 1 == r1) return bool(t->Spoke[r2][a1]);
      return board.IsLinkBroken(x, y);
    };
    return web;
  }
  // Guesses per swap of the balls that come in.
  static constexpr int kGuesses = 6;

  // Taking every letter left wins at once; otherwise a board left without a move loses the level
  // and all its letters, so keeping a move outweighs a letter, and more moves are safer. A black
  // ball taken frees its hole for play: half a letter.
  double Weigh(const TMatrix& m, const TLetters& letters, int lettersLeft,
               const std::vector<int>& palette, const TWeb& web, const TSwap& s) {
    double alive = 0, taken = 0, moves = 0;
    bool allTaken = true;
    for (int i = 0; i < kGuesses; ++i) {
      TMatrix sim = m;
      TLetters held = letters;
      std::swap(sim.At(s.Ring1, s.Spoke1).Color, sim.At(s.Ring2, s.Spoke2).Color);
      std::swap(held[s.Ring1 - 1][s.Spoke1], held[s.Ring2 - 1][s.Spoke2]);
      int blacks = 0;
      const int n = Settle(sim, held, palette, web, blacks);
      allTaken = allTaken && lettersLeft > 0 && n == lettersLeft;
      taken += n + 0.5 * blacks;
      const int left = CountMoves(sim, web, 12);
      alive += left > 0;
      moves += left;
    }
    if (allTaken) return 1000;
    return (3.0 * alive + taken + 0.05 * moves) / kGuesses;
  }

  // Explosions and falls until the board stands still; the letters taken, and in `blacks` the
  // black balls.
  int Settle(TMatrix& m, TLetters& letters, const std::vector<int>& palette, const TWeb& web,
             int& blacks) {
    int taken = 0;
    for (int wave = 0; wave < 40; ++wave) {
      for (int r = 1; r <= web.Levels; ++r)
        for (int a = 0; a < web.Angles; ++a) m.At(r, a).Exploded = m.At(r, a).HoleName.empty();
      const std::vector<std::string> marked = ExplosionPass(m, web);
      if (marked.empty()) break;
      for (const std::string& name : marked) {
        int r = 0, a = 0;
        if (!ParseHoleName(name, r, a) || r < 1 || r > web.Levels || a >= web.Angles) continue;
        blacks += m.At(r, a).Color == kColorBlack;
        m.At(r, a).Color = kColorNone;
        taken += letters[r - 1][a];
        letters[r - 1][a] = false;
      }
      for (const TFallStep& f : PlanFall(m, web)) {
        int color = palette.empty() ? kColorNone : palette[guess_() % palette.size()];
        bool letter = false;
        if (f.FromRing > 0) {
          color = std::exchange(m.At(f.FromRing, f.Spoke).Color, kColorNone);
          letter = std::exchange(letters[f.FromRing - 1][f.Spoke], false);
        }
        m.At(f.ToRing, f.Spoke).Color = color;
        letters[f.ToRing - 1][f.Spoke] = letter;
      }
    }
    return taken;
  }

  // Chain-making swaps of a settled board, counted up to `limit`. On a board without a chain only
  // the two moved balls can start one, unless a wildcard moves.
  static int CountMoves(TMatrix& m, const TWeb& web, int limit) {
    auto movable = [&](int r, int a) {
      const TMatrixCell& c = m.At(r, a);
      return !c.HoleName.empty() && c.Color != kColorNone && c.Color != kColorBlack &&
             !web.IsHoleBroken(c.HoleName);
    };
    int count = 0;
    std::string list;
    for (int r = 1; r <= web.Levels; ++r)
      for (int a = 0; a < web.Angles; ++a)
        for (auto [r2, a2] : {std::pair{r, (a + 1) % web.Angles}, std::pair{r + 1, a}}) {
          if (r2 > web.Levels || !movable(r, a) || !movable(r2, a2) ||
              m.At(r, a).Color == m.At(r2, a2).Color ||
              web.IsLinkBroken(m.At(r, a).HoleName, m.At(r2, a2).HoleName))
            continue;
          int& c1 = m.At(r, a).Color;
          int& c2 = m.At(r2, a2).Color;
          std::swap(c1, c2);
          const bool chain =
              c1 == kColorWildcard || c2 == kColorWildcard
                  ? HasAnyChain(m, web)
                  : FindChainAt(m, web, r, a, list) || FindChainAt(m, web, r2, a2, list);
          std::swap(c1, c2);
          list.clear();
          if (chain && ++count >= limit) return count;
        }
    return count;
  }

  TGameBoardControl& board_;
  ILevelManager* levelManager_ = nullptr;
  int lives_ = 0;
  std::function<void(int)> step_;
  int dt_;
  std::mt19937 guess_;
};

}  // namespace vc::datatest
