// The ends of a level: the won level's seven stages with and without their widgets, the time
// bonus, fast complete and the drop patterns; the lost level's message, drop and pause.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/MotionWidgets.h"
#include "scenarios/LevelEndScenarios.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace vc::scentest {
namespace {

// Stands for the screen's widgets that take named properties: the level timer, the location
// picture and the bonus figure.
class TStubWidget : public TRectWidget {
 public:
  // The table extends TRectWidget's own properties with four names; each getter wraps its field in
  // a Variant and each setter converts with AsBool, AsInt or AsString. Being a function-local
  // static, it is built once on the first call and shared by every instance.
  static const TPropertyTable& ClassProperties() {
    using W = TStubWidget;
    static const TPropertyTable table(
        TRectWidget::ClassProperties(),
        {
            TProperty<W>{"ChameleonBonusMode", [](W& w) { return Variant(w.BonusMode); },
                         [](W& w, const Variant& v) { w.BonusMode = v.AsBool(); }},
            {"ChameleonCurrentTime", [](W& w) { return Variant(w.CurrentTime); },
             [](W& w, const Variant& v) { w.CurrentTime = v.AsInt(); }},
            {"currentframe", [](W& w) { return Variant(w.Frame); },
             [](W& w, const Variant& v) { w.Frame = v.AsInt(); }},
            {"text", [](W& w) { return Variant(w.Text); },
             [](W& w, const Variant& v) { w.Text = v.AsString(); }},
        });
    return table;
  }
  // Returns the shared class table, so each instance answers with the same property list,
  // including the inherited rectangle properties.
  const TPropertyTable& GetPropertyTable() const override { return ClassProperties(); }

  bool BonusMode = false;
  // -1 lets a test tell a value the scenario never wrote from a written one. For example, Frame
  // must read 1 and CurrentTime 0 after the bonus count.
  int32_t CurrentTime = -1, Frame = -1;
  std::string Text;
};

// Board children, added only when BuildLevel gets widgets=true. The flyout is a stub_widget, so
// its "text" can be read back as the bonus figure. Its group sits at (300, 200) with the flyout
// offset by (10, 5).
const char* kBoardWidgets =
    "<widget type='rect_widget' name='widget_level_complete' width='10' height='10'/>"
    "<widget type='group_widget' name='widget_bonusscore' anchor_left='300' anchor_top='200'>"
    "<widgets><widget type='stub_widget' name='widget_flyoutscore' anchor_left='10' "
    "anchor_top='5' width='40' height='20' visible='yes'/></widgets></widget>"
    "<widget type='rect_widget' name='widget_time_out' width='10' height='10'/>"
    "<widget type='rect_widget' name='widget_no_moves' width='10' height='10'/>";

// The screen's widgets, placed beside the board through windowExtra_. Two widgets are named "web":
// a group holding w1, and a rect inside backgroundgroup. The tests reach them through different
// parents. level7 is 100 x 50, which gives the emission total 100 * 50 / 500 = 10 checked in stage
// 5.
const char* kScreenWidgets =
    "<widget type='rect_widget' name='text_score' anchor_left='600' anchor_top='20' "
    "width='50' height='20' visible='yes'/>"
    "<widget type='stub_widget' name='chameleon_control' visible='yes'/>"
    "<widget type='rect_widget' name='button_menu' visible='yes'/>"
    "<widget type='rect_widget' name='button_next'/>"
    "<widget type='group_widget' name='letters_group' visible='yes'/>"
    "<widget type='montecarlo_particle_system' name='ParticleSystemLocationItems' paused='yes'/>"
    "<widget type='stub_widget' name='location_items'/>"
    "<widget type='group_widget' name='web' visible='yes'><widgets>"
    "<widget type='rect_widget' name='w1' visible='yes'/></widgets></widget>"
    "<widget type='group_widget' name='backgroundgroup' visible='yes' caching='yes'><widgets>"
    "<widget type='rect_widget' name='web' visible='yes'/>"
    "<widget type='group_widget' name='mainbackground' visible='yes'><widgets>"
    "<widget type='montecarlo_particle_system' name='ParticleSystemLevelParts' paused='yes'/>"
    "<widget type='rect_widget' name='frog' visible='yes'/>"
    "<widget type='group_widget' name='level_parts_declaration'><widgets>"
    "<widget type='rect_widget' name='level7' width='100' height='50'/>"
    "</widgets></widget></widgets></widget></widgets></widget>";

class LevelEndTest : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    // Registered before any Build, because the XML loaded there names stub_widget.
    RegisterClass<TStubWidget>("stub_widget");
  }
  void BuildLevel(bool widgets, const Rows& rows, int timeLimit, int timeLeft) {
    // Must be set before Build, which appends windowExtra_ when it loads the window.
    windowExtra_ = widgets ? kScreenWidgets : "";
    Build(rows, 8, 6, widgets ? kBoardWidgets : "");
    // These are set after Build, since board_ is only found inside it. Level 7 matches the level7
    // part, and the score of 1000 is the base that the expected bonuses add to.
    board_->Level = 7;
    board_->TimeLimit = timeLimit;
    board_->TimeLeft = timeLeft;
    board_->Score = 1000;
  }
  Ref<IWidget> BoardChild(const std::string& name) { return ChildWidget(board_.get(), name); }
  Ref<TStubWidget> Chameleon() { return Find<TStubWidget>("chameleon_control"); }
  // Ticks until the stage changes; the time that took.
  template <class S>
  int StageLength(S* scenario, int dt, int limit = 10000) {
    // The result is the elapsed time in whole ticks, so a stage that changes on the first tick
    // reports dt. It reports 0 if the scenario is already dead, and the first multiple of dt not
    // below limit if the stage never changes.
    const int stage = scenario->Stage;
    int t = 0;
    while (scenario->Stage == stage && !scenario->IsDead() && t < limit) {
      Tick(dt);
      t += dt;
    }
    return t;
  }
};

