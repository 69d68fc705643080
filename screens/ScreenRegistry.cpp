#include "screens/ScreenRegistry.h"

#include "foundation/GeneralClasses.h"
#include "screens/ChameleonControl.h"
#include "screens/GameScreenGame.h"
#include "screens/PlayModeManagers.h"

namespace vc {

void RegisterScreenClasses() {
  RegisterClass<TQuestLevelManager>("QuestLevelManager");
  RegisterClass<TRelaxLevelManager>("RelaxLevelManager");
  RegisterClass<TLevelsLevelManager>("LevelsLevelManager");
  RegisterClass<TBlackBallLevelManager>("BlackBallLevelManager");
  RegisterClass<TVellichordGameScreen>("VellichordGameScreen");
  RegisterClass<TVellichordChameleonControl>("VellichordChameleonControl");
}

}  // namespace vc
