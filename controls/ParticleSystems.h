// Particle systems: group widgets that emit short-lived sprites from an emission point and move
// them each frame. The base holds the emitter (point, rate, fixed steps, the functions "x", "y"
// and "emission") and the update and drawing protocol; the stochastic system starts particles in
// a disc, flies them at a random speed and direction under gravity and shifts their colour over
// a random lifetime; the Monte Carlo system starts them on the opaque pixels of another widget's
// picture. Each particle is drawn as one fill in its colour through the first child's picture.
//
// Every random number comes from the engine's generator. Empty or negative ranges draw 0, a
// lifetime of 0 shows the end colour, and non-finite function values are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/ParamFunctions.h"
#include "foundation/GeneralClasses.h"
#include "widgets/WidgetContainers.h"

namespace vc {

struct TParticle {
  virtual ~TParticle() = default;
  double X = 0.0, Y = 0.0;  // relative to the system's drawing origin
};

struct TStochasticParticle : TParticle {
  int32_t StartX = 0, StartY = 0;
  int32_t Lifetime = 0;   // ms
  uint32_t Age = 0;       // ms
  int32_t Speed = 0;      // pixels per second
  int32_t Direction = 0;  // degrees; 90 is down the screen
  int32_t Gravity = 0;    // pixels per second squared, down the screen
  TRGBQuad StartColor, Color;
};

class TParticleSystem : public TGroupWidget {
 public:
  // More live particles than this are not made, whatever the data asks.
  static constexpr std::size_t kMaxParticles = 100000;

  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  // Children, then particles, then emission (in fixed steps of delta_step when positive; the
  // widget's time is then set back by dt and on by each step taken).
  void Update(int32_t dt) override;
  // The particles only; the children are not drawn.
  void Draw(ISurface* surface, int32_t x, int32_t y) override;
  void LoadFromStorage(IHierStorage* storage) override;

  virtual std::unique_ptr<TParticle> CreateParticle();
  virtual void DrawParticle(ISurface* surface, int32_t x, int32_t y, TParticle& particle);
  virtual void UpdateParticle(TParticle& particle, int32_t dt);
  virtual void RemoveDeadParticles() {}
  virtual void Emit(int32_t dt);
  virtual void BeforeDrawParticles() {}
  virtual void AfterDrawParticles() {}

  // The engine's generator; null when the system is not attached to one.
  TRandomGenerator* Random();
  // Random(n) of that generator: 0 .. n - 1, 0 when n <= 0 or without a generator.
  int32_t Draw(int64_t n);

  int32_t Width = 0, Height = 0;
  std::vector<std::unique_ptr<TParticle>> Particles;
  int32_t EmissionX = 0, EmissionY = 0, EmissionRadius = 0, EmissionCount = 0;
  int32_t DeltaStep = 0;
  int32_t StepTime = 0;
  Ref<TFunctionCollection> Functions;
};

// "stochastic_particle_system"
class TStochasticParticleSystem : public TParticleSystem {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void ReleaseLinks() override;
  void LoadFromStorage(IHierStorage* storage) override;

  std::unique_ptr<TParticle> CreateParticle() override;
  void DrawParticle(ISurface* surface, int32_t x, int32_t y, TParticle& particle) override;
  void UpdateParticle(TParticle& particle, int32_t dt) override;
  void RemoveDeadParticles() override;
  // Runs the functions, then creates the particles of dt ms.
  void Emit(int32_t dt) override;
  // Takes the first child's picture as the sprite.
  void BeforeDrawParticles() override;
  void AfterDrawParticles() override;

  int32_t Direction = 0, Spread = 360;
  int32_t SpeedMin = 10, SpeedMax = 100;
  int32_t LifetimeMin = 1000, LifetimeMax = 5000;
  int32_t GravityMin = 0, GravityMax = 0;
  TRGBQuad ColorStart{255, 255, 255, 255}, ColorEnd{255, 0, 0, 0};
  int32_t ColorVariation = 0, AlfaVariation = 0;
  // The sprite while drawing: null when there is no child to take it from.
  Ref<ISurface> Sprite;

 protected:
  // Lifetime, speed, direction, gravity and the start colour's R, G, B (the start A is the
  // caller's), from the system's ranges.
  void InitParticle(TStochasticParticle& p);

 private:
  // The first child's picture is drawn into Scratch every pass; the sprite keeps its bytes,
  // replaced only when they changed, so an unchanging picture stays one surface.
  bool RefreshSprite();
  Ref<ISurface> Scratch;
  Ref<ISurface> Cached;
};
VC_TYPE_NAME(TStochasticParticleSystem, "stochastic_particle_system");

// "montecarlo_particle_system": particles start on the pixels with alpha above 19 of the
// picture of the widget given as "widget", where that picture stands on the screen when given.
class TMonteCarloParticleSystem : public TStochasticParticleSystem {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void ReleaseLinks() override;
  std::unique_ptr<TParticle> CreateParticle() override;

  Ref<ISurface> Shape;
  TRect ShapeBounds;  // in the system's own frame
};
VC_TYPE_NAME(TMonteCarloParticleSystem, "montecarlo_particle_system");

}  // namespace vc
