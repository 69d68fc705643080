// One explosion wave of a turn: every chain on the board is marked and scored, each chain
// bursts after its own delay with light running along the links between its balls, captions
// praise combos, and at the end the exploded balls leave the board.
#pragma once

#include <string>
#include <vector>

#include "controls/ParticleSystems.h"
#include "foundation/GeneralClasses.h"
#include "scenarios/GameScenario.h"

namespace vc {

// Delay between the bursts of the chains of one wave.
constexpr int32_t kChainStagger = 150;
// Captions: how long they rise, how far, and how long they wait first.
constexpr int32_t kCaptionLifetime = 1000;
constexpr int32_t kCaptionRise = 50;
constexpr int32_t kCaptionDelay = 200;

// The link flash colours of a ball colour, "$AARRGGBB"; white for codes without their own.
std::string LinkFlashColorStart(int32_t color);
std::string LinkFlashColorEnd(int32_t color);
// The sound of a chain's burst in cascade `explosionNum` of the turn; `coin` (0 or 1) picks
// one of the two first-cascade variants.
std::string ExplosionSoundName(int32_t explosionNum, int32_t coin);
// The caption texts shown for a wave, top to bottom, each with the widget name it flies under.
struct TComboCaption {
  std::string Text, Font, WidgetName;
};
std::vector<TComboCaption> ComboCaptions(int32_t cascade, int32_t longest, int32_t chains,
                                         int32_t letters);

// "scenario_explosion"
class TScenarioExplosion : public TVellichordScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;
  // Takes the exploded balls off the board.
  void EndScenario() override;

  // The captions at (x, y), centred on the board's "info_text".
  void ShowComboTexts(int32_t x, int32_t y, int32_t cascade, int32_t longest, int32_t chains,
                      int32_t letters);
};
VC_TYPE_NAME(TScenarioExplosion, "scenario_explosion");

// "scenario_combination_explosion": keys "holenames" (one chain) and "explosion_num".
class TScenarioCombinationExplosion : public TVellichordScenario {
 public:
  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void BeginScenario() override;

  std::string HoleNames;
  int32_t ExplosionNum = 1;
};
VC_TYPE_NAME(TScenarioCombinationExplosion, "scenario_combination_explosion");

// "scenario_explosion_link_single": an emitter that runs from (x1, y1) to (x2, y2) and back at
// "speed", resting 50 ms at each end.
class TScenarioExplosionLinkSingle : public TStochasticParticleSystem {
 public:
  static constexpr int32_t kMaxRunTime = 300;
  static constexpr int32_t kRestTime = 50;

  void Initialize() override;
  void SetParent(IWidgetOwner* owner) override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;

  int32_t Speed = 1;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t Stage = 0;
  int32_t StageDuration = 0;
  // Time in the current stage; kept apart from the emitter's stepped clock.
  int32_t StageTime = 0;

 private:
  void BeginStage(int32_t stage);
  void MoveEmitter();
};
VC_TYPE_NAME(TScenarioExplosionLinkSingle, "scenario_explosion_link_single");

}  // namespace vc