TEST(LevelEndRules, TimeBonusCountsWholeSecondsAndNeverGoesNegative) {
  // Each row gives ms left, seconds, limit in ms and the expected points. 12345 ms left gives 12
  // whole seconds, so 120 points. Negative time gives nothing. Seconds above the limit's 60 add 10
  // per second, so 70 gives 100 more.
  const struct {
    int64_t left, seconds, limit;
    int32_t bonus;
  } table[] = {
      {12345, 60, 60000, 120},
      {999, 60, 60000, 0},
      {0, 60, 60000, 0},
      {-5000, 60, 60000, 0},
      {-5000, 70, 60000, 100},
      {12345, 70, 60000, 220},
      {12345, 50, 60000, 120},
      {INT32_MAX, 0, 0, INT32_MAX / 1000 * 10},
      {INT32_MAX, INT32_MAX, 0, INT32_MAX},  // past 32 bits: the product is kept whole
  };
  // The inputs are streamed into the failure message so a failing row can be identified.
  for (auto& row : table)
    EXPECT_EQ(TimeBonusPoints(row.left, row.seconds, row.limit), row.bonus)
        << row.left << " " << row.seconds << " " << row.limit;
}

TEST(LevelEndRules, DropPatternDelays) {
  // Level complete on the 8 x 6 web; the trips of patterns 1 and 2 turn about (300, 300).
  const struct {
    int pattern, ring, angle;
    // Delays are fractional: 142.857 is 1000/7, 85.714 is 600/7 and 57.143 is 400/7, so they are
    // compared with a tolerance of 0.001.
    double delay;
  } complete[] = {{0, 6, 0, 0},       {0, 1, 3, 142.857}, {0, 1, 0, 1000},
                  {0, 1, 7, 1000},    {0, 3, 4, 85.714},  {1, 1, 5, 57.143},
                  {1, 6, 0, 342.857}, {2, 1, 0, 57.143},  {2, 6, 7, 342.857}};
  // A free-standing rect at (500, 250) stands in for the ball's hole; no board is involved in this
  // test.
  Ref<IWidget> hole = Create<TRectWidget>();
  hole->SetLeft(500);
  hole->SetTop(250);
  for (auto& row : complete) {
    const TBallTrip trip =
        CompleteTrip(row.pattern, row.ring, row.angle, 6, 8, hole.get(), 505, 255, 5, 5);
    EXPECT_NEAR(trip.Delay, row.delay, 0.001) << row.pattern << " " << row.ring << "," << row.angle;
    const struct {
      double x2, y2;
      int lifetime;
    } expected[] = {{505, 405, 500}, {705, 205, 1000}, {305, 305, 600}};
    EXPECT_EQ(trip.X2, expected[row.pattern].x2);
    EXPECT_EQ(trip.Y2, expected[row.pattern].y2);
    EXPECT_EQ(trip.Lifetime, expected[row.pattern].lifetime);
  }
  // Level failed: rounded to whole ms.
  const struct {
    int pattern, ring, angle, delay;
  } failed[] = {{0, 1, 3, 143}, {0, 1, 0, 1000}, {0, 6, 5, 0},  {0, 2, 4, 114},
                {1, 6, 3, 0},   {1, 1, 0, 286},  {1, 1, 6, 286}};
  for (auto& row : failed)
    EXPECT_EQ(FailedDropDelay(row.pattern, row.ring, row.angle, 6, 8), row.delay)
        << row.pattern << " " << row.ring << "," << row.angle;
}

