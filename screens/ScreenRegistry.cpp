#include "screens/ScreenRegistry.h"

#include "foundation/GeneralClasses.h"
#include "screens/PlayModeManagers.h"

namespace vc {

void RegisterScreenClasses() {
  RegisterClass<TQuestLevelManager>("QuestLevelManager");
  RegisterClass<TRelaxLevelManager>("RelaxLevelManager");
  RegisterClass<TLevelsLevelManager>("LevelsLevelManager");
  RegisterClass<TBlackBallLevelManager>("BlackBallLevelManager");
}

}  // namespace vc
