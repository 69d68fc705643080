/*
 * Registers the screens library's classes with the class factory and chains every library's
 * registration into one call. Most classes are bound to the name given as the argument. The
 * how-to-play board and its two scenarios, and the chameleon control, are registered without one;
 * the how-to-play classes declare their type names with VC_TYPE_NAME in their header.
 * RegisterAllClasses is the single entry point that puts every library's classes in place before
 * the engine starts.
 */
#include "screens/ScreenRegistry.h"

#include "board/BoardRegistry.h"
#include "controls/ControlsRegistry.h"
#include "engine/EngineRegistry.h"
#include "foundation/GeneralClasses.h"
#include "scenarios/ScenarioRegistry.h"
#include "screens/ChameleonControl.h"
#include "screens/GameScreenGame.h"
#include "screens/GameScreens.h"
#include "screens/HowToPlayScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MapScreen.h"
#include "screens/PlayModeManagers.h"
#include "screens/ScenarioHowToPlay.h"
#include "widgets/WidgetRegistry.h"

namespace vc {

// The level managers are registered first, under the type names the board asks for. The screens,
// the game object and the how-to-play classes follow.
void RegisterScreenClasses() {
  RegisterClass<TQuestLevelManager>("QuestLevelManager");
  RegisterClass<TRelaxLevelManager>("RelaxLevelManager");
  RegisterClass<TLevelsLevelManager>("LevelsLevelManager");
  RegisterClass<TBlackBallLevelManager>("BlackBallLevelManager");
  RegisterClass<TVellichordGameScreen>("VellichordGameScreen");
  RegisterClass<TVellichordChameleonControl>();
  RegisterClass<TVellichordMapControl>("VellichordMapControl");
  RegisterClass<TVellichordMapGameScreen>("VellichordMapGameScreen");
  RegisterClass<TVellichordMainGameScreen>("VellichordMainGameScreen");
  RegisterClass<TVellichordHighScoresGameScreen>("VellichordHighScoresGameScreen");
  RegisterClass<TVellichordGame>("VellichordGame");
  RegisterClass<TVellichordSaveFailedGameScreen>("VellichordSaveFailedGameScreen");
  RegisterClass<TVellichordSplashGameScreen>("VellichordGameScreenSplash");
  RegisterClass<TVellichordGameScreenIntro>("VellichordGameScreenIntro");
  RegisterClass<TVellichordReplayGameScreen>("VellichordReplayGameScreen");
  RegisterClass<TVellichordGameScreenChoisePlayMode>("VellichordGameScreenChoisePlayMode");
  RegisterClass<THowToPlayGameBoardControl>();
  RegisterClass<THowToPlayScenario>();
  RegisterClass<THowToPlayLettersScenario>();
  RegisterClass<TVellichordHowToPlayGameScreen>("VellichordHowToPlayGameScreen");
}

// The libraries register from the foundation up to the screens. This keeps screen registration
// after the scenarios' registration, which is the order RegisterScreenClasses expects.
void RegisterAllClasses() {
  RegisterFoundationClasses();
  RegisterEngineClasses();
  RegisterWidgetClasses();
  RegisterControlClasses();
  RegisterBoardClasses();
  RegisterScenarioClasses();
  RegisterScreenClasses();
}

}  // namespace vc
