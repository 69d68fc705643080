/*
 * Decides when each play mode wins or loses a level, and seeds bonus balls when a level starts.
 * Each manager hands the turn and the clock to TGameMainLevelManager and turns a time-out or a
 * stuck board into a loss, reported through EndLevel or Owner->SetLevelResult. Three modes also
 * check a win condition before the base turn runs. The quest and black-ball managers call
 * PlaceSpecialBalls from SetOwner, so seeding happens once the owner and its board are attached.
 * The quest manager also keeps three one-shot tip flags that BeginTurn consults.
 */
#include "screens/PlayModeManagers.h"

#include <algorithm>
#include <vector>

namespace vc {

namespace {

// A plain ball that is not on the outermost ring.
bool IsFreeHole(ILevelManagerOwner& owner, IWidget* hole) {
  if (!hole) return false;
  Ref<IBallWidget> ball = owner.GetBallOfHole(hole);
  // A hole with no "level" property counts as ring 0. A hole whose ball already carries any bonus
  // is not free.
  return ball && !ball->GetBonus() && hole->GetProperty("level").AsIntDef(0) < owner.GetWebLevels();
}

// Holes are taken in the group's order, so an index drawn below the count names a fixed hole. A
// missing group gives an empty list.
std::vector<Ref<IWidget>> FreeHoles(ILevelManagerOwner& owner) {
  std::vector<Ref<IWidget>> free;
  Ref<IWidgetCollection> holes = owner.GetHolesGroup();
  for (int i = 0; holes && i < holes->GetCount(); ++i)
    if (IWidget* hole = holes->WidgetAt(i); IsFreeHole(owner, hole)) free.emplace_back(hole);
  return free;
}

}  // namespace

void PlaceSpecialBalls(ILevelManagerOwner& owner, const TBonusType& type, int32_t color,
                       const TRandomSource& random) {
  // free holds the expected number of free holes and is lowered once per replacement instead of
  // being recounted.
  int32_t free = static_cast<int32_t>(FreeHoles(owner).size());
  // Example: a goal of 3 with 10 free holes replaces three balls. A goal of 0 or less places none.
  const int32_t n = std::min(owner.GetLevelGoal(), free);
  for (int32_t i = 0; i < n && free > 0; ++i) {
    // The list is rebuilt on each pass because a hole that was just refilled drops out of it once
    // its new ball carries a bonus.
    const std::vector<Ref<IWidget>> holes = FreeHoles(owner);
    const int32_t pick = DrawBelow(random, free);
    // A draw outside the rebuilt list skips the pass without lowering free, so fewer than n balls
    // may be placed.
    if (pick >= static_cast<int32_t>(holes.size())) continue;
    const Ref<IWidget>& hole = holes[pick];
    Ref<IBallWidget> ball = owner.GetBallOfHole(hole.get());
    Ref<IWidgetCollection> children = hole->GetChildren();
    if (!ball || !children) continue;
    const int32_t newColor = color == kKeepColor ? ball->GetColor() : color;
    // The old ball is marked dead and swept from the hole's children before the new one is added,
    // so the hole keeps a single ball.
    ball->SetDead(true);
    children->RemoveDead();
    // The colour is already one of the board's, so it is not mapped again.
    if (Ref<IBallWidget> special = owner.CreateBall(newColor, type.CreateBonus(nullptr), false))
      children->AddWidget(special);
    --free;
  }
}

// ---------------------------------------------------------------------------------------------
// Quest

void TQuestLevelManager::SetOwner(ILevelManagerOwner* owner) {
  TGameMainLevelManager::SetOwner(owner);
  // Tips 2 and 4 wait for level-1 moves in BeginTurn. Tip 6 is armed only on level 11.
  Tip2Pending = true;
  Tip4Pending = true;
  Tip6Pending = Owner && Owner->GetLevel() == 11;
  if (!Owner) return;
  // Money bags keep the colour of the ball they replace. The lambda adapts the manager's Random to
  // the source PlaceSpecialBalls draws from.
  if (const TBonusType* bag = Owner->FindBonusType(bkMoneyBag))
    PlaceSpecialBalls(*Owner, *bag, kKeepColor, [this](int n) { return Random(n); });
}

void TQuestLevelManager::Update(int32_t dt) {
  TGameMainLevelManager::Update(dt);
  if (IsTimeOut()) EndLevel(false);
}

void TQuestLevelManager::BeginTurn() {
  if (!Owner) return;
  const int32_t letters = Owner->CountBallsWithBonus(bkLetter);
  // With no letter ball left the word is complete, and the level is won before the base turn runs.
  if (letters == 0) {
    EndLevel(true);
    return;
  }
  const bool hintsOn = HintsOn();
  const int32_t moves = Owner->GetMoves();
  const int32_t level = Owner->GetLevel();
  IWidget* selected = SelectedHole.get();

  // This spin does not fire on the turn that shows tip 2, because the tip branch below clears
  // Tip2Pending only after this check.
  if (level == 1 && moves == 2 && !Tip2Pending) Owner->SpinLetterBalls(false, selected);
  // Letter balls spin on every third move (0, 3, 6…) while fewer than five remain, and on moves 9,
  // 19, 29… while five or more remain.
  if ((letters < 5 && moves % 3 == 0) || (letters >= 5 && moves % 10 == 9))
    Owner->SpinLetterBalls(false, selected);
  if (Tip6Pending) {
    // Tip 6 is used up on the first turn even with hints off, so it is never shown later.
    Tip6Pending = false;
    if (hintsOn) {
      Owner->SpinBallsOfColor(6, false, selected);
      Owner->ShowTip(6, 200, 170, false);
    }
  }
  if (level == 1 && ((Tip2Pending && moves == 2) || (Tip4Pending && letters == 1 && moves > 2))) {
    // The tip points at the last letter ball of the holes group.
    int32_t x = 0, y = 0;
    Ref<IWidgetCollection> holes = Owner->GetHolesGroup();
    for (int i = holes ? holes->GetCount() - 1 : -1; i >= 0; --i) {
      IWidget* hole = holes->WidgetAt(i);
      Ref<IBallWidget> ball = hole ? Owner->GetBallOfHole(hole) : nullptr;
      Ref<IBonus> bonus = ball ? ball->GetBonus() : nullptr;
      if (bonus && bonus->GetBonusTypeId() == bkLetter) {
        const TBoardPoint middle = BallMiddle(hole);
        x = static_cast<int32_t>(RoundHalfUp(middle.X));
        y = static_cast<int32_t>(RoundHalfUp(middle.Y));
        break;
      }
    }
    // With one letter left, tip 4 is shown even when the move-2 condition triggered the branch;
    // otherwise tip 2 is shown. Each flag is cleared whether or not hints are on. The tip sits at
    // the ball's middle, or at (0, 0) when no letter ball was found.
    if (letters == 1) {
      if (hintsOn) Owner->ShowTip(4, x, y, true);
      Tip4Pending = false;
    } else {
      Tip2Pending = false;
      if (hintsOn) Owner->ShowTip(2, x, y, true);
    }
    Owner->SpinLetterBalls(true, selected);
  }

  TGameMainLevelManager::BeginTurn();
  // The stuck test follows the base turn, so it sees the board that the base turn left.
  if (IsStuck()) EndLevel(false);
}

// ---------------------------------------------------------------------------------------------
// Relax

void TRelaxLevelManager::Update(int32_t dt) {
  TGameMainLevelManager::Update(dt);
  // Relax has no win test here: a time-out or a stuck board only ever reports a loss.
  if (IsTimeOut()) Owner->SetLevelResult(false);
}

void TRelaxLevelManager::BeginTurn() {
  TGameMainLevelManager::BeginTurn();
  if (IsStuck()) Owner->SetLevelResult(false);
}

// ---------------------------------------------------------------------------------------------
// Levels

void TLevelsLevelManager::Update(int32_t dt) {
  TGameMainLevelManager::Update(dt);
  if (IsTimeOut()) Owner->SetLevelResult(false);
}

void TLevelsLevelManager::BeginTurn() {
  if (!Owner) return;
  // Example: with a goal of 20, the level is won at the start of the turn on which 20 moves have
  // been made, before the base turn.
  if (Owner->GetMoves() >= Owner->GetLevelGoal()) {
    EndLevel(true);
    return;
  }
  TGameMainLevelManager::BeginTurn();
  if (IsStuck()) EndLevel(false);
}

// ---------------------------------------------------------------------------------------------
// Black ball

void TBlackBallLevelManager::SetOwner(ILevelManagerOwner* owner) {
  TGameMainLevelManager::SetOwner(owner);
  if (!Owner) return;
  if (const TBonusType* black = Owner->FindBonusType(bkBlackBall))
    PlaceSpecialBalls(*Owner, *black, kColorBlack, [this](int n) { return Random(n); });
}

void TBlackBallLevelManager::Update(int32_t dt) {
  TGameMainLevelManager::Update(dt);
  if (IsTimeOut()) Owner->SetLevelResult(false);
}

void TBlackBallLevelManager::BeginTurn() {
  if (!Owner) return;
  // Once no black ball is left on the board, the level is won.
  if (Owner->CountBallsOfColor(kColorBlack) == 0) {
    Owner->SetLevelResult(true);
    return;
  }
  TGameMainLevelManager::BeginTurn();
  if (IsStuck()) Owner->SetLevelResult(false);
}

}  // namespace vc