TEST_F(LevelEndTest, LevelCompleteRunsItsStagesWithItsWidgets) {
  // Each step in kSteps (10 and 33) runs the whole sequence on a fresh build. Every time bound is
  // therefore a range widened by a few ticks.
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    BuildLevel(true, FullBoard(), 60000, 12345);
    Ref<IWidget> widget = Start("scenario_level_complete");
    auto* done = dynamic_cast<TScenarioLevelComplete*>(widget.get());
    ASSERT_TRUE(done);
    Tick(dt);
    EXPECT_EQ(done->Stage, 1);
    EXPECT_TRUE(BoardChild("widget_level_complete")->GetVisible());
    EXPECT_GE(StageLength(done, dt), 2000);
    EXPECT_FALSE(BoardChild("widget_level_complete")->GetVisible());
    ASSERT_EQ(done->Stage, 2);
    // 12345 ms left is 12 whole seconds, so 12 * 10 = 120.
    EXPECT_EQ(done->TimeBonus, 120);
    EXPECT_TRUE(Chameleon()->BonusMode);
    EXPECT_TRUE(InGroup("timebonusscore"));
    // The log is emptied here so that Sounds() below counts only what the bonus count asked for.
    TakeLog();
    // The figure counts up to the full bonus 400 ms before the count ends.
    auto* figure = dynamic_cast<TStubWidget*>(done->FlyoutScore.get());
    ASSERT_TRUE(figure);
    int t = 0;
    while (t + dt <= 800) {
      Tick(dt);
      t += dt;
    }
    // The figure is rounded to the nearest point. With dt = 33, t = 792 and (792 * 240 + 1600) /
    // 3200 = 59. The timer falls linearly from 12345 to 0 over 2000 ms: 12345 * 1208 / 2000 =
    // 7456.
    EXPECT_EQ(figure->Text, std::to_string((t * 120 * 2 + 1600) / 3200));
    EXPECT_EQ(Chameleon()->CurrentTime, int64_t{12345} * (2000 - t) / 2000);
    while (t < 1600) {
      Tick(dt);
      t += dt;
    }
    EXPECT_EQ(figure->Text, "120");
    // Stage 2's whole length, counted from its start, is 3000 ms to within three ticks.
    t += StageLength(done, dt);
    EXPECT_GE(t, 3000);
    EXPECT_LT(t, 3000 + 3 * dt);
    EXPECT_FALSE(Chameleon()->BonusMode);
    EXPECT_EQ(Chameleon()->CurrentTime, 0);
    EXPECT_FALSE(BoardChild("widget_bonusscore")->GetVisible());
    const std::vector<std::string> sounds = Sounds();
    // Asked for on every update of the count, played at most once per 50 ms.
    const auto bonusSounds = std::count(sounds.begin(), sounds.end(), "sound_time_bonus");
    EXPECT_LE(bonusSounds, 2000 / 50 + 1);
    // 50 ms rounded up to a whole number of ticks. dt = 10 gives 50 and dt = 33 gives 66, so at
    // least 2000 / 66 - 1 = 29 sounds are expected. At most 41 are allowed.
    const int gap = dt * ((50 + dt - 1) / dt);
    EXPECT_GE(bonusSounds, 2000 / gap - 1);

    ASSERT_EQ(done->Stage, 3);
    EXPECT_EQ(board_->Score, 1000 + 120);
    // Every hole of the 6 x 8 web must be empty after stage 3.
    for (int r = 1; r <= 6; ++r)
      for (int a = 0; a < 8; ++a) EXPECT_EQ(ColorAt(r, a), -1);
    EXPECT_FALSE(Find<IWidget>("button_menu")->GetVisible());
    EXPECT_TRUE(Find<IWidget>("button_next")->GetVisible());
    EXPECT_FALSE(Find<IWidget>("letters_group")->GetVisible());
    EXPECT_FALSE(ChildWidget(Find<IWidget>("web").get(), "w1")->GetVisible());
    EXPECT_EQ(Find<TStubWidget>("location_items")->Frame, 1);
    EXPECT_TRUE(InGroup("appeaing_loc_item"));
    const int drop = StageLength(done, dt);
    // The drop is timed from stage 3's entry; the check accepts any length between 657 ms and 1500
    // ms plus three ticks.
    EXPECT_GE(drop, 657);
    EXPECT_LT(drop, 1500 + 3 * dt);

    ASSERT_EQ(done->Stage, 4);
    Ref<IWidget> group = Find<IWidget>("backgroundgroup");
    // Stage 4 turns the background's caching off.
    EXPECT_FALSE(group->GetProperty("caching").AsBool());
    const int stage4 = StageLength(done, dt);
    EXPECT_GE(stage4, 2500);
    EXPECT_LT(stage4, 2500 + 2 * dt);
    ASSERT_EQ(done->Stage, 5);
    EXPECT_FALSE(ChildWidget(group.get(), "web")->GetVisible());
    Ref<IWidget> main = ChildWidget(group.get(), "mainbackground");
    Ref<IWidget> parts = ChildWidget(main.get(), "ParticleSystemLevelParts");
    EXPECT_EQ(done->EmissionTotal, 100 * 50 / 500);
    // delta_step is 2000 / 10 + 1 = 201, from the emission total of 10.
    EXPECT_EQ(parts->GetProperty("delta_step").AsInt(), 2000 / 10 + 1);
    EXPECT_FALSE(parts->IsPaused());
    const int stage5 = StageLength(done, dt);
    EXPECT_GE(stage5, 1500);
    EXPECT_LT(stage5, 1500 + 2 * dt);
    ASSERT_EQ(done->Stage, 6);
    EXPECT_FALSE(ChildWidget(main.get(), "frog")->GetVisible());
    Ref<IWidget> part =
        ChildWidget(ChildWidget(main.get(), "level_parts_declaration").get(), "level7");
    EXPECT_TRUE(part->GetVisible());
    const int stage6 = StageLength(done, dt);
    EXPECT_GE(stage6, 2500);
    EXPECT_LT(stage6, 2500 + 2 * dt);
    // By the end of stage 6 the level part is fully opaque.
    EXPECT_EQ(part->GetTransparentLevel(), 255);
    ASSERT_EQ(done->Stage, 7);
    EXPECT_TRUE(parts->IsPaused());
    // The final stage lasts about 100 ms before the scenario dies.
    const int rest = RunUntilDead(widget, dt);
    EXPECT_GE(rest, 100);
    EXPECT_LT(rest, 100 + 3 * dt);
  }
}

