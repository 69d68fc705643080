/*
 * Runs the level map. The "level" property enables the items before the current level and location
 * and puts the flag on the current level; "animate_level" plays one unlock, either a flag flight
 * to the next level item or, at a location's last level, a particle burst over the new location.
 * During a flight Update makes the flag follow a live child named move_flag, then snaps it to the
 * recorded end. The burst is a three-stage timer on the control's current time; its last stage
 * after the final map level tells the parent, and the map screen closes on that event.
 */
#include "screens/MapScreen.h"

#include <algorithm>
#include <exception>

#include "engine/ErrorReport.h"
#include "foundation/Params.h"
#include "widgets/ButtonNames.h"

namespace vc {

namespace {

// The default covers both a null collection and a missing param.
int32_t IntParam(IParamCollection* params, const char* name, int32_t def) {
  Ref<IParam> param = params ? params->Find(name) : nullptr;
  return param ? param->GetValue().AsIntDef(def) : def;
}

}  // namespace

const TPropertyTable& TVellichordMapControl::ClassProperties() {
  using W = TVellichordMapControl;
  // Built once and chained to the base control's table; each setter runs its handler at once, and
  // neither property has a getter.
  static const TPropertyTable table(
      TControlWidget::ClassProperties(),
      {
          TProperty<W>{"level", nullptr, [](W& w, const Variant& v) { w.SetLevel(v.AsInt()); }},
          {"animate_level", nullptr, [](W& w, const Variant& v) { w.AnimateLevel(v.AsInt()); }},
      });
  return table;
}

Ref<IWidget> TVellichordMapControl::Child(const std::string& name) const {
  Ref<IWidgetCollection> children = const_cast<TVellichordMapControl*>(this)->GetChildren();
  return children ? children->Find(name) : nullptr;
}

Ref<IWidget> TVellichordMapControl::FindLevelItem(int32_t n) const {
  return Child("level" + std::to_string(n));
}

Ref<IWidget> TVellichordMapControl::FindLocationItem(int32_t n) const {
  return Child("location" + std::to_string(n));
}

void TVellichordMapControl::SetParent(IWidgetOwner* owner) {
  TControlWidget::SetParent(owner);
  // Cached here and dropped in ReleaseLinks; SetStage(0) clears any burst.
  Particles = Child("ParticleSystemLocation");
  Flag = Child(kButtonFlag);
  SetStage(0);
}

void TVellichordMapControl::ReleaseLinks() {
  Particles = nullptr;
  Flag = nullptr;
  TControlWidget::ReleaseLinks();
}

double TVellichordMapControl::FlagLeft(IWidget& item) const {
  return item.GetLeft() - 2.0;
}

double TVellichordMapControl::FlagTop(IWidget& item) const {
  // Needs Flag set. The flag's bottom lands 10 below the item's top: an item at top 100 with a
  // 40-high flag gives 70.
  return item.GetTop() - Flag->GetHeight() + 10.0;
}

void TVellichordMapControl::Update(int32_t dt) {
  TControlWidget::Update(dt);
  // The flag has no picture of its own in the move: it follows the move widget.
  if (Ref<IWidget> move = Child("move_flag"); move && Flag && !move->IsDead()) {
    Flag->SetLeft(move->GetLeft());
    Flag->SetTop(move->GetTop());
  } else if (FlagMoving && Flag) {
    FlagMoving = false;
    Flag->SetLeft(FlagEndLeft);
    Flag->SetTop(FlagEndTop);
  }
  // A stage ends when its time passes its duration; stage 3 leads to 4, which SetStage turns into
  // 0.
  if (Stage > 0 && GetCurrentTime() > StageDuration) SetStage(Stage + 1);
  if (Stage == 1 && Particles && StageDuration > 0) {
    // Clamped so the count never goes negative: it falls linearly from kBurstEmission at time 0 to
    // 0 at the end, half of it at half the burst.
    const int64_t time = std::min<int64_t>(GetCurrentTime(), StageDuration);
    Particles->SetProperty(
        "emission_count", Variant(int32_t(kBurstEmission - time * kBurstEmission / StageDuration)));
  }
}

void TVellichordMapControl::SetLevel(int32_t level) {
  Ref<IWidgetCollection> children = GetChildren();
  // Cancels a flight in progress, and clearing FlagMoving keeps the next Update from snapping the
  // flag to a stale end.
  if (Ref<IWidget> move = Child("move_flag")) {
    move->SetDead(true);
    if (children) children->RemoveDead();
  }
  FlagMoving = false;
  if (Flag) Flag->SetVisible(false);
  for (int32_t i = 1; i <= kMapLevels; ++i) {
    Ref<IWidget> item = FindLevelItem(i);
    if (!item) continue;
    // The flag stays hidden when the given level has no item.
    item->SetEnabled(i < level);
    if (i == level && Flag) {
      Flag->SetVisible(true);
      Flag->SetLeft(FlagLeft(*item));
      Flag->SetTop(FlagTop(*item));
    }
  }
  // Levels 1 .. kLevelsPerLocation give location 1, the next kLevelsPerLocation location 2; only
  // earlier locations are enabled, all are shown.
  const int32_t location = (level - 1) / kLevelsPerLocation + 1;
  for (int32_t j = 1; j <= kMapLocations; ++j) {
    if (Ref<IWidget> item = FindLocationItem(j)) {
      item->SetEnabled(j < location);
      item->SetVisible(true);
    }
  }
}

Ref<IWidget> TVellichordMapControl::FadeIn(const std::string& name, const Ref<IWidget>& item) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("name", Variant(name));
  params->SetValue("timetolive", Variant(std::to_string(kFadeTime)));
  params->SetValue("start_trans_level", Variant("0"));
  params->SetValue("end_trans_level", Variant("255"));
  params->SetValue("makeinvisible", Variant("no"));
  // Fades from transparent (0) to opaque (255) over kFadeTime; nothing is added when the factory
  // or the child list fails.
  Ref<IWidget> fade = CreateWidgetFromFactory("transparent_widget", params.get());
  Ref<IWidgetCollection> children = GetChildren();
  if (!fade || !children) return nullptr;
  fade->SetParent(this);
  children->AddWidget(fade);
  Ref<IWidgetCollection> parts = item ? item->GetChildren() : nullptr;
  if (Ref<IWidget> picture = parts ? parts->Find("image_normal") : nullptr)
    fade->SetProperty("widget", Variant(Ref<IUnknown>(picture)));
  return fade;
}

