// A small stand-in for the game board: a control over real holes and balls that answers the
// board's interfaces with the rule functions of board/BoardRules.h, and records what scenarios
// ask of it (link tints, exploded chains, uncovered letters, new-ball draws).
#pragma once

#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

#include "board/GameBoardInterfaces.h"
#include "controls/ControlWidget.h"
#include "scenarios/GameScenario.h"
#include "tests/support/StandInBoard.h"

namespace vc::scentest {

// Board for scenario tests. Its public fields set what the getters return and collect what
// scenarios report. Setters with unnamed parameters ignore their value, while score, lives and
// explosion count are stored.
class TFakeBoard : public TControlWidget, public virtual ILevelManagerOwner {
 public:
  TWeb Web;
  // Read both by CreateRandomBall as the draw bound and by GetBallColorCount.
  int32_t ColorCount = 7;
  int32_t Score = 0, Lives = 3, ExplosionCount = 0;
  int32_t Level = 1, TimeLeft = 0, TimeLimit = 0;
  // Exploded receives each HolesExploded string in call order. LinkTints receives each hole's name
  // followed by "+" when tinted on and "-" when off.
  std::vector<std::string> Exploded, LinkTints;
  std::vector<int32_t> Uncovered;
  // Colours the next random balls take, first to last; then the engine's draw.
  std::deque<int32_t> NextColors;
  // Counts every CreateRandomBall call, including those served from NextColors.
  int32_t RandomBalls = 0;
  TLinkList Links;

  int32_t GetPlayTime() const override { return 0; }
  void SetPlayTime(int32_t) override {}
  int32_t GetLevel() const override { return Level; }
  void SetLevel(int32_t) override {}
  int32_t GetLives() const override { return Lives; }
  void SetLives(int32_t lives) override { Lives = lives; }
  int32_t GetScore() const override { return Score; }
  void SetScore(int32_t score) override { Score = score; }
  int32_t GetMoves() const override { return 0; }
  void SetMoves(int32_t) override {}
  std::string GetPlayMode() const override { return "levels"; }
  void SetPlayMode(const std::string&) override {}
  int32_t GetExplosionCount() const override { return ExplosionCount; }
  void SetExplosionCount(int32_t count) override { ExplosionCount = count; }
  int32_t GetTimeLeft() const override { return TimeLeft; }
  void SetTimeLeft(int32_t) override {}
  int32_t GetLevelTimeLimit() const override { return TimeLimit; }
  void ShowPhrase(const std::u16string&) override {}
  void UncoverLetter(int32_t n) override { Uncovered.push_back(n); }
  void StartGame(int32_t, const std::string&, int32_t) override {}

  // The holes live under a child named "holes". Without it this returns null, and GetHole then
  // does too.
  Ref<IWidgetCollection> GetHolesGroup() override {
    Ref<IWidget> holes = GetChildren()->FindWidget(Variant("holes"));
    return holes ? holes->GetChildren() : nullptr;
  }
  TLinkList& GetLinks() override { return Links; }
  Ref<IVCLevel> GetCurrentLevel() const override { return nullptr; }
  Ref<IBallWidget> GetBallOfHole(IWidget* hole) override {
    // A null hole, or a hole whose "level" property is 0 or missing, counts as having no ball,
    // even if a ball widget sits in it.
    if (!hole || IntProperty(hole, "level", 0) == 0) return nullptr;
    return QueryInterface<IBallWidget>(FindBallOfHole(hole));
  }
  Ref<IWidget> GetHole(int32_t ring, int32_t spoke) override {
    Ref<IWidgetCollection> holes = GetHolesGroup();
    return holes ? holes->FindWidget(Variant(HoleName(ring, spoke))) : nullptr;
  }
  // The third argument is ignored. The bonus is set only when the factory made a ball, and a null
  // bonus is passed on as it is.
  Ref<IBallWidget> CreateBall(int32_t color, const Ref<IBonus>& bonus, bool) override {
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("color", Variant(std::to_string(color)));
    Ref<IBallWidget> ball =
        QueryInterface<IBallWidget>(CreateWidgetFromFactory("ball", params.get()));
    if (ball) ball->SetBonus(bonus);
    return ball;
  }
  Ref<IBallWidget> CreateRandomBall(bool) override {
    ++RandomBalls;
    // NextColors is used first, then the engine's draw. With neither, the colour is 0. For
    // example, with NextColors {6, 6}, three calls give 6, 6 and then Random(ColorCount).
    int32_t color = 0;
    if (!NextColors.empty()) {
      color = NextColors.front();
      NextColors.pop_front();
    } else if (IEngine* engine = GetEngine()) {
      color = engine->Random(ColorCount);
    }
    return CreateBall(color, nullptr, false);
  }
  void ClearBoard() override {}
  void SetupLevel() override {}
  void HolesExploded(const std::string& holes) override { Exploded.push_back(holes); }

