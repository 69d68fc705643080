// Scenarios: scripted animations that live in the widget tree as invisible widgets on the
// widget time line (a negative current time is a start delay; they die at their time to live or
// when they say so). The fade and the move act on a target given as the property "widget"; the
// demonstration scenario scatters widgets from the template "Butterfly" over the window.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GeneralClasses.h"
#include "widgets/WidgetClasses.h"

namespace vc {

// Whether a child of group named in the ";"-list `names` is there and not dead. The scenario
// is not looked at.
bool AnyWidgetRunning(IWidget* scenario, IWidget* group, const std::string& names);

// Base of every scenario: the widget time line and a z of its own ("z").
class TScenario : public TAbstractWidget {
 public:
  int32_t GetZ() const override { return Z; }
  void SetZ(int32_t z) override { Z = z; }
  void LoadFromStorage(IHierStorage* storage) override;
  void SaveToStorage(IHierStorage* storage) override;

  int32_t Z = 0;
};

// "scenario": at its first step with a positive time, pauses itself and adds 100 widgets from
// the template "Butterfly" at random points of 640 x 480 to the window.
class TTestScenario : public TScenario {
 public:
  void Initialize() override;
  void Update(int32_t dt) override;

  int32_t Counter = 0;
};
VC_TYPE_NAME(TTestScenario, "scenario");

// "transparent_scenario": moves the target's transparency from the start level to the end level
// over its time to live; when it finishes (past its time, or removed) the target gets back the
// level it had when it was assigned and is hidden when "makeinvisible" is "yes".
class TTransparentScenario : public TScenario {
 public:
  void Initialize() override;
  static const TPropertyTable& ClassProperties();
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }
  // Finishes first.
  void ReleaseLinks() override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;

  // Restores and drops the target; nothing without one, so it acts once.
  virtual void Finish();
  // Releases a target held before, then takes `target` (null: none).
  void SetTarget(const Ref<IWidget>& target);

  uint8_t StartLevel = 0, EndLevel = 0, SavedLevel = 0;
  bool MakeInvisible = false;
  Ref<IWidget> Target;

 protected:
  // start + time x (end - start) div time to live, in 64 bits.
  int64_t LevelAtTime() const;
};
VC_TYPE_NAME(TTransparentScenario, "transparent_scenario");

// "move_scenario": the fade, and the target moved in a straight line to the end point, where it
// is put on finishing.
class TMoveScenario : public TTransparentScenario {
 public:
  void Initialize() override;
  void Update(int32_t dt) override;
  void LoadFromStorage(IHierStorage* storage) override;
  void Finish() override;

  virtual void UpdatePosition();

  int32_t StartPosX = 0, StartPosY = 0, EndPosX = 0, EndPosY = 0;
};
VC_TYPE_NAME(TMoveScenario, "move_scenario");

}  // namespace vc