void TVellichordMapControl::AnimateLevel(int32_t n) {
  // AutoClose is read only when stage 3 begins, so it matters only for an animation that starts
  // the burst.
  AutoClose = n == kMapLevels;
  Ref<IWidget> item = FindLevelItem(n);
  if (item) FadeIn("appearing_level_item" + std::to_string(n), item);
  // The last level of a location unlocks the location itself, and no flag flight follows.
  if (n % kLevelsPerLocation == 0) {
    const int32_t location = (n - 1) / kLevelsPerLocation + 1;
    Ref<IWidget> place = FindLocationItem(location);
    if (place) place->SetVisible(true);
    SetStage(1);
    if (Particles && place) {
      Particles->SetLeft(place->GetLeft());
      Particles->SetTop(place->GetTop());
      Ref<IWidgetCollection> parts = place->GetChildren();
      if (Ref<IWidget> picture = parts ? parts->Find("image_normal") : nullptr)
        Particles->SetProperty("widget", Variant(Ref<IUnknown>(picture)));
    }
    if (place) FadeIn("appearing_loc_item" + std::to_string(location), place);
    PlaySound("sound_location");
    return;
  }
  Ref<IWidget> next = FindLevelItem(n + 1);
  if (!next || !item || !Flag) return;
  Ref<TParamCollection> params = Create<TParamCollection>();
  // Coordinates are truncated to integers for the factory.
  params->SetValue("x1", Variant(std::to_string(int32_t(FlagLeft(*item)))));
  params->SetValue("y1", Variant(std::to_string(int32_t(FlagTop(*item)))));
  params->SetValue("x2", Variant(std::to_string(int32_t(FlagLeft(*next)))));
  params->SetValue("y2", Variant(std::to_string(int32_t(FlagTop(*next)))));
  params->SetValue("timetolive", Variant(std::to_string(kFlagMoveTime)));
  Ref<IWidget> move = CreateWidgetFromFactory("move_widget", params.get());
  Ref<IWidgetCollection> children = GetChildren();
  if (!move || !children) return;
  move->SetParent(this);
  children->AddWidget(move);
  // The flag starts at the flight's start so it does not jump before the move takes over.
  Flag->SetLeft(FlagLeft(*item));
  Flag->SetTop(FlagTop(*item));
  FlagMoving = true;
  FlagEndLeft = FlagLeft(*next);
  FlagEndTop = FlagTop(*next);
  PlaySound("sound_level");
}

void TVellichordMapControl::SetStage(int32_t stage) {
  Stage = stage;
  SetCurrentTime(0);
  switch (stage) {
    case 1:
      StageDuration = kBurstTime;
      if (Flag) Flag->SetVisible(false);
      if (Particles) {
        Particles->SetVisible(true);
        Particles->SetPaused(false);
      }
      break;
    case 2:
      StageDuration = kSettleTime;
      if (Particles) Particles->SetProperty("emission_count", Variant(0));
      break;
    case 3:
      StageDuration = kSettleTime;
      if (Flag) Flag->SetVisible(true);
      if (Particles) {
        Particles->SetVisible(false);
        Particles->SetPaused(true);
      }
      // ecMapAnimationDone makes the map screen close when it reaches it.
      if (AutoClose) {
        IWidgetOwner* owner = GetParent();
        if (IEventHandler* handler = owner ? owner->GetEventHandler() : nullptr)
          handler->HandleEvent(this, ecMapAnimationDone, 0);
      }
      break;
    default:
      // Any other stage, including the 4 after stage 3, stops the timer, since Update advances
      // only while Stage > 0.
      Stage = 0;
  }
}

void TVellichordMapGameScreen::OnShow(IParamCollection* params) {
  // Without params the map keeps what it showed before.
  if (!params) return;
  try {
    Ref<IWidget> map = FindWidget("map");
    if (!map) return;
    // Set before animate_level, since SetLevel cancels any flight and hides the flag; a missing
    // level gives 0, which enables no level item.
    map->SetProperty("level", Variant(IntParam(params, "level", 0)));
    if (Ref<IParam> animate = params->Find("animate_level"))
      map->SetProperty("animate_level", animate->GetValue());
  } catch (const std::exception& e) {
    // Errors are reported and swallowed, so the screen still shows.
    ReportSwallowed(GetEngine(), "showing of screen " + GetName(), e);
  }
}

void TVellichordMapGameScreen::OnHandleEvent(IWidget* sender, int32_t code, int32_t) {
  IGameScreenOwner* game = GetOwner();
  // Either event closes the screen with the sender's name as Button in the result.
  if (!sender || !game || (code != ecButtonClick && code != ecMapAnimationDone)) return;
  Ref<TParamCollection> result = Create<TParamCollection>();
  result->SetValue("Button", Variant(sender->GetName()));
  game->CloseGameScreen(this, result.get());
}

}  // namespace vc
