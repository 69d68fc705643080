/*
 * Two particle systems layered on their base classes. The first recomputes its emission point on
 * each update from the current time, moving it around a circle. The second runs through numbered
 * phases on timers: it sets the emission count at each phase start, fades it linearly in phase 2,
 * and marks itself dead after phase 3.
 */
#include "board/BoardParticles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vc {

namespace {

int32_t Nearest(double value) {
  // Rounds half up and saturates at the int32 limits rather than wrapping.
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfUp(value), INT32_MIN, INT32_MAX));
}

}  // namespace

void TSelectedHoleParticleSystem::Initialize() {
  TStochasticParticleSystem::Initialize();
  SetTypeName(ClassTypeName<TSelectedHoleParticleSystem>());
}

void TSelectedHoleParticleSystem::Update(int32_t dt) {
  TStochasticParticleSystem::Update(dt);
  // A turn that takes no time has no angle: the point rests where a turn starts.
  const double a =
      RotateTime > 0 ? 2 * std::numbers::pi * double(GetCurrentTime()) / RotateTime : 0.0;
  EmissionX = Nearest(RotateRadius * std::cos(a));
  EmissionY = Nearest(RotateRadius * std::sin(a));
}

void TSelectedHoleParticleSystem::LoadFromStorage(IHierStorage* storage) {
  TStochasticParticleSystem::LoadFromStorage(storage);
  if (!storage) return;
  RotateRadius = ReadInt(storage, "rotate_radius", 20);
  RotateTime = ReadInt(storage, "rotate_time", 1500);
}

void THideBrokenLinkParticleSystem::Initialize() {
  TMonteCarloParticleSystem::Initialize();
  SetTypeName(ClassTypeName<THideBrokenLinkParticleSystem>());
}

void THideBrokenLinkParticleSystem::SetParent(IWidgetOwner* owner) {
  TMonteCarloParticleSystem::SetParent(owner);
  // The first update past 1 ms starts the full emission.
  PhaseDuration = 1;
}

void THideBrokenLinkParticleSystem::Update(int32_t dt) {
  TMonteCarloParticleSystem::Update(dt);
  // A phase ends once the clock passes its duration; the clock restarts at 0 for the next phase.
  if (GetCurrentTime() > PhaseDuration) {
    SetCurrentTime(0);
    SetPhase(Phase + 1);
  } else if (Phase == 2 && PhaseDuration > 0) {
    // Linear fade: with FullEmission 100, at 750 of 1500 ms the count is 50.
    EmissionCount = Nearest(FullEmission - double(FullEmission) * GetCurrentTime() / PhaseDuration);
  }
}

void THideBrokenLinkParticleSystem::SetPhase(int32_t phase) {
  Phase = phase;
  switch (phase) {
    case 1: {
      const double w = double(ShapeBounds.Right) - ShapeBounds.Left;
      const double h = double(ShapeBounds.Bottom) - ShapeBounds.Top;
      // A source without area (or none at all) emits nothing, yet runs through every phase.
      FullEmission = w > 0 && h > 0 ? Nearest(2 * std::sqrt(w * h)) : 0;
      EmissionCount = FullEmission;
      PhaseDuration = kFullPhaseTime;
      break;
    }
    case 2:
      PhaseDuration = kFadePhaseTime;
      break;
    case 3:
      EmissionCount = 0;
      // Waiting the longest particle lifetime lets every emitted particle die before the system
      // does.
      PhaseDuration = LifetimeMax;
      break;
    default:
      // Any phase past 3 kills the system.
      SetDead(true);
      break;
  }
}

}  // namespace vc