TEST_F(LevelEndTest, LevelCompleteWithoutItsWidgetsPassesTheEmptyStagesOnConsecutiveUpdates) {
  // A limit of 0 is the untimed level: no bonus, and stage 2 passes on entry. With 60000, the
  // 30500 ms left give 30 * 10 = 300 points.
  for (int timeLimit : {0, 60000}) {
    for (int dt : kSteps) {
      SCOPED_TRACE(testing::Message() << "limit " << timeLimit << " dt " << dt);
      BuildLevel(false, {}, timeLimit, 30500);
      Ref<IWidget> widget = Start("scenario_level_complete");
      auto* done = dynamic_cast<TScenarioLevelComplete*>(widget.get());
      // Stage 1 tracks nothing and ends as it begins; untimed, stage 2 passes on entry.
      Tick(dt);
      EXPECT_EQ(done->Stage, timeLimit ? 2 : 3);
      if (timeLimit) {
        Tick(dt);
        EXPECT_EQ(done->Stage, 3);
      }
      EXPECT_EQ(board_->Score, 1000 + (timeLimit ? 300 : 0));
      Tick(dt);
      EXPECT_EQ(done->Stage, 4);
      const int rest = RunUntilDead(widget, dt);
      // Stages 4 to 7 add up to 6600 ms. One tick less is allowed because the tick that entered
      // stage 4 is already spent.
      EXPECT_GE(rest, 2500 + 1500 + 2500 + 100 - dt);
      EXPECT_LT(rest, 2500 + 1500 + 2500 + 100 + 4 * dt);
    }
  }
}