  void GetMatrix(TMatrix& m) override { test::ReadHoleMatrix(*this, m); }
  const TWeb& GetWeb() const override { return Web; }
  bool HasAnyChain(const TMatrix& m) const override { return vc::HasAnyChain(m, Web); }
  bool MarkChainAt(TMatrix& m, int32_t ring, int32_t spoke, bool wildcardPass,
                   std::string& list) override {
    // On failure nothing is marked. On success every listed hole that can be found gets "exploded"
    // set to true, and names with no hole are skipped.
    if (!vc::MarkChainAt(m, Web, ring, spoke, wildcardPass, list)) return false;
    std::vector<std::string> names = SplitHoleList(list);
    if (names.empty()) names.push_back(HoleName(ring, spoke));  // a black ball taken
    for (const std::string& name : names)
      if (Ref<IWidget> hole = FindHoleByName(this, name))
        hole->SetProperty("exploded", Variant(true));
    return true;
  }
  bool FindChainAt(const TMatrix& m, int32_t ring, int32_t spoke,
                   std::string& list) const override {
    return vc::FindChainAt(m, Web, ring, spoke, list);
  }
  Ref<ILink> FindLink(std::string_view a, std::string_view b) const override {
    return Links.Find(a, b);
  }
  // Without a "scenario_group" child, scenario widgets go under the board itself, so the tests'
  // group lookups still find them.
  Ref<IWidget> GetScenarioGroup() override {
    Ref<IWidget> group = GetChildren()->FindWidget(Variant("scenario_group"));
    return group ? group : Ref<IWidget>(this);
  }
  void UpdateLinkColors(IWidget* hole, bool show) override {
    LinkTints.push_back(hole->GetName() + (show ? "+" : "-"));
  }
  int32_t GetWebLevels() const override { return Web.Levels; }
  int32_t GetWebAngles() const override { return Web.Angles; }
  int32_t GetBallColorCount() const override { return ColorCount; }
  TBonusType* FindBonusType(int32_t) const override { return nullptr; }

  int32_t CountBallsOfColor(int32_t) override { return 0; }
  int32_t CountBallsWithBonus(int32_t) override { return 0; }
  std::string GetScenarioName() const override { return {}; }
  void SetScenarioName(const std::string&) override {}
  int32_t GetLevelGoal() const override { return 0; }
  // The scenario is built from the factory by template name, and its parent is set before it joins
  // the board's children. It returns null when the factory makes nothing, and the last argument is
  // ignored.
  Ref<IWidget> StartScenario(const std::string& templateName, IParamCollection* params,
                             bool) override {
    Ref<IWidget> widget = CreateWidgetFromFactory(templateName, params);
    if (!widget) return nullptr;
    widget->SetParent(this);
    GetChildren()->AddWidget(widget);
    return widget;
  }
  void SetLevelResult(bool) override {}
  void SelectHole(IWidget*, bool) override {}
  // Reads a fresh matrix from the holes on each call, so it reflects any ball moved since the last
  // call.
  bool NeedsFall() override {
    TMatrix m;
    GetMatrix(m);
    return vc::NeedsFall(m, Web);
  }
  void ShowTip(int32_t, int32_t, int32_t, bool) override {}
  void SpinLetterBalls(bool, IWidget*) override {}
  void SpinBallsOfColor(int32_t, bool, IWidget*) override {}
};

// Hole positions of the test web: spoke 0 points right, rings 100 pixels apart round (400, 300).
inline double HoleLeft(int ring, int spoke, int angles) {
  // Rounded to whole pixels. With 8 spokes, ring 1 spoke 0 is at left 500, and ring 3 spoke 2, at
  // a quarter turn, is at left 400.
  return std::round(400 + 100 * ring * std::cos(2 * std::numbers::pi * spoke / angles));
}
inline double HoleTop(int ring, int spoke, int angles) {
  // Top grows with sin, so a quarter turn points down the screen. Ring 3 spoke 2 is at top 600.
  return std::round(300 + 100 * ring * std::sin(2 * std::numbers::pi * spoke / angles));
}

}  // namespace vc::scentest
