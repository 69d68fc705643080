// The play modes: when a level is won or lost, and the special balls two of them place when a
// level starts. The board creates its manager by registered type name ("QuestLevelManager").
#pragma once

#include "screens/LevelManager.h"

namespace vc {

// Won when every letter of the level word is collected; lost when stuck or out of time. Money
// bags replace some plain balls at the start.
class TQuestLevelManager : public TGameMainLevelManager {
 public:
  void SetOwner(ILevelManagerOwner* owner) override;
  void Update(int32_t dt) override;
  void BeginTurn() override;

 protected:
  bool Tip2Pending = false;
  bool Tip4Pending = false;
  bool Tip6Pending = false;
};

// Never won; lost when stuck or out of time.
class TRelaxLevelManager : public TGameMainLevelManager {
 public:
  void Update(int32_t dt) override;
  void BeginTurn() override;
};

// Won when the move count reaches the level goal.
class TLevelsLevelManager : public TGameMainLevelManager {
 public:
  void Update(int32_t dt) override;
  void BeginTurn() override;
};

// Won when no black ball is left; black balls replace some plain balls at the start.
class TBlackBallLevelManager : public TGameMainLevelManager {
 public:
  void SetOwner(ILevelManagerOwner* owner) override;
  void Update(int32_t dt) override;
  void BeginTurn() override;
};

// Replaces up to the level goal of plain balls off the outermost ring by balls of the bonus
// type, each keeping its colour unless `color` names one (the black ball's).
void PlaceSpecialBalls(ILevelManagerOwner& owner, const TBonusType& type, int32_t color,
                       const TRandomSource& random);
inline constexpr int32_t kKeepColor = -1;

}  // namespace vc
