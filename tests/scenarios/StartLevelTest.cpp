// The level's opening: the falls from the centre in their spiral, the outer links drawn in on
// their levels, the web cached into one picture, and the link picture uncovered along its arc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "controls/MotionWidgets.h"
#include "scenarios/StartLevelScenarios.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace vc::scentest {
namespace {

// The screen's background: the live web with one picture per outer link, the cached web and
// the spark emitter.
std::string OuterWeb() {
  std::string pictures;
  for (int k = 0; k < 8; ++k)
    pictures += "<widget type='rect_widget' name='" + HoleName(6, k) + HoleName(6, (k + 1) % 8) +
                "' anchor_left='" + std::to_string(100 + 10 * k) +
                "' anchor_top='20' width='100' height='10' color='$FFFF0000' visible='yes'/>";
  return "<widget type='group_widget' name='backgroundgroup' visible='yes'><widgets>"
         "<widget type='group_widget' name='web_declaration' visible='yes'><widgets>" +
         pictures +
         "</widgets></widget><widget type='surface_widget' name='web' visible='no'/>"
         "</widgets></widget>"
         "<widget type='stochastic_particle_system' name='ExternalLinkSystem' paused='yes'/>";
}

int EventCount(const ctest::Lines& log, const std::string& event) {
  return int(std::count(log.begin(), log.end(), event));
}

TEST_F(ScenarioTest, LevelStartFallDelaysSpiralFromTheOuterRingInward) {
  const struct {
    int ring, angle, delay;
  } table[] = {{6, 0, -50}, {6, 1, 0},    {6, 7, 300},  {5, 0, 350},
               {5, 7, 700}, {3, 4, 1350}, {1, 0, 1950}, {1, 7, 2300}};
  for (auto& row : table)
    EXPECT_EQ(TScenarioStartLevel::FallDelay(row.ring, row.angle, 6, 8), row.delay)
        << row.ring << "," << row.angle;

  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Build(FullBoard());
    board_->Level = 7;
    TakeLog();
    Ref<IWidget> start = Start("scenario_start_level");
    std::map<std::string, int> flightSeen;
    int t = 0;
    while (!start->IsDead() && t < 6000) {
      Tick(dt);
      t += dt;
      for (int r = 1; r <= 6; ++r)
        for (int a = 0; a < 8; ++a)
          if (!flightSeen.count(HoleName(r, a)) && InGroup(HoleName(r, a)))
            flightSeen[HoleName(r, a)] = t;
    }
    ASSERT_TRUE(start->IsDead());
    ASSERT_EQ(flightSeen.size(), 48u);
    for (int r = 1; r <= 6; ++r)
      for (int a = 0; a < 8; ++a) {
        // The falls are made on the first tick and begin on a later one.
        const int delay = TScenarioStartLevel::FallDelay(r, a, 6, 8);
        const int began = flightSeen[HoleName(r, a)] - dt;
        EXPECT_GE(began, std::max(delay, dt)) << r << "," << a;
        EXPECT_LT(began, std::max(delay, dt) + dt) << r << "," << a;
        EXPECT_TRUE(FindBallOfHole(Hole(r, a).get())->GetVisible()) << r << "," << a;
      }
    // The last flight, ring 1's, has landed before the scenario died: 5 ms per pixel.
    EXPECT_GE(t, 2300 + 500);
    const ctest::Lines log = TakeLog();
    EXPECT_EQ(EventCount(log, "event scenario_start_level 32780 0"), 1);
    EXPECT_EQ(EventCount(log, "sound sound_startgame1") + EventCount(log, "sound sound_startgame2"),
              1);
  }
}

