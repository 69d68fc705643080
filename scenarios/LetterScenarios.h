// Two short staged animations with children of their own: a letter of the level word flying
// from its exploded ball to its place in the word, and the burst of an extra life.
#pragma once

#include <cstdint>

#include "board/GameBoardInterfaces.h"
#include "foundation/GeneralClasses.h"
#include "widgets/WidgetContainers.h"

namespace vc {

// A group that runs numbered stages of a given length and dies after its last.
class TStagedGroupScenario : public TVisualGroupWidget {
 public:
  // Takes the board from the owner and begins stage 1.
  void SetParent(IWidgetOwner* owner) override;
  void ReleaseLinks() override;
  // The children first; then the next stage once the current one is over, else the stage's
  // per-tick work.
  void Update(int32_t dt) override;

  IGameBoardControl* GetGameBoard() const { return GameBoard; }
  int32_t Stage = 0;
  int32_t StageDuration = 0;

 protected:
  // Takes the named children; called once the parent is known.
  virtual void FindParts() {}
  // Sets StageDuration (or dies) for the stage just begun.
  virtual void BeginStage() = 0;
  virtual void StageTick() {}
  int32_t StageTime() const { return GetCurrentTime(); }

 private:
  void NextStage();
  // The owner, not counted.
  IGameBoardControl* GameBoard = nullptr;
};

// "scenario_show_letter": keys "speed", "x1", "y1", "x2", "y2", "NumLetter", "Score"; children
// "letter", "stsystem" (the trail) and "explosion" (the arrival burst), each optional.
class TScenarioShowLetter : public TStagedGroupScenario {
 public:
  static constexpr int32_t kFlightFactor = 5000;
  static constexpr int32_t kArrivalTime = 1000;

  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void ReleaseLinks() override;

  int32_t Speed = 1;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t NumLetter = 0;
  int32_t Score = 0;

 protected:
  void FindParts() override;
  void BeginStage() override;
  void StageTick() override;

 private:
  void Arrive();
  Ref<IWidget> Letter, Trail, Burst;
  int32_t TrailX = 0, TrailY = 0;
};
VC_TYPE_NAME(TScenarioShowLetter, "scenario_show_letter");

// "scenario_add_life": key "TimeStage1"; child "stsystem".
class TScenarioAddLife : public TStagedGroupScenario {
 public:
  static constexpr int32_t kFadeOutTime = 200;

  void Initialize() override;
  void LoadFromStorage(IHierStorage* storage) override;
  void ReleaseLinks() override;

  int32_t TimeStage1 = 1;

 protected:
  void FindParts() override;
  void BeginStage() override;
  void StageTick() override;

 private:
  Ref<IWidget> Burst;
};
VC_TYPE_NAME(TScenarioAddLife, "scenario_add_life");

}  // namespace vc
