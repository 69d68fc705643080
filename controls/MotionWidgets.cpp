/*
 * Provides surface helpers and three moving widgets. PrepareSurface creates or resizes a surface.
 * RenderWidgetInto draws a widget into a surface at its bounds' size. RenderWidgetKeepingSame
 * compares a fresh drawing with a kept one, so the kept surface changes only when its pixels
 * differ. TMoveFuncWidget evaluates its functions "x", "y" and "dead" on each Update, with
 * parameters taken from the current position and time. TMoveWidget moves position and transparency
 * level linearly by PathTime over PathSpan, and TCircularMotionWidget overrides UpdatePosition to
 * move an angle instead.
 */
#include "controls/MotionWidgets.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <utility>

namespace vc {

TRandomGenerator* OwnerRandom(IWidgetOwner* owner) {
  IEngine* engine = owner ? owner->GetEngine() : nullptr;
  return engine ? &engine->GetRandom() : nullptr;
}

bool PrepareSurface(Ref<ISurface>& surface, IEngine* engine, int32_t width, int32_t height,
                    bool clear) {
  if (!surface) {
    if (!engine) return false;
    surface = engine->CreateSurface();
    if (!surface) return false;
    // Only a new surface is given an alpha channel; an existing one keeps its setting.
    surface->SetUseAlphaChannel(true);
  }
  if (surface->GetWidth() != width || surface->GetHeight() != height) {
    surface->SetSize(width, height);  // zeroed
  } else if (clear) {
    // Clears row by row through the scanlines, width pixels each.
    for (int32_t y = 0; y < height; ++y)
      std::memset(static_cast<void*>(surface->GetScanLine(y)), 0,
                  sizeof(TRGBQuad) * static_cast<size_t>(width));
  }
  // False when the surface did not end up at the requested size.
  return surface->GetWidth() == width && surface->GetHeight() == height;
}

bool RenderWidgetInto(IWidget* widget, Ref<ISurface>& surface, IEngine* engine) {
  if (!widget) return false;
  const TRect b = widget->GetBoundsRect();
  if (!PrepareSurface(surface, engine, b.Right - b.Left, b.Bottom - b.Top, true)) return false;
  // Offsets by the position minus the bounds origin, so the bounds' top-left lands at (0, 0); e.g.
  // left 30 with bounds.Left 20 draws at x 10.
  widget->Draw(surface.get(), static_cast<int32_t>(RoundHalfUp(widget->GetLeft() - b.Left)),
               static_cast<int32_t>(RoundHalfUp(widget->GetTop() - b.Top)));
  return true;
}

bool RenderWidgetKeepingSame(IWidget* widget, Ref<ISurface>& kept, Ref<ISurface>& scratch,
                             IEngine* engine) {
  if (!RenderWidgetInto(widget, scratch, engine)) return false;
  const int32_t w = scratch->GetWidth(), h = scratch->GetHeight();
  // The kept surface counts as the same only with equal size, equal alpha setting and byte-equal
  // scanlines; the loop stops at the first differing row.
  bool same = kept && kept->GetWidth() == w && kept->GetHeight() == h &&
              kept->GetUseAlphaChannel() == scratch->GetUseAlphaChannel();
  for (int32_t y = 0; same && y < h; ++y)
    same = std::memcmp(scratch->ReadScanLine(y), kept->ReadScanLine(y),
                       sizeof(TRGBQuad) * static_cast<size_t>(w)) == 0;
  // On a difference the two swap, so the old kept surface becomes the next scratch and is reused.
  if (!same) std::swap(scratch, kept);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TMoveFuncWidget

void TMoveFuncWidget::Initialize() {
  TBehaviourWidget::Initialize();
  SetTypeName(ClassTypeName<TMoveFuncWidget>());
  Functions = Create<TFunctionCollection>();
  Params = Create<TParamCollection>();
}

void TMoveFuncWidget::Update(int32_t dt) {
  TBehaviourWidget::Update(dt);
  // Nothing moves while the time is negative.
  if (GetCurrentTime() < 0) return;
  Params->SetValue("x", Variant(GetLeft()));
  Params->SetValue("y", Variant(GetTop()));
  Params->SetValue("delta", Variant(int32_t{dt}));
  Params->SetValue("time", Variant(int32_t{GetCurrentTime()}));
  TRandomGenerator* random = OwnerRandom(GetParent());
  // Both coordinates see the position before the step.
  const double x = Functions->ValueOf("x", Params.get(), random);
  const double y = Functions->ValueOf("y", Params.get(), random);
  if (std::isfinite(x)) SetLeft(x);
  if (std::isfinite(y)) SetTop(y);
  // Refreshed after the move so that "dead" sees the new position.
  Params->SetValue("x", Variant(GetLeft()));
  Params->SetValue("y", Variant(GetTop()));
  // Written on every step, so a value other than 0 also revives a widget that its time to live
  // ended in this step.
  const double dead = Functions->ValueOf("dead", Params.get(), random);
  if (std::isfinite(dead)) SetDead(dead == 0.0);
}

void TMoveFuncWidget::LoadFromStorage(IHierStorage* storage) {
  TBehaviourWidget::LoadFromStorage(storage);
  // Functions are read only from the first "functions" section.
  if (!storage || storage->GetSectionCount("functions") <= 0) return;
  Functions->LoadFromStorage(storage->GetSection("functions", 0).get());
}

void TMoveFuncWidget::SaveToStorage(IHierStorage* storage) {
  TBehaviourWidget::SaveToStorage(storage);
  if (!storage) return;
  Functions->SaveToStorage(storage->AddSection("functions").get());
}

// ---------------------------------------------------------------------------------------------
// TMoveWidget

void TMoveWidget::Initialize() {
  TSurfaceWidget::Initialize();
  SetTypeName(ClassTypeName<TMoveWidget>());
}

void TMoveWidget::SetParent(IWidgetOwner* owner) {
  TSurfaceWidget::SetParent(owner);
  SetTransparentLevel(StartLevel);
}

int64_t TMoveWidget::PathTime() const {
  // Without a positive time to live, both the time and the span are 1, so t / span is 1 and the
  // widget sits at the end.
  return GetTimeToLive() > 0 ? GetCurrentTime() : 1;
}

int64_t TMoveWidget::PathSpan() const {
  return GetTimeToLive() > 0 ? GetTimeToLive() : 1;
}

void TMoveWidget::Update(int32_t dt) {
  TSurfaceWidget::Update(dt);
  if (GetCurrentTime() < 0) return;
  // Past its time to live the widget dies without a last position update.
  if (GetTimeToLive() > 0 && GetCurrentTime() > GetTimeToLive()) {
    SetDead(true);
    return;
  }
  UpdatePosition();
  if (StartLevel != EndLevel) {
    // Integer interpolation, e.g. from 0 to 255 over 1000 ms, 400 ms gives 0 + 400 * 255 / 1000 =
    // 102.
    const int64_t level = StartLevel + PathTime() * (EndLevel - StartLevel) / PathSpan();
    SetTransparentLevel(static_cast<uint8_t>(level & 0xFF));
  }
  if (GetTimeToLive() <= 0) SetDead(true);
}

void TMoveWidget::UpdatePosition() {
  const double t = static_cast<double>(PathTime()), span = static_cast<double>(PathSpan());
  // The difference is taken in 64 bits so End - Start cannot overflow int32_t.
  SetLeft(StartPosX + t * (int64_t{EndPosX} - StartPosX) / span);
  SetTop(StartPosY + t * (int64_t{EndPosY} - StartPosY) / span);
}

void TMoveWidget::LoadFromStorage(IHierStorage* storage) {
  TSurfaceWidget::LoadFromStorage(storage);
  if (!storage) return;
  StartPosX = ReadInt(storage, "startposx", 0);
  StartPosY = ReadInt(storage, "startposy", 0);
  EndPosX = ReadInt(storage, "endposx", 0);
  EndPosY = ReadInt(storage, "endposy", 0);
  StartLevel = ReadLevel(storage, "start_trans_level");
  EndLevel = ReadLevel(storage, "end_trans_level");
  SetLeft(StartPosX);
  SetTop(StartPosY);
}

// ---------------------------------------------------------------------------------------------
// TCircularMotionWidget

void TCircularMotionWidget::Initialize() {
  TMoveWidget::Initialize();
  SetTypeName(ClassTypeName<TCircularMotionWidget>());
}

void TCircularMotionWidget::LoadFromStorage(IHierStorage* storage) {
  TMoveWidget::LoadFromStorage(storage);
  if (!storage) return;
  CenterX = ReadInt(storage, "centerx", 0);
  CenterY = ReadInt(storage, "centery", 0);
}

void TCircularMotionWidget::UpdatePosition() {
  constexpr double pi = std::numbers::pi;
  const double sx = double(StartPosX) - CenterX, sy = double(StartPosY) - CenterY;
  // The radius comes from the start point only; the end point contributes just its angle.
  const double r = std::sqrt(sx * sx + sy * sy);
  double a0 = std::atan2(sy, sx);
  double a1 = std::atan2(double(EndPosY) - CenterY, double(EndPosX) - CenterX);
  // When the angles lie on opposite sides of the x axis, one is moved by 2 pi: a0 170 degrees and
  // a1 -170 degrees make a1 190, a 20-degree sweep through 180 rather than 340 degrees the other
  // way.
  if ((a0 > 0 && a1 < 0) || (a0 < 0 && a1 > 0)) {
    if (a0 > pi / 2) a1 += 2 * pi;
    if (a0 < -pi / 2) a0 += 2 * pi;
  }
  // The angle moves linearly by PathTime over PathSpan, and the point is then placed on the circle
  // about the centre.
  const double a = a0 + (a1 - a0) * static_cast<double>(PathTime()) / PathSpan();
  SetLeft(CenterX + r * std::cos(a));
  SetTop(CenterY + r * std::sin(a));
}

}  // namespace vc
