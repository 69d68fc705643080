// Falls and new balls: after an explosion the balls of each spoke fall outward into the empty
// holes, and new balls fly in from the centre to fill the inner holes left. The plan is the
// board rules' fall plan, so that no fall is needed once these scenarios are done.
#pragma once

#include <string>

#include "foundation/GeneralClasses.h"
#include "scenarios/GameScenario.h"

namespace vc {

// ms per pixel of a fall; the wait between the new balls of one spoke.
constexpr double kFallMsPerPixel = 4.0;
constexpr int32_t kNewBallStagger = 400;

// "scenario_falls": one sub-scenario per moving ball.
class TScenarioFalls : public TVellichordScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;

 private:
  void StartExistsBallFall(IWidget* source, IWidget* target);
  void StartNewBallFall(IWidget* target, int32_t delay);
};
VC_TYPE_NAME(TScenarioFalls, "scenario_falls");

// Shared by the two kinds of fall: the target hole ("hole2" of an existing ball, "hole1" of a
// new one), a start delay ("delay", ms) and the end that shows the arrived ball.
class TBallFallScenario : public TVellichordScenario {
 public:
  void SetParent(IWidgetOwner* owner) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void EndScenario() override;

  std::string Hole1, Hole2;
  int32_t Delay = 0;

 protected:
  virtual const std::string& TargetName() const = 0;
};

// "scenario_exists_ball_fall": the ball of "hole1" moves to "hole2" at its start.
class TScenarioExistsBallFall : public TBallFallScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;

  // The board change alone: the source's ball, hidden, goes into the target hole.
  static bool MoveBall(IGameBoardControl* board, IWidget* source, IWidget* target);

 protected:
  const std::string& TargetName() const override { return Hole2; }
};
VC_TYPE_NAME(TScenarioExistsBallFall, "scenario_exists_ball_fall");

// "scenario_new_ball_fall": a new ball for "hole1" from the centre, after "delay" ms.
class TScenarioNewBallFall : public TBallFallScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;

  // A new random ball for the target that, within the colour re-draw bound, makes no chain
  // there; hidden and put into the hole. Null when the hole is taken or cannot hold it.
  static Ref<IWidget> PlaceNewBall(IGameBoardControl* board, IWidget* target);

 protected:
  const std::string& TargetName() const override { return Hole1; }
};
VC_TYPE_NAME(TScenarioNewBallFall, "scenario_new_ball_fall");

}  // namespace vc
