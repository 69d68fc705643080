// How a level ends: the won level's sequence (caption, time bonus, the balls leaving, the web
// fading, the level's part of the picture drawn in) and the lost level's (a message saying why,
// the balls dropping, a pause). Both run in stages, each stage lasting until its tracked
// children are done and its start delay has run out.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GeneralClasses.h"
#include "scenarios/GameScenario.h"

namespace vc {

// Length of the time-bonus count; the full figure shows for its last part.
constexpr int32_t kBonusCountTime = 2000;
constexpr int32_t kBonusFullShow = 400;
// A ball of the drop falls this far while it fades out.
constexpr double kDropDistance = 150;

// How the balls leave the board: where a ball at (x1, y1) of its hole goes, how long it flies,
// and after how many ms it starts.
struct TBallTrip {
  double X2 = 0, Y2 = 0;
  int32_t Lifetime = 0;
  double Delay = 0;
};
// Level complete: 0 drop, 1 burst away from (300, 300), 2 gather at (300, 300).
TBallTrip CompleteTrip(int32_t pattern, int32_t ring, int32_t angle, int32_t levels, int32_t angles,
                       IWidget* hole, double x1, double y1, double ox, double oy);
// Level failed: 0 drop from the middle spokes outward, 1 drop ring by ring.
int32_t FailedDropDelay(int32_t pattern, int32_t ring, int32_t angle, int32_t levels,
                        int32_t angles);
// Points for the time left: 10 for every whole second of the time left (below 0 counts as 0)
// plus the level time beyond the limit.
int32_t TimeBonusPoints(int64_t timeLeft, int64_t levelSeconds, int64_t timeLimit);

// "scenario_level_complete": stages 1 to 7, dead in stage 8. "fast_complete" runs the remaining
// stages one per update.
class TScenarioLevelComplete : public TVellichordScenario {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  void ReleaseLinks() override;
  void Update(int32_t dt) override;
  void BeginScenario() override;
  void EndScenario() override { SetStage(Stage + 1); }

  void SetStage(int32_t n);
  void DropBalls(int32_t pattern);

  int32_t Stage = 0;
  int32_t TimeBonus = 0;
  int32_t CountTime = kBonusCountTime;
  Ref<IWidget> FlyoutScore, Emitter, HeldWidget;
  bool FastComplete = false;
  int32_t EmissionTotal = 0;

 private:
  void UpdateStage();
  // Ends the bonus count: the timer out of bonus mode, the panel hidden. Runs once per count,
  // also when the stage is left early.
  void FinishTimeBonus();
  Ref<IWidget> BoardWidget(const std::string& name);
  void SetEmission(double count);
  bool BonusCounting = false;
};
VC_TYPE_NAME(TScenarioLevelComplete, "scenario_level_complete");

// "scenario_level_complete_ball_fall": the ball of "hole1" drops after "delay" ms.
class TScenarioLevelCompleteBallFall : public TVellichordScenario {
 public:
  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void SetParent(IWidgetOwner* owner) override;
  void BeginScenario() override;

  std::string Hole1;
  int32_t Delay = 0;
};
VC_TYPE_NAME(TScenarioLevelCompleteBallFall, "scenario_level_complete_ball_fall");

// "scenario_level_failed": the message fades in, holds and fades out, the balls drop, a pause.
class TScenarioLevelFailed : public TVellichordScenario {
 public:
  void Initialize() override;
  void ReleaseLinks() override;
  void BeginScenario() override;
  void EndScenario() override { SetStage(Stage + 1); }

  void SetStage(int32_t n);
  void DropBalls(int32_t pattern);
  void StartBallFall(int32_t ring, int32_t angle, int32_t delay, bool track);

  int32_t Stage = 0;
  Ref<IWidget> Message;

 private:
  void FadeMessage(const std::string& name, int32_t from, int32_t to, int32_t ms, bool hide);
};
VC_TYPE_NAME(TScenarioLevelFailed, "scenario_level_failed");

}  // namespace vc
