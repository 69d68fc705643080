// The scenario templates of the in-game window: the board's turn, and a level's start and end.
#include "tools/artgen/GameWindowKit.h"

namespace vc::art::gamewin {

std::string ScenarioTemplates() {
  return "";
}

}  // namespace vc::art::gamewin
