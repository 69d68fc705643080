// The level timer of timed levels ("VellichordChameleonControl"): a chameleon whose tongue
// shrinks with the time left, a frame animation of it over the last seconds, a spoken warning
// and a blink at each of the last three whole minutes, and an eye that blinks now and then. It
// only shows time; the board sets the level time and the time left, the level-end scenario
// drains it in bonus mode.
#pragma once

#include <cstdint>
#include <string>

#include "controls/ControlWidget.h"
#include "foundation/GeneralClasses.h"

namespace vc {

enum TChameleonState : uint8_t { cs_Tongue = 0, cs_Animation = 1 };

class TVellichordChameleonControl : public TControlWidget {
 public:
  static constexpr int32_t kDefaultStartAnimationTime = 30000;
  // The warnings start below this much time left.
  static constexpr int32_t kWarningTime = 180000;
  // Length of "sound_attention": asked for on every change of the time left, it starts again
  // only once the last copy has played out.
  static constexpr int32_t kAttentionSoundTime = 500;

  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;

  void SetCurrentTime(int32_t t);
  void SetChameleonState(TChameleonState state);
  // The named child shown and running, or hidden and paused; false when there is none.
  bool ShowChild(const std::string& name, bool show);
  void BlinkEye(bool play);
  void PlayTimeWarning();

  bool BonusMode = false;
  TChameleonState State = cs_Tongue;
  int32_t LevelTime = 0;
  int32_t CurrentTime = 0;
  int32_t StartAnimationTime = kDefaultStartAnimationTime;
  int32_t TongueFullWidth = 0;
  int32_t BlinkTimeout = 0;
  int32_t BlinkTimer = 0;
  // Time since "sound_attention" was last started; at or past its length when none plays.
  int32_t AttentionTimer = kAttentionSoundTime;
  // The tongue's width as last set.
  int32_t TongueWidth = 0;

 private:
  Ref<IWidget> Child(const std::string& name);
  // Shown, running and started once from its first frame.
  void ReplayOnce(const std::string& name);
  void UpdateTongue();
  void UpdateFrame();
};
VC_TYPE_NAME(TVellichordChameleonControl, "VellichordChameleonControl");

}  // namespace vc
