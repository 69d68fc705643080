// "GS_HowToPlay": two demonstration boards that take turns, and on the first run of a game the
// choice whether to show the page again.
#pragma once

#include <cstdint>

#include "widgets/GameScreen.h"

namespace vc {

class TVellichordHowToPlayGameScreen : public TGameScreen {
 public:
  void SetFirstRun(bool first);
  // Pauses the board that finished its round and resumes the other.
  void SwitchBoard(IWidget* sender);

 protected:
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
};

}  // namespace vc
