// The hint: after a wait, ghosts of the balls of two holes change places and go back, again
// after every pause, while the game's "ShowHints" is not "no".
#pragma once

#include <string>

#include "foundation/GeneralClasses.h"
#include "scenarios/GameScenario.h"

namespace vc {

// The ghosts' transparency while they fly.
constexpr int32_t kHintGhostStart = 180;
constexpr int32_t kHintGhostEnd = 179;

// Whether the game the board's screen belongs to wants hints; false when it cannot be asked.
bool HintsWanted(IWidget* board);

// "scenario_hint_link": keys "hole1", "hole2", "startdelaytime", "cycledelaytime".
class TScenarioHintLink : public TVellichordScenario {
 public:
  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  // Waits the start delay before the first showing.
  void SetParent(IWidgetOwner* owner) override;
  void BeginScenario() override;
  // Pauses and shows again; without a positive pause, dies after one showing.
  void EndScenario() override;

  std::string Hole1, Hole2;
  int32_t StartDelayTime = 1000;
  int32_t CycleDelayTime = 500;

 private:
  // Whether this showing made its ghosts, so that their return is told.
  bool GhostsOut = false;
};
VC_TYPE_NAME(TScenarioHintLink, "scenario_hint_link");

}  // namespace vc
