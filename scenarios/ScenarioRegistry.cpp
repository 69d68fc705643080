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
  RegisterClass<TScenarioExchangeBalls>("scenario_exchange_balls");
  RegisterClass<TScenarioFalls>("scenario_falls");
  RegisterClass<TScenarioExistsBallFall>("scenario_exists_ball_fall");
  RegisterClass<TScenarioNewBallFall>("scenario_new_ball_fall");
  RegisterClass<TScenarioExplosion>("scenario_explosion");
  RegisterClass<TScenarioCombinationExplosion>("scenario_combination_explosion");
  RegisterClass<TScenarioExplosionLinkSingle>("scenario_explosion_link_single");
  RegisterClass<TScenarioShowLetter>("scenario_show_letter");
  RegisterClass<TScenarioAddLife>("scenario_add_life");
  RegisterClass<TScenarioHintLink>("scenario_hint_link");
  RegisterClass<TScenarioStartLevel>("scenario_start_level");
  RegisterClass<TScenarioStartLevelBallFall>("scenario_start_level_ball_fall");
  RegisterClass<TScenarioStartLevelShowExternalLinks>("scenario_StartLevelShowExternalLinks");
  RegisterClass<TScenarioStartLevelShowExternalLink>("scenario_StartLevelShowExternalLink");
  RegisterClass<TScenarioLevelComplete>("scenario_level_complete");
  RegisterClass<TScenarioLevelCompleteBallFall>("scenario_level_complete_ball_fall");
  RegisterClass<TScenarioLevelFailed>("scenario_level_failed");
  RegisterClass<TScenarioRepaintBomba>("scenario_repaint_bomba");
  RegisterClass<TScenarioRepaintSingle>("scenario_repaint_single");
  RegisterClass<TScenarioColorBomba>("scenario_color_bomba");
  RegisterClass<TScenarioColorSingle>("scenario_color_bomba_single");
  RegisterClass<TScenarioBomba>("scenario_bomba");
  RegisterClass<TScenarioBombaSingle>("scenario_bomba_single");
  RegisterClass<TScenarioHive>("scenario_hive");
  RegisterClass<TScenarioSingle>("scenario_hive_single");
}

}  // namespace vc
