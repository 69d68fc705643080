/*
 * Makes each listed scenario class creatable under its type name by passing it to RegisterClass.
 * Scenarios create their children by those names, as the start level does with
 * "scenario_start_level_ball_fall", so a class left out of this list cannot be created that way.
 */
#include "scenarios/ScenarioRegistry.h"

#include "foundation/GeneralClasses.h"
#include "scenarios/BonusScenarios.h"
#include "scenarios/ExplosionScenarios.h"
#include "scenarios/FallScenarios.h"
#include "scenarios/HintScenario.h"
#include "scenarios/LetterScenarios.h"
#include "scenarios/LevelEndScenarios.h"
#include "scenarios/StartLevelScenarios.h"
#include "scenarios/SwapScenario.h"

namespace vc {

void RegisterScenarioClasses() {
  RegisterClass<TScenarioExchangeBalls>();
  RegisterClass<TScenarioFalls>();
  RegisterClass<TScenarioExistsBallFall>();
  RegisterClass<TScenarioNewBallFall>();
  RegisterClass<TScenarioExplosion>();
  RegisterClass<TScenarioCombinationExplosion>();
  RegisterClass<TScenarioExplosionLinkSingle>();
  RegisterClass<TScenarioShowLetter>();
  RegisterClass<TScenarioAddLife>();
  RegisterClass<TScenarioHintLink>();
  RegisterClass<TScenarioStartLevel>();
  RegisterClass<TScenarioStartLevelBallFall>();
  RegisterClass<TScenarioStartLevelShowExternalLinks>();
  RegisterClass<TScenarioStartLevelShowExternalLink>();
  RegisterClass<TScenarioLevelComplete>();
  RegisterClass<TScenarioLevelCompleteBallFall>();
  RegisterClass<TScenarioLevelFailed>();
  RegisterClass<TScenarioRepaintBomba>();
  RegisterClass<TScenarioRepaintSingle>();
  RegisterClass<TScenarioColorBomba>();
  RegisterClass<TScenarioColorSingle>();
  RegisterClass<TScenarioBomba>();
  RegisterClass<TScenarioBombaSingle>();
  RegisterClass<TScenarioHive>();
  RegisterClass<TScenarioSingle>();
}

}  // namespace vc
