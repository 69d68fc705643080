// The level map: 60 level items on 12 locations, a flag on the current level, and the animation
// that shows a completed level (and a finished location) appearing. The control serves the main
// menu ("map") and the map screen that opens after each completed level.
#pragma once

#include <cstdint>
#include <string>

#include "controls/ControlWidget.h"
#include "widgets/GameScreen.h"

namespace vc {

constexpr int32_t kMapLevels = 60;
constexpr int32_t kMapLocations = 12;
constexpr int32_t kLevelsPerLocation = 5;
// Posted by the map to its screen when the animation after the last level has ended.
constexpr int32_t ecMapAnimationDone = 32778;

class TVellichordMapControl : public TControlWidget {
 public:
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void Update(int32_t dt) override;

  void SetLevel(int32_t level);
  void AnimateLevel(int32_t level);
  void SetStage(int32_t stage);

  Ref<IWidget> FindLevelItem(int32_t n) const;
  Ref<IWidget> FindLocationItem(int32_t n) const;
  int32_t GetStage() const { return Stage; }

  // Stage lengths of the location animation, ms.
  static constexpr int32_t kBurstTime = 2000;
  static constexpr int32_t kSettleTime = 400;
  static constexpr int32_t kFadeTime = 2000;
  static constexpr int32_t kFlagMoveTime = 1500;
  static constexpr int32_t kBurstEmission = 80;

 private:
  Ref<IWidget> Child(const std::string& name) const;
  Ref<IWidget> FadeIn(const std::string& name, const Ref<IWidget>& item);
  double FlagLeft(IWidget& item) const;
  double FlagTop(IWidget& item) const;

  int32_t StageDuration = 0;
  Ref<IWidget> Particles;
  Ref<IWidget> Flag;
  int32_t Stage = 0;
  bool AutoClose = false;
  // Where the flag comes to rest after its move: the move widget dies just short of it.
  bool FlagMoving = false;
  double FlagEndLeft = 0, FlagEndTop = 0;
};

// "GS_Map": shown with "level" and "animate_level"; any button, or the end of the animation
// after the last level, closes it with "Button".
class TVellichordMapGameScreen : public TGameScreen {
 protected:
  void OnShow(IParamCollection* params) override;
  void OnHandleEvent(IWidget* sender, int32_t code, int32_t param) override;
};

}  // namespace vc
