#include "scenarios/ScenarioRegistry.h"

#include "foundation/GeneralClasses.h"
#include "scenarios/ExplosionScenarios.h"
#include "scenarios/FallScenarios.h"
#include "scenarios/HintScenario.h"
#include "scenarios/LetterScenarios.h"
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
}

}  // namespace vc
