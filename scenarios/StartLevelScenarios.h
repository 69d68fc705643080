// The opening of a level: on the open-outer-ring levels the outer ring's links are drawn in one
// after another, then the web is cached into one picture and every ball flies in from the
// centre, outer ring first.
#pragma once

#include <string>

#include "controls/MotionWidgets.h"
#include "foundation/GeneralClasses.h"
#include "scenarios/FallScenarios.h"
#include "scenarios/GameScenario.h"

namespace vc {

// Event posted to the screen when a level begins: the screen changes its music.
constexpr int32_t kEventLevelBegins = 32780;
// ms from one ring's first ball to the next ring's; one outer link's drawing.
constexpr int32_t kRingFallSpan = 400;
constexpr int32_t kOuterLinkSpan = 400;
constexpr double kStartFlightMsPerPixel = 5.0;

// The levels whose outer ring is drawn in first.
bool IsOpenOuterRingLevel(int32_t level);

// "scenario_start_level": stage 1 the outer links (on their levels), stage 2 the falls, then
// dead.
class TScenarioStartLevel : public TVellichordScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;
  void EndScenario() override;

  void SetStage(int32_t n);
  void CacheBackground();
  void StartBallFall(int32_t ring, int32_t angle, int32_t delay);
  // The delay of the ball at (ring, angle): one ball every 400 / angles ms, outer ring first.
  static int32_t FallDelay(int32_t ring, int32_t angle, int32_t levels, int32_t angles);

  int32_t Stage = 0;
};
VC_TYPE_NAME(TScenarioStartLevel, "scenario_start_level");

// "scenario_start_level_ball_fall": the ball of "hole1" flies in from the centre hole after
// "delay" ms.
class TScenarioStartLevelBallFall : public TBallFallScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;

 protected:
  const std::string& TargetName() const override { return Hole1; }
};
VC_TYPE_NAME(TScenarioStartLevelBallFall, "scenario_start_level_ball_fall");

// "scenario_StartLevelShowExternalLinks": one link child per outer-ring link, each 400 ms after
// the one before.
class TScenarioStartLevelShowExternalLinks : public TVellichordScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;
  void EndScenario() override;
};
VC_TYPE_NAME(TScenarioStartLevelShowExternalLinks, "scenario_StartLevelShowExternalLinks");

// "scenario_StartLevelShowExternalLink": uncovers one link picture of "web_declaration" as a
// point moves along the arc from the start to the end point; the widget itself stays where it
// was loaded, and the spark emitter follows the point.
class TScenarioStartLevelShowExternalLink : public TCircularMotionWidget {
 public:
  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  void UpdatePosition() override;
  void Draw(ISurface* surface, int32_t x, int32_t y) override;

  // The point on the arc at that fraction of the way, before rounding.
  static void ArcPoint(double sx, double sy, double ex, double ey, double cx, double cy,
                       double fraction, double& px, double& py);

  Ref<ISurface> LinkPicture;
  std::string WebLinkName;
  TRect ClipRect{0, 0, 0, 0};
  bool Vertical = false;
  bool Forward = false;

 private:
  Ref<IWidget> FindLinkPicture();
};
VC_TYPE_NAME(TScenarioStartLevelShowExternalLink, "scenario_StartLevelShowExternalLink");

}  // namespace vc
