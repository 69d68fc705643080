// The main menu: greets the current player, shows the player's progress on the map, makes sure a
// player exists, offers the intro and starts games (asking for the play mode when the profile has
// none, and the how-to-play screen before the first game of a run).
#pragma once

#include <cstdint>
#include <string>

#include "widgets/GameScreen.h"

namespace vc {

class TVellichordMainGameScreen : public TGameScreen {
 public:
  bool HowToPlayPending = false;

  void UpdateWelcome();
  void StartGame();
  void ApplyPlayModeResult(IParamCollection* result);

 protected:
  void OnSetOwner() override;
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
  void OnChildScreenClosed(const std::string& screenName, IParamCollection* result) override;
};

}  // namespace vc