TEST_F(ScenarioTest, LevelStartFlightLastsFiveMsPerPixelAndAnEmptyHoleGetsNoFall) {
  Rows rows = FullBoard();
  rows[5][3] = -1;
  Build(rows);
  Ref<IWidget> start = Start("scenario_start_level");
  for (int t = 0; t <= 2400; t += 10) Tick(10);
  auto* flight = dynamic_cast<TMoveWidget*>(InGroup("hole10").get());
  ASSERT_TRUE(flight);
  EXPECT_EQ(flight->GetProperty("timetolive").AsInt(),
            500);  // ring 1 lies 100 pixels from the centre
  EXPECT_FALSE(InGroup("start_hole63"));
  EXPECT_GT(RunUntilDead(start, 10), 0);
  EXPECT_EQ(ColorAt(6, 3), -1);
}

// A level started again kills the running opening; every fall it made goes with it. One left
// behind keeps the name the new opening's fall into that hole needs, so that ball would stand
// in its hole from the start and only later vanish and fly in.
TEST_F(ScenarioTest, AKilledLevelStartTakesEveryFallWithIt) {
  Build(FullBoard());
  board_->Level = 7;
  Ref<IWidget> first = Start("scenario_start_level");
  Tick(10);  // the falls are made
  ASSERT_TRUE(InGroup("start_hole10"));
  first->SetDead(true);
  for (int i = 0; i < 3; ++i) Tick(10);
  for (int r = 1; r <= 6; ++r)
    for (int a = 0; a < 8; ++a)
      EXPECT_FALSE(InGroup("start_" + HoleName(r, a))) << r << "," << a << " outlives its opening";

  Start("scenario_start_level");
  Tick(10);
  for (int r = 1; r <= 6; ++r)
    for (int a = 0; a < 8; ++a) {
      EXPECT_TRUE(InGroup("start_" + HoleName(r, a))) << r << "," << a;
      EXPECT_FALSE(FindBallOfHole(Hole(r, a).get())->GetVisible()) << r << "," << a;
    }
}

TEST_F(ScenarioTest, OuterLinksAreDrawnInFirstOnlyOnTheirLevels) {
  for (int level : {5, 6, 7, 16}) {
    for (int dt : kSteps) {
      SCOPED_TRACE(testing::Message() << "level " << level << " dt " << dt);
      windowExtra_ = OuterWeb();
      Build(FullBoard());
      board_->Level = level;
      Ref<IWidget> start = Start("scenario_start_level");
      Tick(dt);  // stage 1 starts the outer-link scenario
      Tick(dt);  // which makes the links
      const bool outer = level == 6 || level == 16;
      for (int k = 0; k < 8; ++k) {
        Ref<IWidget> link = InGroup("link_" + HoleName(6, k));
        ASSERT_EQ(bool(link), outer) << k;
        if (!outer) continue;
        EXPECT_EQ(link->GetProperty("currenttime").AsInt(), -400 * k) << k;
        auto* single = dynamic_cast<TScenarioStartLevelShowExternalLink*>(link.get());
        ASSERT_TRUE(single && single->LinkPicture) << k;
        EXPECT_EQ(single->LinkPicture->GetWidth(), 100);
      }
      int t = 2 * dt;
      while (!InGroup("hole60") && t < 5000) {
        Tick(dt);
        t += dt;
      }
      // The links begin on the third tick; stage 1 ends a tick after the last one died, 3200 ms
      // later, and the first fall needs two more.
      if (outer) {
        EXPECT_GE(t, 3200 + 2 * dt);
        EXPECT_LE(t, 3200 + 6 * dt);
      } else {
        EXPECT_EQ(t, 2 * dt);
      }
      Ref<IWidget> group = Find<IWidget>("backgroundgroup");
      Ref<IWidget> declaration = ChildWidget(group.get(), "web_declaration");
      Ref<IWidget> web = ChildWidget(group.get(), "web");
      EXPECT_FALSE(declaration->GetVisible());
      EXPECT_TRUE(web->GetVisible());
      EXPECT_TRUE(group->GetProperty("caching").AsBool());
      Ref<ISurface> cached = QueryInterface<ISurface>(web->GetProperty("surface").AsInterface());
      ASSERT_TRUE(cached);
      EXPECT_EQ(cached->GetWidth(), 800);
      EXPECT_EQ(cached->GetHeight(), 600);
      EXPECT_EQ(cached->GetPixel(150, 25).R, 255);  // the first link's picture, drawn in
      for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(ChildWidget(declaration.get(), HoleName(6, k) + HoleName(6, (k + 1) % 8))
                        ->GetVisible());
      if (outer) {
        EXPECT_EQ(Find<IWidget>("ExternalLinkSystem")->GetProperty("emission_count").AsInt(), 0);
      }
      EXPECT_GT(RunUntilDead(start, dt), 0);
    }
  }
}

