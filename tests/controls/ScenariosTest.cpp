/*
 * Checks the scenario widgets that act on another widget over time: the transparency fade, the
 * move, the named-child check AnyWidgetRunning and the test scenario that scatters butterflies.
 * Each test loads a window from markup through ControlTest and points a scenario at its target by
 * setting its "widget" property. It then drives the scenario with Update, either directly or
 * through the window, and the window also removes scenarios that have died. Expected levels and
 * positions are the share of timetolive that has elapsed, applied linearly, with levels truncated
 * to whole numbers.
 */
#include "controls/Scenarios.h"

#include <string>
#include <vector>

#include "tests/controls/ControlFixtures.h"

namespace vc::ctest {
namespace {

// Fade calls LoadWindow on every use, and Target looks "t" up anew each time, so after a second
// Fade in one test both refer to the newly loaded pair.
class ScenarioTest : public ControlTest {
 protected:
  // A scenario "s" of that type and attributes beside a visible rect "t" of level 200, which
  // becomes its target.
  Ref<TTransparentScenario> Fade(const std::string& type, const std::string& attributes,
                                 bool assign = true) {
    LoadWindow(
        "<widget name=\"t\" type=\"rect_widget\" visible=\"yes\" transparentlevel=\"200\" "
        "width=\"4\" height=\"4\"/><widget name=\"s\" type=\"" +
        type + "\" " + attributes + "/>");
    Ref<TTransparentScenario> s = Find<TTransparentScenario>("s");
    EXPECT_TRUE(s);
    // With assign false the scenario keeps only its loaded attributes, which the loading test
    // reads directly without a target.
    if (s && assign) s->SetProperty("widget", Variant(Ref<IUnknown>(Target())));
    return s;
  }
  Ref<IWidget> Target() { return window_->GetWidgets()->FindWidget(Variant("t")); }
};

TEST_F(ScenarioTest, FadeRunsItsLevelsAndRestoresTheTargetWhenRemoved) {
  Ref<TTransparentScenario> s = Fade(
      "transparent_scenario",
      "start_trans_level=\"0\" end_trans_level=\"255\" timetolive=\"1000\" makeinvisible=\"yes\"");
  // Assignment applies the start level at once and keeps the target's previous level, 200, in
  // SavedLevel for the restore.
  EXPECT_EQ(Target()->GetTransparentLevel(), 0) << "the level at time 0 on assignment";
  EXPECT_EQ(s->SavedLevel, 200);
  // Each window step adds 250 of 1000 ms. 255 x 250 / 1000 = 63.75 shows as 63, then 127.5 as 127
  // and 191.25 as 191, so the level is truncated, not rounded.
  for (auto [dt, level] : std::vector<std::pair<int, int>>{{250, 63}, {250, 127}, {250, 191}}) {
    window_->Update(dt);
    EXPECT_EQ(Target()->GetTransparentLevel(), level);
  }
  s->Update(250);  // exactly at its time: dead, not yet finished
  EXPECT_TRUE(s->IsDead());
  // At exactly 1000 ms the level stays at 191 and makeinvisible has not acted yet; both wait for
  // removal.
  EXPECT_EQ(Target()->GetTransparentLevel(), 191);
  EXPECT_TRUE(Target()->GetVisible());
  window_->Update(0);  // the window removes it
  EXPECT_FALSE(window_->GetWidgets()->Contains("s"));
  // Removal restores SavedLevel, and because makeinvisible is yes it also hides the target.
  EXPECT_EQ(Target()->GetTransparentLevel(), 200) << "the level from before the scenario";
  EXPECT_FALSE(Target()->GetVisible());
  EXPECT_FALSE(s->Target) << "a finished scenario holds no target";
}

TEST_F(ScenarioTest, AStepPastTheEndFinishesAtOnce) {
  Ref<TTransparentScenario> s =
      Fade("transparent_scenario",
           "start_trans_level=\"0\" end_trans_level=\"255\" timetolive=\"1000\"");
  // 900 of 1000 ms gives 255 x 0.9 = 229.5, truncated to 229.
  s->Update(900);
  EXPECT_EQ(Target()->GetTransparentLevel(), 229);
  // The clock reaches 1100, past timetolive, so this call finishes the scenario without applying a
  // level for 1100 and restores 200; without makeinvisible the target stays visible.
  s->Update(200);
  EXPECT_TRUE(s->IsDead());
  EXPECT_EQ(Target()->GetTransparentLevel(), 200) << "no level of the step, then the old one";
  EXPECT_TRUE(Target()->GetVisible());

  // Without a time to live the target is kept but given no level, and the first step with a
  // positive time finishes.
  s = Fade("transparent_scenario", "start_trans_level=\"10\"");
  EXPECT_EQ(Target()->GetTransparentLevel(), 200);
  EXPECT_TRUE(s->Target);
  s->Update(0);
  EXPECT_FALSE(s->IsDead());
  s->Update(1);
  EXPECT_TRUE(s->IsDead());
  EXPECT_FALSE(s->Target);
}

// Levels keep only the low byte of the number, so 300 - 256 = 44. An unreadable level gives 255
// and an unreadable z gives 0.
TEST_F(ScenarioTest, LevelsLoadAsTheirLowByteAndBadTextAsOpaque) {
  Ref<TTransparentScenario> s = Fade(
      "transparent_scenario", "start_trans_level=\"300\" end_trans_level=\"abc\" z=\"x\"", false);
  EXPECT_EQ(s->StartLevel, 44);
  EXPECT_EQ(s->EndLevel, 255);
  EXPECT_EQ(s->GetZ(), 0);
  // move_scenario also loads as a TTransparentScenario; without level attributes both its levels
  // are 0.
  s = Fade("move_scenario", "z=\"7\" endposx=\"5\"", false);
  EXPECT_EQ(s->StartLevel, 0);
  EXPECT_EQ(s->EndLevel, 0);
  EXPECT_EQ(s->GetZ(), 7);
  EXPECT_FALSE(s->GetVisible()) << "scenarios are never drawn";
}

// Position is start plus the elapsed share of the path. After 100 of 400 ms, 100 x 0.25 = 25 and
// 50 x 0.25 = 12.5; after 350 ms, 87.5. The last step reaches 450, past the end, and lands exactly
// on 100, 50.
TEST_F(ScenarioTest, MoveGoesStraightAndEndsExactlyAtTheEndPoint) {
  auto* s = dynamic_cast<TMoveScenario*>(
      Fade("move_scenario",
           "startposx=\"0\" startposy=\"0\" endposx=\"100\" endposy=\"50\" timetolive=\"400\" "
           "start_trans_level=\"255\" end_trans_level=\"255\"")
          .get());
  ASSERT_TRUE(s);
  s->Update(100);
  EXPECT_DOUBLE_EQ(Target()->GetLeft(), 25.0);
  EXPECT_DOUBLE_EQ(Target()->GetTop(), 12.5);
  s->Update(250);
  EXPECT_DOUBLE_EQ(Target()->GetLeft(), 87.5);
  s->Update(100);
  EXPECT_DOUBLE_EQ(Target()->GetLeft(), 100.0);
  EXPECT_DOUBLE_EQ(Target()->GetTop(), 50.0);
  // Both levels are 255, yet the finished move leaves the target at its earlier level, 200.
  EXPECT_EQ(Target()->GetTransparentLevel(), 200);
}

TEST_F(ScenarioTest, ReassigningReleasesTheOldTargetAndANonWidgetLeavesNone) {
  Ref<TTransparentScenario> s = Fade("transparent_scenario", "timetolive=\"100\"");
  EXPECT_EQ(Target()->GetParent(), window_.get());
  // A param collection is not a widget. Assigning it clears the old target's parent and leaves
  // Target empty, and the property then reads back as varUnknown.
  s->SetProperty("widget", Variant(Ref<IUnknown>(Create<TParamCollection>())));
  EXPECT_EQ(Target()->GetParent(), nullptr) << "the previous target was released";
  EXPECT_FALSE(s->Target);
  s->Update(150);
  EXPECT_TRUE(s->IsDead()) << "it still dies at its time";
  EXPECT_EQ(s->GetProperty("widget").VarType(), varUnknown);
}

// Names is split on semicolons, and empty parts are skipped. A name matches regardless of case, so
// "B;A" finds a. The result is true only for a named child that exists and is not dead; a null
// group, or the plain rect, gives false.
TEST_F(ScenarioTest, AnyWidgetRunningLooksForALiveNamedChild) {
  LoadWindow(
      "<widget name=\"g\" type=\"group_widget\"><widgets><widget name=\"a\" type=\"rect_widget\"/>"
      "<widget name=\"b\" type=\"rect_widget\"/></widgets></widget>"
      "<widget name=\"plain\" type=\"rect_widget\"/>");
  Ref<IWidget> g = window_->GetWidgets()->FindWidget(Variant("g"));
  g->GetChildren()->FindWidget(Variant("b"))->SetDead(true);
  struct Case {
    IWidget* Group;
    std::string Names;
    bool Running;
  };
  const std::vector<Case> cases = {
      {g.get(), ";;a;", true}, {g.get(), "B;A", true},
      {g.get(), "b", false},   {g.get(), "b;c", false},
      {g.get(), "", false},    {g.get(), ";;", false},
      {nullptr, "a", false},   {Find<IWidget>("plain").get(), "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AnyWidgetRunning(nullptr, c.Group, c.Names), c.Running) << c.Names;
}

// On its first positive update the "scenario" widget makes 100 rects named butterfly1 to
// butterfly100 from the group's Butterfly factory. It adds them to the window rather than the
// group, placing each at Random(640), Random(480) draws from a generator seeded with 12345, left
// drawn before top.
TEST_F(ScenarioTest, TestScenarioScattersButterfliesOnceFromTheGeneratorDraws) {
  LoadWindow(
      "<widget name=\"g\" type=\"group_widget\"><widgets><widget name=\"s\" type=\"scenario\"/>"
      "</widgets><widgetfactories><widgetfactory name=\"Butterfly\" type=\"WidgetFactory\">"
      "<widgetstring>&lt;widget name='%name%' type='rect_widget' anchor_left='%left%' "
      "anchor_top='%top%'/&gt;</widgetstring></widgetfactory></widgetfactories></widget>");
  window_->Update(0);
  EXPECT_EQ(window_->GetWidgets()->GetCount(), 1) << "nothing before a positive time";
  window_->Update(10);
  // 101 is the group plus the 100 butterflies.
  ASSERT_EQ(window_->GetWidgets()->GetCount(), 101);
  TRandomGenerator reference(12345);
  for (int i = 1; i <= 100; ++i) {
    Ref<IWidget> b = window_->GetWidgets()->FindWidget(Variant("butterfly" + std::to_string(i)));
    ASSERT_TRUE(b) << i;
    EXPECT_EQ(b->GetParent(), window_.get());
    EXPECT_EQ(b->GetLeft(), reference.Random(640)) << i;
    EXPECT_EQ(b->GetTop(), reference.Random(480)) << i;
  }
  Ref<IWidget> s =
      window_->GetWidgets()->FindWidget(Variant("g"))->GetChildren()->FindWidget(Variant("s"));
  // After scattering, the scenario is paused with currenttime 0 and stays that way, and the third
  // update adds nothing.
  EXPECT_TRUE(s->IsPaused());
  EXPECT_EQ(s->GetProperty("currenttime").AsInt(), 0);
  window_->Update(10);
  EXPECT_EQ(window_->GetWidgets()->GetCount(), 101) << "it runs once";
}

}  // namespace
}  // namespace vc::ctest
