/*
 * Runs timed scenario widgets: each Update lets the base advance the current time and then acts on
 * it, treating a time of zero or less as not started. The fade keeps a target, stores the target's
 * transparency when it is assigned, writes an interpolated level each step and restores the stored
 * level when it finishes. The move scenario adds a position to both the step and the finish. The
 * test scenario fires once the time turns positive.
 */
#include "controls/Scenarios.h"

#include <algorithm>
#include <exception>

#include "foundation/Params.h"

namespace vc {

// The first argument is ignored. Returns true at the first name in the ';'-list that finds a live
// child, and false for a null group or for a group without a children collection.
bool AnyWidgetRunning(IWidget*, IWidget* group, const std::string& names) {
  if (!group) return false;
  Ref<IWidgetCollection> children = group->GetChildren();
  if (!children) return false;
  TOneArrayOfString pieces;
  SplitList(names, pieces, ';');
  for (const std::string& name : pieces) {
    Ref<IWidget> child = children->Find(name);
    if (child && !child->IsDead()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TScenario

void TScenario::LoadFromStorage(IHierStorage* storage) {
  TAbstractWidget::LoadFromStorage(storage);
  if (!storage) return;
  Z = ReadInt(storage, "z", 0);
}

void TScenario::SaveToStorage(IHierStorage* storage) {
  TAbstractWidget::SaveToStorage(storage);
  if (!storage) return;
  storage->WriteValue("z", Variant(std::to_string(Z)));
}

// ---------------------------------------------------------------------------------------------
// TTestScenario

void TTestScenario::Initialize() {
  TScenario::Initialize();
  SetTypeName(ClassTypeName<TTestScenario>());
}

void TTestScenario::Update(int32_t dt) {
  TScenario::Update(dt);
  // After firing, the time is reset to 0, so later steps return here until the time turns positive
  // again.
  if (GetCurrentTime() <= 0) return;
  SetPaused(true);
  SetCurrentTime(0);
  IWidgetOwner* parent = GetParent();
  IEngine* engine = parent ? parent->GetEngine() : nullptr;
  IWindow* window = parent ? parent->GetWindow() : nullptr;
  auto* windowOwner = dynamic_cast<IWidgetOwner*>(window);
  if (!engine || !windowOwner) return;
  Ref<IWidgetCollection> widgets = window->GetWidgets();
  for (int i = 0; i < 100; ++i) {
    // Counter is only ever incremented, so the names continue from butterfly101 on a second
    // firing.
    ++Counter;
    const int32_t x = engine->Random(640);
    const int32_t y = engine->Random(480);
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("name", Variant("butterfly" + std::to_string(Counter)));
    params->SetValue("left", Variant(std::to_string(x)));
    params->SetValue("top", Variant(std::to_string(y)));
    Ref<IWidget> widget = parent->CreateWidgetFromFactory("Butterfly", params.get());
    if (!widget) continue;
    widget->SetParent(windowOwner);
    if (widgets) widgets->AddWidget(widget);
  }
}

// ---------------------------------------------------------------------------------------------
// TTransparentScenario

void TTransparentScenario::Initialize() {
  TScenario::Initialize();
  SetTypeName(ClassTypeName<TTransparentScenario>());
  SetTimeToLive(0);
}

const TPropertyTable& TTransparentScenario::ClassProperties() {
  using W = TTransparentScenario;
  static const TPropertyTable table(
      TScenario::ClassProperties(),
      {
          TProperty<W>{"widget", [](W& w) { return Variant(Ref<IUnknown>(w.Target)); },
                       [](W& w, const Variant& v) {
                         Ref<IWidget> target;
                         if (v.VarType() == varUnknown)
                           target = QueryInterface<IWidget>(v.AsInterface());
                         w.SetTarget(target);
                       }},
      });
  return table;
}

int64_t TTransparentScenario::LevelAtTime() const {
  // Interpolates in 64 bits with division truncating toward zero: start 0, end 255, time to live
  // 1000 and time 500 give 127500 / 1000 = 127. Callers keep the time to live nonzero.
  return StartLevel + int64_t{GetCurrentTime()} * (EndLevel - StartLevel) / GetTimeToLive();
}

void TTransparentScenario::SetTarget(const Ref<IWidget>& target) {
  // The old target only has its links released; unlike in Finish, it does not get its saved level
  // back.
  if (Ref<IWidget> old = std::exchange(Target, nullptr)) old->ReleaseLinks();
  Target = target;
  if (!Target) return;
  // During a start delay the interpolation leaves the start-end range: with the LevelAtTime
  // example, time -200 gives -51, hence the clamp.
  SavedLevel = Target->GetTransparentLevel();
  // Without a time to live there is no level to compute yet.
  if (GetTimeToLive() != 0)
    Target->SetTransparentLevel(static_cast<uint8_t>(std::clamp<int64_t>(LevelAtTime(), 0, 255)));
}

void TTransparentScenario::Update(int32_t dt) {
  TScenario::Update(dt);
  const int32_t time = GetCurrentTime();
  // The exclusive bounds also keep the divisor positive. At exactly the time to live nothing
  // happens until a later step.
  if (time > 0 && time < GetTimeToLive() && Target)
    Target->SetTransparentLevel(static_cast<uint8_t>(LevelAtTime() & 0xFF));
  if (time > GetTimeToLive()) {
    Finish();
    SetDead(true);
  }
}

void TTransparentScenario::Finish() {
  // Taking the target out first makes any second call do nothing.
  Ref<IWidget> target = std::exchange(Target, nullptr);
  if (!target) return;
  target->SetTransparentLevel(SavedLevel);
  if (MakeInvisible) target->SetVisible(false);
}

void TTransparentScenario::ReleaseLinks() {
  // Finishing first restores the target even when the scenario is removed before its time.
  Finish();
  TScenario::ReleaseLinks();
}

void TTransparentScenario::LoadFromStorage(IHierStorage* storage) {
  TScenario::LoadFromStorage(storage);
  if (!storage) return;
  StartLevel = ReadLevel(storage, "start_trans_level");
  EndLevel = ReadLevel(storage, "end_trans_level");
  MakeInvisible = ReadYes(storage, "makeinvisible");
}

// ---------------------------------------------------------------------------------------------
// TMoveScenario

void TMoveScenario::Initialize() {
  TTransparentScenario::Initialize();
  SetTypeName(ClassTypeName<TMoveScenario>());
}

void TMoveScenario::Update(int32_t dt) {
  TTransparentScenario::Update(dt);
  // The base step may already have finished and dropped the target.
  if (GetCurrentTime() > 0 && GetCurrentTime() < GetTimeToLive()) UpdatePosition();
}

void TMoveScenario::UpdatePosition() {
  if (!Target) return;
  const double t = GetCurrentTime(), span = GetTimeToLive();
  // The difference is widened to 64 bits before the multiply. For example, start 0, end 100 and
  // time 250 of 1000 give 25.
  Target->SetLeft(StartPosX + t * (int64_t{EndPosX} - StartPosX) / span);
  Target->SetTop(StartPosY + t * (int64_t{EndPosY} - StartPosY) / span);
}

void TMoveScenario::Finish() {
  if (Target) {
    // This must come before the base Finish, which clears Target.
    Target->SetLeft(EndPosX);
    Target->SetTop(EndPosY);
  }
  TTransparentScenario::Finish();
}

void TMoveScenario::LoadFromStorage(IHierStorage* storage) {
  TTransparentScenario::LoadFromStorage(storage);
  if (!storage) return;
  StartPosX = ReadInt(storage, "startposx", 0);
  StartPosY = ReadInt(storage, "startposy", 0);
  EndPosX = ReadInt(storage, "endposx", 0);
  EndPosY = ReadInt(storage, "endposy", 0);
}

}  // namespace vc
