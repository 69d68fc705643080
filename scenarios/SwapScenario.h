// The swap of the balls of two linked holes: both balls fly to the other hole, then change
// holes on the board.
#pragma once

#include <string>

#include "foundation/GeneralClasses.h"
#include "scenarios/GameScenario.h"

namespace vc {

// Longest swap flight, and ms per pixel of the holes' distance.
constexpr int64_t kSwapMaxLifetime = 750;
constexpr double kSwapMsPerPixel = 5.0;

// The parameters of a ball flight between two holes at the ball offset (ox, oy): "x1", "y1",
// "x2", "y2", "lifetime" and, with a link, its centre as "centerx", "centery".
void FillSwapMoveParams(IParamCollection* params, IWidget* from, IWidget* to, double ox, double oy,
                        int32_t lifetime, ILink* link);

// "scenario_exchange_balls": keys "hole1", "hole2".
class TScenarioExchangeBalls : public TVellichordScenario {
 public:
  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void BeginScenario() override;
  void EndScenario() override;

  std::string Hole1, Hole2;
};
VC_TYPE_NAME(TScenarioExchangeBalls, "scenario_exchange_balls");

}  // namespace vc