TEST_F(LevelEndTest, FastCompleteMovesOneStagePerUpdateAndEndsTheBonusCount) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    BuildLevel(true, FullBoard(), 60000, 12345);
    Ref<IWidget> widget = Start("scenario_level_complete");
    auto* done = dynamic_cast<TScenarioLevelComplete*>(widget.get());
    // Dropped because the scenario has not started; the checks below confirm the flag reads back
    // false.
    widget->SetProperty("fast_complete", Variant(true));  // before the start: dropped
    Tick(dt);
    Tick(dt);
    EXPECT_EQ(done->Stage, 1);
    EXPECT_FALSE(widget->GetProperty("fast_complete").AsBool());
    StageLength(done, dt);
    // This leaves stage 1 and spends about 500 ms of stage 2, well short of its 3000 ms.
    for (int t = 0; t < 500; t += dt) Tick(dt);
    ASSERT_EQ(done->Stage, 2);
    // Now the flag sticks, and a single tick finishes the count with the whole 120 credited.
    widget->SetProperty("fast_complete", Variant(true));
    EXPECT_TRUE(widget->GetProperty("fast_complete").AsBool());
    TakeLog();
    Tick(dt);
    EXPECT_EQ(done->Stage, 3);
    EXPECT_EQ(board_->Score, 1000 + 120);
    EXPECT_FALSE(BoardChild("widget_bonusscore")->GetVisible());
    EXPECT_FALSE(Chameleon()->BonusMode);
    // Hurried, each later stage lasts exactly one update, and the update after stage 7 kills the
    // scenario.
    for (int stage = 4; stage <= 7; ++stage) {
      Tick(dt);
      EXPECT_EQ(done->Stage, stage);
    }
    Tick(dt);
    EXPECT_TRUE(widget->IsDead());
    const std::vector<std::string> sounds = Sounds();
    // Stage 3's sound only: stage 5 stays quiet when hurried.
    EXPECT_EQ(
        std::count_if(sounds.begin(), sounds.end(),
                      [](const std::string& s) { return s.rfind("sound_level_complete", 0) == 0; }),
        1);
  }
}

