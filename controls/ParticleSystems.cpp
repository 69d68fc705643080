/*
 * Runs particle emitters as group widgets. Update advances the existing particles, removes dead
 * ones and then emits, either once per update or in fixed steps of delta_step. Draw brackets the
 * particle loop with hooks that take the first child's picture as the sprite. The stochastic
 * system places new particles in a disc around the emission point, draws their lifetime, speed,
 * direction, gravity and colour, and computes each frame's position and colour from age alone. The
 * Monte Carlo system picks start points on the opaque pixels of another widget's picture. Every
 * random value goes through Draw, which gives 0 without a generator or for a range of zero or
 * less.
 */
#include "controls/ParticleSystems.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "controls/MotionWidgets.h"

namespace vc {

namespace {

int32_t Nearest(double value) {
  // Clamping the rounded int64 keeps large coordinates from overflowing the 32-bit cast.
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfUp(value), INT32_MIN, INT32_MAX));
}

uint8_t ChannelToward(uint8_t from, uint8_t to, double share) {
  // Moves from toward to by share of their difference. 255 toward 0 at share 0.25 adds
  // Nearest(-63.75), which is -64, giving 191. For a share between 0 and 1 the result stays
  // between the two.
  return static_cast<uint8_t>((from + Nearest((int32_t{to} - from) * share)) & 0xFF);
}