TEST_F(ScenarioTest, LinkPictureIsUncoveredFromTheSideWhereTheMotionStarts) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    windowExtra_ =
        "<widget type='group_widget' name='backgroundgroup' visible='yes'><widgets>"
        "<widget type='group_widget' name='web_declaration' visible='yes'><widgets>"
        "<widget type='rect_widget' name='pic' width='100' height='10' visible='yes'/>"
        "</widgets></widget><widget type='surface_widget' name='web'/></widgets></widget>"
        "<widget type='stochastic_particle_system' name='ExternalLinkSystem' paused='yes'/>";
    Build(FullBoard());
    // From x = 300 to x = 200 about a far centre: nearly straight, right to left.
    Ref<IWidget> widget = Start("scenario_show_extlink_single", {{"timetolive", "400"},
                                                                 {"web_link_name", "pic"},
                                                                 {"name", "x"},
                                                                 {"x1", "300"},
                                                                 {"y1", "0"},
                                                                 {"x2", "200"},
                                                                 {"y2", "0"},
                                                                 {"anchor_left", "200"},
                                                                 {"anchor_top", "0"},
                                                                 {"centerx", "250"},
                                                                 {"centery", "100000"}});
    auto* link = dynamic_cast<TScenarioStartLevelShowExternalLink*>(widget.get());
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->Vertical);
    EXPECT_FALSE(link->Forward);
    const TRect empty{100, 0, 100, 10};
    EXPECT_EQ(link->ClipRect, empty);
    link->SetProperty("currenttime", Variant(-100));
    for (int t = 0; t < 100 - dt; t += dt) Tick(dt);
    EXPECT_EQ(link->ClipRect, empty);  // nothing shows before the start
    int last = 100;
    while (!link->IsDead()) {
      Tick(dt);
      EXPECT_LE(link->ClipRect.Left, last);
      EXPECT_EQ(link->ClipRect.Right, 100);
      last = link->ClipRect.Left;
    }
    EXPECT_LE(last, (dt * 100 + 399) / 400 + 1);
    EXPECT_EQ(link->GetLeft(), 200);  // the widget itself never moves
    Ref<IWidget> sparks = Find<IWidget>("ExternalLinkSystem");
    EXPECT_EQ(sparks->GetProperty("emission_count").AsInt(), 60);
    EXPECT_EQ(sparks->GetProperty("emission_x").AsInt(), 200 + last + 90);
  }
}

TEST_F(ScenarioTest, LinkArcCrossesTheNegativeXAxisTheShortWay) {
  const double pi = std::numbers::pi;
  auto at = [&](double degrees) {
    return std::pair{100 * std::cos(degrees * pi / 180), 100 * std::sin(degrees * pi / 180)};
  };
  const struct {
    double from, to, midX, midY;
  } table[] = {
      {170, -170, -100, 0}, {-170, 170, -100, 0}, {10, -10, 100, 0}, {0, 90, 70.71, 70.71}};
  for (auto& row : table) {
    auto [sx, sy] = at(row.from);
    auto [ex, ey] = at(row.to);
    double px = 0, py = 0;
    TScenarioStartLevelShowExternalLink::ArcPoint(sx, sy, ex, ey, 0, 0, 0.5, px, py);
    EXPECT_NEAR(px, row.midX, 0.01) << row.from << " to " << row.to;
    EXPECT_NEAR(py, row.midY, 0.01) << row.from << " to " << row.to;
  }
}

}  // namespace
}  // namespace vc::scentest
