/*
 * Runs the level timer widget. The board writes the time left through the "ChameleonCurrentTime"
 * property; SetCurrentTime plays the minute warnings, switches between the tongue pictures and the
 * frame animation at StartAnimationTime, and redraws whichever is showing. Update advances the
 * attention-sound timer each tick and, outside bonus mode, blinks the eye after a random wait.
 * LoadFromStorage reads the animation threshold and measures the tongue's full width, which
 * UpdateTongue scales down. State, the blink timers and AttentionTimer are shared by these paths.
 */
#include "screens/ChameleonControl.h"

#include <algorithm>
#include <exception>

#include "engine/Engine.h"
#include "engine/ErrorReport.h"
#include "widgets/WidgetClasses.h"

namespace vc {

void TVellichordChameleonControl::Initialize() {
  TControlWidget::Initialize();
  SetTypeName(ClassTypeName<TVellichordChameleonControl>());
}

// The table extends the parent's; only the time-left setter goes through SetCurrentTime, the
// others just store the value.
const TPropertyTable& TVellichordChameleonControl::ClassProperties() {
  using W = TVellichordChameleonControl;
  // A bad value changes nothing and reaches no caller: the table catches the conversion and
  // reports the write that did not take, so the timer never stops a level.
  static const TPropertyTable table(
      TControlWidget::ClassProperties(),
      {
          TProperty<W>{"ChameleonLevelTime", [](W& w) { return Variant(w.LevelTime); },
                       [](W& w, const Variant& v) { w.LevelTime = v.AsInt(); }},
          {"ChameleonCurrentTime", [](W& w) { return Variant(w.CurrentTime); },
           [](W& w, const Variant& v) { w.SetCurrentTime(v.AsInt()); }},
          {"ChameleonStartAnimationTime", [](W& w) { return Variant(w.StartAnimationTime); },
           [](W& w, const Variant& v) { w.StartAnimationTime = v.AsInt(); }},
          {"ChameleonBonusMode", [](W& w) { return Variant(w.BonusMode); },
           [](W& w, const Variant& v) { w.BonusMode = v.AsBool(); }},
      });
  return table;
}

void TVellichordChameleonControl::LoadFromStorage(IHierStorage* storage) {
  TControlWidget::LoadFromStorage(storage);
  if (!storage) return;
  BonusMode = ReadYes(storage, "ChameleonBonusMode");
  int32_t start = kDefaultStartAnimationTime;
  std::string scratch;
  const std::string_view text = storage->ReadValueView("ChameleonStartAnimationTime", {}, scratch);
  // Missing or non-integer text leaves the default of 30000 ms.
  if (!TryParseInt32(text, start)) start = kDefaultStartAnimationTime;
  StartAnimationTime = start;
  Ref<IWidget> tongue = Child("image_tongue");
  // Measured once at load; with no tongue child the width stays 0 and every scaled width is 0.
  TongueFullWidth = tongue ? tongue->GetWidth() : 0;
  TongueWidth = TongueFullWidth;
}

void TVellichordChameleonControl::Update(int32_t dt) {
  // Holds a reference to this widget for the whole call.
  Ref<IWidget> self(this);
  TControlWidget::Update(dt);
  // Capped at the sound's length, so the sum cannot overflow and any value at the cap means the
  // sound has played out.
  AttentionTimer = std::min<int64_t>(int64_t{AttentionTimer} + dt, kAttentionSoundTime);
  if (BonusMode) return;
  // Capped at INT32_MAX so a long run without a blink cannot wrap the timer.
  BlinkTimer = std::min<int64_t>(int64_t{BlinkTimer} + dt, INT32_MAX);
  if (BlinkTimer > BlinkTimeout) BlinkEye(true);
}

Ref<IWidget> TVellichordChameleonControl::Child(const std::string& name) {
  Ref<IWidgetCollection> children = GetChildren();
  return children ? children->Find(name) : nullptr;
}

bool TVellichordChameleonControl::ShowChild(const std::string& name, bool show) {
  return ShowChildWidget(name, show);
}

void TVellichordChameleonControl::ReplayOnce(const std::string& name) {
  Ref<IWidget> child = Child(name);
  if (!child) return;
  child->SetVisible(true);
  child->SetPaused(false);
  child->SetProperty("loop", Variant(true));
  // Loop is on only across this zero-time update and off afterwards, so the animation plays a
  // single pass.
  child->Update(0);
  child->SetProperty("loop", Variant(false));
}

void TVellichordChameleonControl::BlinkEye(bool play) {
  BlinkTimer = 0;
  IEngine* engine = GetEngine();
  // A wait of 1000 ms plus a random part; without an engine it is exactly 1000 ms.
  BlinkTimeout = (engine ? engine->Random(5000) : 0) + 1000;
  if (play) ReplayOnce("animation_chameleon_eye");
}

void TVellichordChameleonControl::PlayTimeWarning() {
  // The sound index is the whole minutes left: 150000 ms gives "sound_time2".
  PlaySound("sound_time" + std::to_string(CurrentTime / 60000));
  ReplayOnce("blink_chameleon");
}

void TVellichordChameleonControl::SetChameleonState(TChameleonState state) {
  State = state;
  // All four children are hidden first, so only the new state's set is visible afterwards.
  for (const char* name :
       {"image_tongue", "image_tip_tongue", "image_chameleon", "animation_chameleon"})
    ShowChild(name, false);
  if (state == cs_Tongue) {
    for (const char* name : {"image_tongue", "image_tip_tongue", "image_chameleon"})
      ShowChild(name, true);
    // Resets the blink wait without blinking, so the eye does not blink the moment the tongue
    // returns.
    BlinkEye(false);
  } else {
    ShowChild("animation_chameleon", true);
  }
}

void TVellichordChameleonControl::SetCurrentTime(int32_t t) {
  Ref<IWidget> self(this);
  // Uses the old CurrentTime, so it must run before the assignment: going from 120500 to 119900
  // drops the whole minutes from 2 to 1 and plays "sound_time1"; ticks within one minute play
  // nothing.
  if (!BonusMode && t < kWarningTime && t / 60000 < CurrentTime / 60000) PlayTimeWarning();
  CurrentTime = std::max(t, 0);
  // Crossing StartAnimationTime in either direction switches the pictures; staying on one side
  // keeps the state.
  if (CurrentTime < StartAnimationTime && State == cs_Tongue)
    SetChameleonState(cs_Animation);
  else if (CurrentTime >= StartAnimationTime && State == cs_Animation)
    SetChameleonState(cs_Tongue);
  if (State == cs_Tongue)
    UpdateTongue();
  else
    UpdateFrame();
}

void TVellichordChameleonControl::UpdateTongue() {
  // A level no longer than the animation has no tongue time to share out: the last width stays.
  const int64_t span = int64_t{LevelTime} - StartAnimationTime;
  if (span <= 0) return;
  // Products are in 64 bits: full width 200, level 120000, threshold 30000, time left 75000 give
  // 200 * 45000 / 90000 = 100.
  const int64_t width =
      int64_t{TongueFullWidth} * (int64_t{CurrentTime} - StartAnimationTime) / span;
  // Time left above the level time or below the threshold would give a width outside 0..full,
  // hence the clamp.
  TongueWidth = int32_t(std::clamp<int64_t>(width, 0, TongueFullWidth));
  Ref<IWidget> tongue = Child("image_tongue");
  if (!tongue) return;
  tongue->SetProperty("width", Variant(TongueWidth));
  // The tip is moved to the tongue's right end.
  if (Ref<IWidget> tip = Child("image_tip_tongue")) tip->SetLeft(tongue->GetLeft() + TongueWidth);
}

void TVellichordChameleonControl::UpdateFrame() {
  // UpdateFrame runs only in the animation state, so the attention sound is asked for at each
  // change of time there and restarts only after 500 ms.
  if (!BonusMode && AttentionTimer >= kAttentionSoundTime) {
    AttentionTimer = 0;
    PlaySound("sound_attention");
  }
  Ref<IWidget> animation = Child("animation_chameleon");
  // A threshold of zero or less would divide by zero below.
  if (!animation || StartAnimationTime <= 0) return;
  try {
    const int64_t n = animation->GetProperty("framescount").AsInt();
    if (n <= 0) return;
    // Frames advance as time runs out: with 10 frames and a 30000 ms threshold, 30000 left gives
    // -1 (clamped to 0), 15000 gives 4, 0 gives 9.
    const int64_t frame = (n - 1) - (n * CurrentTime) / StartAnimationTime;
    animation->SetProperty("currentframe", Variant(int32_t(std::clamp<int64_t>(frame, 0, n - 1))));
  } catch (const std::exception& e) {
    ReportSwallowed(GetEngine(), "animation of widget " + GetName(), e);
  }
}

}  // namespace vc