// Colours: "$" hexadecimal or decimal; absent or empty text keeps the default, other text that
// is no number gives 0.
TRGBQuad ReadQuadColour(IHierStorage* storage, const std::string& name, uint32_t def) {
  const std::string text = ReadText(storage, name);
  // Absent and empty text look the same here, and both keep def.
  if (text.empty()) return RGBQuadFromARGB(def);
  return RGBQuadFromARGB(static_cast<uint32_t>(
      ParseInt32Def(text, 0, TNumberSyntax::nsLenient, TIntegerBase::ibDecimalOrHex)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TParticleSystem

void TParticleSystem::Initialize() {
  TGroupWidget::Initialize();
  // Created here so that LoadFromStorage and Emit can use Functions without a null test.
  Functions = Create<TFunctionCollection>();
}

const TPropertyTable& TParticleSystem::ClassProperties() {
  using W = TParticleSystem;
  // Built once and shared by every instance. "count" has no setter, so it only reports the live
  // particles.
  static const TPropertyTable table(
      TGroupWidget::ClassProperties(),
      {
          TProperty<W>{"emission_x", [](W& w) { return Variant(int(w.EmissionX)); },
                       [](W& w, const Variant& v) { w.EmissionX = v.AsInt(); }},
          {"emission_y", [](W& w) { return Variant(int(w.EmissionY)); },
           [](W& w, const Variant& v) { w.EmissionY = v.AsInt(); }},
          {"emission_count", [](W& w) { return Variant(int(w.EmissionCount)); },
           [](W& w, const Variant& v) { w.EmissionCount = v.AsInt(); }},
          {"emission_radius", [](W& w) { return Variant(int(w.EmissionRadius)); },
           [](W& w, const Variant& v) { w.EmissionRadius = v.AsInt(); }},
          {"delta_step", [](W& w) { return Variant(int(w.DeltaStep)); },
           [](W& w, const Variant& v) { w.DeltaStep = v.AsInt(); }},
          {"count", [](W& w) { return Variant(int(w.Particles.size())); }},
      });
  return table;
}

TRandomGenerator* TParticleSystem::Random() {
  return OwnerRandom(GetParent());
}

int32_t TParticleSystem::Draw(int64_t n) {
  TRandomGenerator* random = Random();
  // n is clamped to int32 before the generator sees it.
  if (!random || n <= 0) return 0;
  return random->Random(ClampToInt32(n));
}

void TParticleSystem::Update(int32_t dt) {
  // Particles are updated and culled before emitting. New particles therefore first move in the
  // next update and are drawn at their start points this frame.
  TGroupWidget::Update(dt);
  for (const std::unique_ptr<TParticle>& particle : Particles) UpdateParticle(*particle, dt);
  RemoveDeadParticles();
  // Without a step, one emission covers the whole dt.
  if (DeltaStep <= 0) {
    Emit(dt);
    return;
  }
  StepTime = ClampToInt32(int64_t{StepTime} + dt);
  // Less than one whole step is carried to the next update.
  if (StepTime < DeltaStep) return;
  // The steps are emitted at the times they end, so the update's own advance is taken back.
  int64_t time = int64_t{GetCurrentTime()} - dt;
  // Example: DeltaStep 20, StepTime 5 and dt 50 at current time T make StepTime 55. Steps are
  // emitted at times T-30 and T-10, and 15 ms carry over. The widget's time is left at T-10.
  while (StepTime >= DeltaStep) {
    time += DeltaStep;
    SetCurrentTime(ClampToInt32(time));
    StepTime -= DeltaStep;
    Emit(DeltaStep);
  }
}

// The children are not drawn here, because the first child only supplies the sprite.
void TParticleSystem::Draw(ISurface* surface, int32_t x, int32_t y) {
  if (!surface) return;
  BeforeDrawParticles();
  for (const std::unique_ptr<TParticle>& particle : Particles)
    DrawParticle(surface, x, y, *particle);
  AfterDrawParticles();
}

std::unique_ptr<TParticle> TParticleSystem::CreateParticle() {
  return std::make_unique<TParticle>();
}

// The base hooks do nothing, so a plain TParticleSystem emits and draws no particles.
void TParticleSystem::DrawParticle(ISurface*, int32_t, int32_t, TParticle&) {}
void TParticleSystem::UpdateParticle(TParticle&, int32_t) {}
void TParticleSystem::Emit(int32_t) {}

void TParticleSystem::LoadFromStorage(IHierStorage* storage) {
  TGroupWidget::LoadFromStorage(storage);
  if (!storage) return;
  // GetWidth and GetHeight return these fields.
  Width = ReadInt(storage, "width", 0);
  Height = ReadInt(storage, "height", 0);
  EmissionX = ReadInt(storage, "emission_x", 0);
  EmissionY = ReadInt(storage, "emission_y", 0);
  EmissionRadius = ReadInt(storage, "emission_radius", 0);
  EmissionCount = ReadInt(storage, "emission_count", 0);
  DeltaStep = ReadInt(storage, "delta_step", 0);
  // Only the first "functions" section is read, and its functions are appended.
  if (storage->GetSectionCount("functions") > 0)
    Functions->LoadFromStorage(storage->GetSection("functions", 0).get());
}

// ---------------------------------------------------------------------------------------------
// TStochasticParticleSystem

void TStochasticParticleSystem::Initialize() {
  TParticleSystem::Initialize();
  SetTypeName(ClassTypeName<TStochasticParticleSystem>());
}

const TPropertyTable& TStochasticParticleSystem::ClassProperties() {
  using W = TStochasticParticleSystem;
  static const TPropertyTable table(
      TParticleSystem::ClassProperties(),
      {
          TProperty<W>{"direction", [](W& w) { return Variant(int(w.Direction)); },
                       [](W& w, const Variant& v) { w.Direction = v.AsInt(); }},
          {"spread", [](W& w) { return Variant(int(w.Spread)); },
           [](W& w, const Variant& v) { w.Spread = v.AsInt(); }},
          {"speed_min", [](W& w) { return Variant(int(w.SpeedMin)); },
           [](W& w, const Variant& v) { w.SpeedMin = v.AsInt(); }},
          {"speed_max", [](W& w) { return Variant(int(w.SpeedMax)); },
           [](W& w, const Variant& v) { w.SpeedMax = v.AsInt(); }},
          {"lifetime_min", [](W& w) { return Variant(int(w.LifetimeMin)); },
           [](W& w, const Variant& v) { w.LifetimeMin = v.AsInt(); }},
          {"lifetime_max", [](W& w) { return Variant(int(w.LifetimeMax)); },
           [](W& w, const Variant& v) { w.LifetimeMax = v.AsInt(); }},
          {"gravity_min", [](W& w) { return Variant(int(w.GravityMin)); },
           [](W& w, const Variant& v) { w.GravityMin = v.AsInt(); }},
          {"gravity_max", [](W& w) { return Variant(int(w.GravityMax)); },
           [](W& w, const Variant& v) { w.GravityMax = v.AsInt(); }},
      });
  return table;
}

void TStochasticParticleSystem::ReleaseLinks() {
  // Surface references are dropped before the base class releases its own links.
  Sprite = nullptr;
  Scratch = nullptr;
  Cached = nullptr;
  TParticleSystem::ReleaseLinks();
}

void TStochasticParticleSystem::Emit(int32_t dt) {
  // With no functions, no parameter collection is built and the emitter fields stay as they are.
  if (Functions->GetCount() > 0) {
    // These names are what variable_function reads: the current emission point, the step length,
    // the widget's time and the rate.
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("x", Variant(int32_t{EmissionX}));
    params->SetValue("y", Variant(int32_t{EmissionY}));
    params->SetValue("delta", Variant(int32_t{dt}));
    params->SetValue("time", Variant(int32_t{GetCurrentTime()}));
    params->SetValue("emission", Variant(int32_t{EmissionCount}));
    TRandomGenerator* random = Random();
    // All three see the values from before any of them changed.
    const double x = Functions->ValueOf("x", params.get(), random);
    const double y = Functions->ValueOf("y", params.get(), random);
    const double emission = Functions->ValueOf("emission", params.get(), random);
    // A non-finite value, including the NaN of a function that is absent, leaves the field as it
    // was.
    if (std::isfinite(x)) EmissionX = Nearest(x);
    if (std::isfinite(y)) EmissionY = Nearest(y);
    if (std::isfinite(emission)) EmissionCount = Nearest(emission);
  }
  // EmissionCount is per second. 16 ms at 100 per second is 1.6, which gives 2. Each call rounds
  // on its own, with no carry, and a negative rate emits nothing. The product is taken in int64 so
  // it cannot overflow.
  const int64_t n = RoundHalfUp(double(int64_t{dt} * EmissionCount) / 1000.0);
  // Every attempt counts toward n, even when CreateParticle returns null, as the Monte Carlo
  // system can.
  for (int64_t i = 0; i < n && Particles.size() < kMaxParticles; ++i) {
    if (std::unique_ptr<TParticle> particle = CreateParticle())
      Particles.push_back(std::move(particle));
  }
}

void TStochasticParticleSystem::InitParticle(TStochasticParticle& p) {
  // The caller must set StartX and StartY first, because they are copied here.
  p.X = p.StartX;
  p.Y = p.StartY;
  p.Age = 0;
  // With the defaults 1000 and 5000 the lifetime is 1000 to 4999. A maximum at or below the
  // minimum gives the minimum.
  p.Lifetime = ClampToInt32(LifetimeMin + int64_t{Draw(int64_t{LifetimeMax} - LifetimeMin)});
  p.Speed = ClampToInt32(SpeedMin + int64_t{Draw(int64_t{SpeedMax} - SpeedMin)});
  // Spread 360 draws 0 to 359 less 180, so the direction runs from Direction-180 to Direction+179.
  p.Direction = ClampToInt32(int64_t{Direction} + Draw(Spread) - Spread / 2);
  // Taking the smaller bound and the absolute difference accepts reversed bounds. Min 50 and max
  // 10 give 10 plus 0 to 39.
  p.Gravity = ClampToInt32(std::min<int64_t>(GravityMin, GravityMax) +
                           Draw(std::abs(int64_t{GravityMax} - GravityMin)));
  // The variation is in percent. ColorVariation 0 gives t 0, so R, G and B equal ColorStart
  // exactly.
  const double t = Draw(ColorVariation) / 100.0;
  p.StartColor.R = ChannelToward(ColorStart.R, ColorEnd.R, t);
  p.StartColor.G = ChannelToward(ColorStart.G, ColorEnd.G, t);
  p.StartColor.B = ChannelToward(ColorStart.B, ColorEnd.B, t);
}

std::unique_ptr<TParticle> TStochasticParticleSystem::CreateParticle() {
  auto p = std::make_unique<TStochasticParticle>();
  // A whole degree from 0 to 359, in radians.
  const double a = Draw(360) * std::numbers::pi / 180;
  // The distance is 0 to EmissionRadius-1, so particles start inside the disc. A radius of 0 puts
  // them all on the emission point.
  const int32_t d = Draw(EmissionRadius);
  p->StartX = ClampToInt32(int64_t{EmissionX} + Nearest(d * std::cos(a)));
  p->StartY = ClampToInt32(int64_t{EmissionY} + Nearest(d * std::sin(a)));
  // Called after the start point is set, because InitParticle copies it into X and Y.
  InitParticle(*p);
  const double u = Draw(AlfaVariation) / 100.0;
  p->StartColor.A = ChannelToward(ColorStart.A, ColorEnd.A, u);
  // Color starts equal to StartColor. UpdateParticle moves it toward ColorEnd from there.
  p->Color = p->StartColor;
  return p;
}

void TStochasticParticleSystem::UpdateParticle(TParticle& particle, int32_t dt) {
  // Relies on every particle in Particles being a TStochasticParticle, as both CreateParticle
  // overrides here make.
  auto& p = static_cast<TStochasticParticle&>(particle);
  p.Age += static_cast<uint32_t>(dt);
  const double age = p.Age;
  const double radians = p.Direction * std::numbers::pi / 180;
  // Position is computed from age, not by adding steps. Speed 100 at direction 0 and age 500 ms
  // puts X 50 pixels past StartX.
  p.X = p.StartX + Nearest(p.Speed * std::cos(radians) * age / 1000);
  // Gravity adds g·t²/2 with t in seconds. Gravity 200 at age 1000 ms adds 100 pixels down.
  p.Y = p.StartY + Nearest(p.Speed * std::sin(radians) * age / 1000) +
        Nearest(p.Gravity * age * age / 1000000 / 2);
  // A lifetime of 0 has no way to go: it is at its end.
  const double share = p.Lifetime > 0 ? age / p.Lifetime : 1.0;
  // Alpha and colour fade in proportion to age. At half the lifetime each channel is halfway from
  // its start value to ColorEnd.
  p.Color.A = ChannelToward(p.StartColor.A, ColorEnd.A, share);
  p.Color.R = ChannelToward(p.StartColor.R, ColorEnd.R, share);
  p.Color.G = ChannelToward(p.StartColor.G, ColorEnd.G, share);
  p.Color.B = ChannelToward(p.StartColor.B, ColorEnd.B, share);
}

void TStochasticParticleSystem::RemoveDeadParticles() {
  std::erase_if(Particles, [](const std::unique_ptr<TParticle>& particle) {
    const auto& p = static_cast<const TStochasticParticle&>(*particle);
    // The test is strict, so a particle whose age equals its lifetime lives through one more
    // update.
    return int64_t{p.Age} > p.Lifetime;
  });
}

bool TStochasticParticleSystem::RefreshSprite() {
  IWidget* child = GetChildren()->WidgetAt(0);
  // False when there is no first child or the render fails. Sprite is then null and nothing is
  // drawn.
  return child && RenderWidgetKeepingSame(child, Cached, Scratch, GetEngine());
}

void TStochasticParticleSystem::BeforeDrawParticles() {
  // Sprite is held only for one drawing pass and is cleared in AfterDrawParticles.
  Sprite = RefreshSprite() ? Cached : nullptr;
}

void TStochasticParticleSystem::AfterDrawParticles() {
  Sprite = nullptr;
}

void TStochasticParticleSystem::DrawParticle(ISurface* surface, int32_t x, int32_t y,
                                             TParticle& particle) {
  if (!Sprite) return;
  const auto& p = static_cast<const TStochasticParticle&>(particle);
  const int32_t w = Sprite->GetWidth(), h = Sprite->GetHeight();
  // Particle positions are offset by the drawing origin, then rounded and clamped like the other
  // coordinates.
  const int32_t left = ClampToInt32(int64_t{x} + Nearest(p.X));
  const int32_t top = ClampToInt32(int64_t{y} + Nearest(p.Y));
  // One sprite-sized rectangle at the particle's place is filled in its colour, using the widget's
  // transparency level.
  surface->FillColor(
      p.Color, Sprite.get(), TRect{0, 0, w, h},
      TRect{left, top, ClampToInt32(int64_t{left} + w), ClampToInt32(int64_t{top} + h)},
      GetTransparentLevel());
}

void TStochasticParticleSystem::LoadFromStorage(IHierStorage* storage) {
  TParticleSystem::LoadFromStorage(storage);
  if (!storage) return;
  Direction = ReadInt(storage, "direction", 0);
  // These defaults match the field initializers, so a loaded system without these attributes
  // behaves like a new one.
  Spread = ReadInt(storage, "spread", 360);
  SpeedMin = ReadInt(storage, "speed_min", 10);
  SpeedMax = ReadInt(storage, "speed_max", 100);
  LifetimeMin = ReadInt(storage, "lifetime_min", 1000);
  LifetimeMax = ReadInt(storage, "lifetime_max", 5000);
  GravityMin = ReadInt(storage, "gravity_min", 0);
  GravityMax = ReadInt(storage, "gravity_max", 0);
  ColorStart = ReadQuadColour(storage, "color_start", 0xFFFFFFFF);
  ColorEnd = ReadQuadColour(storage, "color_end", 0xFF000000);
  // Alpha is replaced by "alfa_start" and "alfa_end", so the alpha byte inside "color_start" and
  // "color_end" is not used.
  ColorStart.A = static_cast<uint8_t>(ReadInt(storage, "alfa_start", 255) & 0xFF);
  ColorEnd.A = static_cast<uint8_t>(ReadInt(storage, "alfa_end", 255) & 0xFF);
  ColorVariation = ReadInt(storage, "color_variation", 0);
  AlfaVariation = ReadInt(storage, "alfa_variation", 0);
}

// ---------------------------------------------------------------------------------------------
// TMonteCarloParticleSystem

void TMonteCarloParticleSystem::Initialize() {
  TStochasticParticleSystem::Initialize();
  SetTypeName(ClassTypeName<TMonteCarloParticleSystem>());
}

const TPropertyTable& TMonteCarloParticleSystem::ClassProperties() {
  using W = TMonteCarloParticleSystem;
  static const TPropertyTable table(
      TStochasticParticleSystem::ClassProperties(),
      {
          TProperty<W>{"widget", nullptr,
                       [](W& w, const Variant& v) {
                         Ref<IWidget> widget;
                         // Only an interface value is accepted. Any other variant, or an object
                         // that is no widget, leaves the shape unchanged.
                         if (v.VarType() == varUnknown)
                           widget = QueryInterface<IWidget>(v.AsInterface());
                         if (!widget) return;
                         // The shape's place comes in its parent's frame; particles are drawn
                         // in the system's own, which stands elsewhere when the two parents
                         // differ (an effect on the board over a picture of the scene).
                         const TPoint from = widget->ScreenToClient(0, 0);
                         const TPoint into = w.ScreenToClient(0, 0);
                         // The shape's rectangle is shifted by the difference between the two
                         // frames' screen offsets, less the system's own left and top.
                         const int64_t dx = int64_t{into.X} - from.X - RoundToInt32(w.GetLeft());
                         const int64_t dy = int64_t{into.Y} - from.Y - RoundToInt32(w.GetTop());
                         const TRect b = widget->GetBoundsRect();
                         w.ShapeBounds = {ClampToInt32(b.Left + dx), ClampToInt32(b.Top + dy),
                                          ClampToInt32(b.Right + dx), ClampToInt32(b.Bottom + dy)};
                         // The picture is taken once, when the property is set. Later changes to
                         // that widget are not seen.
                         w.Shape = widget->RenderToSurface();
                       }},
      });
  return table;
}

void TMonteCarloParticleSystem::ReleaseLinks() {
  Shape = nullptr;
  TStochasticParticleSystem::ReleaseLinks();
}

std::unique_ptr<TParticle> TMonteCarloParticleSystem::CreateParticle() {
  // Without a shape no particle is made, so Emit adds nothing.
  if (!Shape) return nullptr;
  const int64_t w = int64_t{ShapeBounds.Right} - ShapeBounds.Left;
  const int64_t h = int64_t{ShapeBounds.Bottom} - ShapeBounds.Top;
  // At most 8 tries. If every try lands on a pixel with alpha 19 or less, this emission gets no
  // particle, so sparse shapes emit below the rate.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // A pixel position inside the shape's picture, from 0 to width-1 and 0 to height-1.
    const int32_t px = Draw(w), py = Draw(h);
    const TRGBQuad pixel = Shape->GetPixel(px, py);
    if (pixel.A <= 19) continue;
    auto p = std::make_unique<TStochasticParticle>();
    // The start point is moved from the picture's coordinates into the system's frame through
    // ShapeBounds.
    p->StartX = ClampToInt32(int64_t{px} + ShapeBounds.Left);
    p->StartY = ClampToInt32(int64_t{py} + ShapeBounds.Top);
    InitParticle(*p);
    // The start alpha comes from the chosen pixel less a random variation, clamped to 0 to 255,
    // instead of from ColorStart.A.
    p->StartColor.A =
        static_cast<uint8_t>(std::clamp<int64_t>(pixel.A - Draw(AlfaVariation), 0, 255));
    p->Color = p->StartColor;
    return p;
  }
  return nullptr;
}

}  // namespace vc
