// The bonus balls that act on the board: the repaint bomb, the colour bomb, the bomb and the
// hive. A parent stands on the bonus ball's hole, picks its targets and starts one shot per
// target; a shot flies a picture from the bonus ball to its target and then acts on the
// target's ball. None of them scores.
#pragma once

#include <string>

#include "foundation/GeneralClasses.h"
#include "scenarios/GameScenario.h"

namespace vc {

// Bonus kinds with an effect of their own.
constexpr int32_t kBonusBomb = 3, kBonusColorBomb = 4, kBonusHive = 5, kBonusRepaint = 8;
// The colour of a bonus ball, which never takes part in a chain.
constexpr int32_t kBonusBallColor = 14;

// A shot: from "hole1" (the bonus ball) to "hole2". The parent hands over the bonus ball's
// picture, offset and XML before the ball goes, so no shot reads a ball already dead.
class TBonusShotScenario : public TVellichordScenario {
 public:
  void LoadFromStorage(IHierStorage* storage) override;
  void BeginScenario() override;
  void EndScenario() override;

  // The source ball as the parent saw it.
  void HandBall(IWidget* ball);

  std::string Hole1, Hole2;
  int32_t BonusColor = -1;

 protected:
  struct TFlight {
    std::string Template;
    double Base = 0, PerPixel = 0;
    bool BallOffset = false;  // the ball's offset in its hole added to both ends
    bool StartAngle = false;
    bool WidgetXml = false;  // the ball's XML as "widget" in place of its picture
  };
  virtual TFlight Flight() const = 0;
  // Acts on the target hole's ball (null when it holds none).
  virtual void Hit(IWidget* hole, const Ref<IBallWidget>& ball) = 0;

 private:
  bool Handed = false;
  Ref<ISurface> Picture;
  std::string BallXml;
  double OffsetX = 0, OffsetY = 0;
};

// "scenario_repaint_single": the target becomes a ball of "BonusColor".
class TScenarioRepaintSingle : public TBonusShotScenario {
 public:
  void Initialize() override;

 protected:
  TFlight Flight() const override;
  void Hit(IWidget* hole, const Ref<IBallWidget>& ball) override;
};
VC_TYPE_NAME(TScenarioRepaintSingle, "scenario_repaint_single");

// "scenario_color_bomba_single": the target ball goes.
class TScenarioColorSingle : public TBonusShotScenario {
 public:
  void Initialize() override;

 protected:
  TFlight Flight() const override;
  void Hit(IWidget* hole, const Ref<IBallWidget>& ball) override;
};
VC_TYPE_NAME(TScenarioColorSingle, "scenario_color_bomba_single");

// "scenario_bomba_single": a burst on the target.
class TScenarioBombaSingle : public TBonusShotScenario {
 public:
  void Initialize() override;

 protected:
  TFlight Flight() const override;
  void Hit(IWidget* hole, const Ref<IBallWidget>& ball) override;
};
VC_TYPE_NAME(TScenarioBombaSingle, "scenario_bomba_single");

// "scenario_hive_single": the target ball goes; a copy of the hive flies.
class TScenarioSingle : public TBonusShotScenario {
 public:
  void Initialize() override;

 protected:
  TFlight Flight() const override;
  void Hit(IWidget* hole, const Ref<IBallWidget>& ball) override;
};
VC_TYPE_NAME(TScenarioSingle, "scenario_hive_single");

// The parents: "hole1" names the bonus ball's hole.
class TBonusBallScenario : public TVellichordScenario {
 public:
  void LoadFromStorage(IHierStorage* storage) override;

  std::string Hole1;

 protected:
  // How far the bonus check got.
  enum class TCheck { NoBoard, NoBonus, NoColor, Passed };
  TCheck CheckBonus(int32_t kind, bool withColor);
  // A shot to (ring, angle) when that hole holds a ball (of `color`, when it is 0 or more).
  void StartShot(const std::string& templateName, int32_t ring, int32_t angle, int32_t color,
                 bool matchColor);
  void RemoveBonusBall();
  void StartNeighbourShots(const std::string& templateName, int32_t color);

  int32_t Ring = 0, Angle = 0, Color = -1;
  Ref<IWidget> Ball;
};

// "scenario_repaint_bomba": the four neighbours are repainted.
class TScenarioRepaintBomba : public TBonusBallScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;
};
VC_TYPE_NAME(TScenarioRepaintBomba, "scenario_repaint_bomba");

// "scenario_color_bomba": the balls of its colour on its ring and its spoke go.
class TScenarioColorBomba : public TBonusBallScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;
};
VC_TYPE_NAME(TScenarioColorBomba, "scenario_color_bomba");

// "scenario_bomba": bursts on the four neighbours; the bomb goes when they are done.
class TScenarioBomba : public TBonusBallScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;
  void EndScenario() override;
};
VC_TYPE_NAME(TScenarioBomba, "scenario_bomba");

// "scenario_hive": 4 to 6 random draws off its ring and spoke; the drawn balls go.
class TScenarioHive : public TBonusBallScenario {
 public:
  void Initialize() override;
  void BeginScenario() override;
};
VC_TYPE_NAME(TScenarioHive, "scenario_hive");

}  // namespace vc
