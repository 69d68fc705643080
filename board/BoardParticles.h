// The board's two particle effects: the sparks circling the selected hole, and the dissolving of
// a broken link's or hole's picture at level start.
#pragma once

#include <cstdint>

#include "controls/ParticleSystems.h"
#include "foundation/GeneralClasses.h"

namespace vc {

// "SelectedHoleParticleSystem": the emission point turns once every rotate time around the
// system's own position, starting on the right and moving towards positive y.
class TSelectedHoleParticleSystem : public TStochasticParticleSystem {
 public:
  void Initialize() override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;

  int32_t RotateRadius = 20;
  int32_t RotateTime = 1500;  // ms for one turn
};
VC_TYPE_NAME(TSelectedHoleParticleSystem, "SelectedHoleParticleSystem");

// "HideBrokenLinkParticleSystem": phases 0 (created) -> 1 (full emission) -> 2 (fading) -> 3 (no
// emission while the last particles die) -> dead.
class THideBrokenLinkParticleSystem : public TMonteCarloParticleSystem {
 public:
  static constexpr int32_t kFullPhaseTime = 4000;
  static constexpr int32_t kFadePhaseTime = 1500;

  void Initialize() override;
  void SetParent(IWidgetOwner* owner) override;
  void Update(int32_t dt) override;
  void SetPhase(int32_t phase);

  int32_t Phase = 0;
  int32_t PhaseDuration = 0;
  int32_t FullEmission = 0;
};
VC_TYPE_NAME(THideBrokenLinkParticleSystem, "HideBrokenLinkParticleSystem");

}  // namespace vc