TEST_F(LevelEndTest, LevelFailedSaysWhy) {
  const struct {
    int limit, left;
    const char* message;
  } table[] = {{60000, 0, "widget_time_out"},
               {60000, -20, "widget_time_out"},
               {60000, 5000, "widget_no_moves"},
               {0, 0, "widget_no_moves"}};
  for (auto& row : table) {
    SCOPED_TRACE(testing::Message() << row.limit << " " << row.left);
    BuildLevel(true, FullBoard(), row.limit, row.left);
    Ref<IWidget> widget = Start("scenario_level_failed");
    // The log is emptied before the first update, so Sounds() sees only the failing level's sound.
    TakeLog();
    Tick(10);
    auto* failed = dynamic_cast<TScenarioLevelFailed*>(widget.get());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Message, BoardChild(row.message));
    EXPECT_TRUE(BoardChild(row.message)->GetVisible());
    const std::string other =
        std::string(row.message) == "widget_time_out" ? "widget_no_moves" : "widget_time_out";
    EXPECT_FALSE(BoardChild(other)->GetVisible());
    EXPECT_TRUE(InGroup("MessaageWidget"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"sound_loose_life"});
  }
}

TEST_F(LevelEndTest, LevelFailedFadesTheMessageDropsTheBallsAndPauses) {
  // Both layouts run through stage 4 and the pause. Only the fade stages differ between them.
  for (bool widgets : {true, false}) {
    for (int dt : kSteps) {
      SCOPED_TRACE(testing::Message() << "widgets " << widgets << " dt " << dt);
      BuildLevel(widgets, FullBoard(), 60000, 0);
      Ref<IWidget> widget = Start("scenario_level_failed");
      auto* failed = dynamic_cast<TScenarioLevelFailed*>(widget.get());
      Tick(dt);
      if (widgets) {
        ASSERT_EQ(failed->Stage, 1);
        const int fadeIn = StageLength(failed, dt);
        const int hold = StageLength(failed, dt);
        const int fadeOut = StageLength(failed, dt);
        EXPECT_GE(fadeIn, 1000);
        EXPECT_LT(fadeIn, 1000 + 3 * dt);
        EXPECT_GE(hold, 500);
        EXPECT_LT(hold, 500 + 3 * dt);
        EXPECT_GE(fadeOut, 1000);
        EXPECT_LT(fadeOut, 1000 + 3 * dt);
        EXPECT_FALSE(BoardChild("widget_time_out")->GetVisible());
      } else {
        // Nothing to fade: stage 1 ends as it begins, 2 and 3 on the next updates.
        ASSERT_EQ(failed->Stage, 2);
        // With no message, stages 2 and 3 each last exactly one tick.
        EXPECT_EQ(StageLength(failed, dt), dt);
        EXPECT_EQ(StageLength(failed, dt), dt);
      }
      ASSERT_EQ(failed->Stage, 4);
      for (int r = 1; r <= 6; ++r)
        for (int a = 0; a < 8; ++a) EXPECT_EQ(ColorAt(r, a), -1);
      const int drop = StageLength(failed, dt);
      // Two windows are accepted for the drop: anything from 1500 ms, or a length within three
      // ticks of 786 ms.
      EXPECT_TRUE(drop >= 1500 || (drop >= 786 && drop < 786 + 3 * dt)) << drop;
      EXPECT_LT(drop, 1500 + 3 * dt);
      ASSERT_EQ(failed->Stage, 5);
      // The pause lasts 3000 ms within two ticks before the scenario dies.
      const int pause = RunUntilDead(widget, dt);
      EXPECT_GE(pause, 3000);
      EXPECT_LT(pause, 3000 + 2 * dt);
    }
  }
}

// Each scenario type is created directly by type name rather than through StartScenario, and
// parented under the holes group. The test expects each one to mark itself dead on its first
// update.
TEST_F(LevelEndTest, StagedScenariosWithoutABoardDieAtTheirFirstUpdate) {
  Build({});
  for (const char* type :
       {"scenario_level_complete", "scenario_level_failed", "scenario_start_level"}) {
    Ref<IWidget> widget = QueryInterface<IWidget>(CreateObjectByType(type));
    ASSERT_TRUE(widget) << type;
    Ref<IWidget> holder = Find<IWidget>("board")->GetChildren()->FindWidget(Variant("holes"));
    widget->SetParent(dynamic_cast<IWidgetOwner*>(holder.get()));
    widget->Update(10);
    EXPECT_TRUE(widget->IsDead()) << type;
    // Called on each widget before the next type is created.
    widget->ReleaseLinks();
  }
}

}  // namespace
}  // namespace vc::scentest
