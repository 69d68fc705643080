// The scenario base (tracking, creation, sounds, copies) and the letter and extra-life
// scenarios.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "controls/MotionWidgets.h"
#include "scenarios/LetterScenarios.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace vc::scentest {
namespace {

// Only the child made with true as the last argument is tracked, so the names list holds "a"
// alone, with its leading ';', and only "a" dies when the scenario is torn down. A second "a" is
// refused because the name is in use, and the two failing templates give nothing.
TEST_F(ScenarioTest, ChildrenAreMadeOnceByNameAndTemplatesThatFailGiveNothing) {
  Build({{0}});
  Ref<TVellichordScenario> scenario = Create<TVellichordScenario>();
  scenario->SetParent(board_.get());
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("name", Variant("a"));
  params->SetValue("lifetime", Variant("20"));
  EXPECT_TRUE(scenario->CreateChild("move_ball", params.get(), true));
  EXPECT_FALSE(scenario->CreateChild("move_ball", params.get(), true));  // name in use
  EXPECT_FALSE(scenario->CreateChild("broken", params.get(), true));
  EXPECT_FALSE(scenario->CreateChild("no_such_template", params.get(), true));
  params->SetValue("name", Variant("b"));
  EXPECT_TRUE(scenario->CreateChild("move_ball", params.get(), false));
  EXPECT_EQ(scenario->GetChildNames(), ";a");
  // Torn down early, it takes its tracked child with it and leaves the others.
  scenario->ReleaseLinks();
  EXPECT_TRUE(InGroup("a")->IsDead());
  EXPECT_FALSE(InGroup("b")->IsDead());
}

TEST_F(ScenarioTest, ScenarioWithoutABoardDiesAtItsFirstUpdate) {
  Build({});
  for (const char* type : {"scenario_falls", "scenario_explosion", "scenario_hint_link"}) {
    Ref<IWidget> scenario = QueryInterface<IWidget>(CreateNamedObject(type, "s"));
    ASSERT_TRUE(scenario) << type;
    Ref<IWidget> holes = board_->GetChildren()->FindWidget(Variant("holes"));
    // Set under the "holes" widget rather than the board itself, each scenario has no board to
    // work on, so a single 10 ms update kills it.
    scenario->SetParent(dynamic_cast<IWidgetOwner*>(holes.get()));
    scenario->Update(10);
    EXPECT_TRUE(scenario->IsDead()) << type;
  }
}

TEST_F(ScenarioTest, ABoardSoundPlaysAtMostOncePer50Ms) {
  Build({});
  // Ten ticks of 10 ms span 100 ms, and "sound_drop" is asked for twenty times in that span. With
  // at most one play per 50 ms, only the requests at 0 ms and 50 ms sound, giving 2. "sound_hint"
  // is throttled separately and also plays twice.
  for (int t = 0; t < 100; t += 10) {
    PlayBoardSound(board_.get(), "sound_drop");
    PlayBoardSound(board_.get(), "sound_drop");
    PlayBoardSound(board_.get(), "sound_hint");
    Tick(10);
  }
  const std::vector<std::string> sounds = Sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_drop"), 2);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_hint"), 2);
}

class TFullMixerEngine : public test::TFakeEngine {
 public:
  // Throws on every call, as a mixer with no free channel does.
  uint32_t PlaySound(ISound*) override { throw std::runtime_error("no free channel"); }
};

TEST_F(ScenarioTest, AFullMixerLeavesTheSoundOutAndTheSwapGoesOn) {
  Ref<TFullMixerEngine> full = Create<TFullMixerEngine>();
  screen_->Engine = full.get();
  Build({{0, 1}});
  // hole10 starts with colour 0 and hole11 with colour 1. ColorAt(1, 0) reading 1 shows that the
  // swap finished even though every sound it asked for threw.
  Ref<IWidget> swap = Start("scenario_exchange_balls", {{"hole1", "hole10"}, {"hole2", "hole11"}});
  EXPECT_NO_THROW(RunUntilDead(swap, 10));
  EXPECT_EQ(ColorAt(1, 0), 1);
  window_->ReleaseLinks();
  window_ = nullptr;
}

TEST_F(ScenarioTest, WidgetsCopyThroughTheirXml) {
  Build({{3}});
  // A copy made through its XML keeps the hole's name and level and its ball's colour. A null
  // widget gives an empty string, and an unknown type or broken XML gives no widget.
  Ref<IWidget> copy = CloneWidget(Hole(1, 0).get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "hole10");
  EXPECT_EQ(copy->GetProperty("level"), Variant(1));
  EXPECT_EQ(FindBallOfHole(copy.get())->GetProperty("color"), Variant(3));
  EXPECT_EQ(WidgetToXml(nullptr), "");
  EXPECT_FALSE(CreateWidgetFromXml("<widget type='no_such_type' name='x'/>"));
  EXPECT_FALSE(CreateWidgetFromXml("<widget"));
}

TEST_F(ScenarioTest, LetterFliesToItsPlaceThenUncoversItAndScores) {
  struct Case {
    std::string templ;
    int flight;
  };
  // Each step size runs a letter flying for 1500 ms and a still letter with no flight.
  for (int dt : kSteps)
    for (const Case& c : {Case{"scenario_show_letter", 1500}, Case{"still_letter", 0}}) {
      SCOPED_TRACE(std::to_string(dt) + " " + c.templ);
      Build({}, 8, 6, "<widget type='text_widget' name='widget_flyoutscore'/>");
      board_->Score = 40;
      Ref<IWidget> letter = Start(c.templ, {{"x1", "0"},
                                            {"y1", "0"},
                                            {"x2", "300"},
                                            {"y2", "0"},
                                            {"NumLetter", "2"},
                                            {"Score", "100"},
                                            {"text", "A"}});
      ASSERT_TRUE(letter);
      EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_letter_fly"}));
      int t = 0;
      while (board_->Uncovered.empty() && t < 5000) {
        Tick(dt);
        t += dt;
        // Checked once, at the first tick at or past half the flight. The letter moves linearly
        // from x1 0 to x2 300: at dt 10, t 750 gives 150.
        if (c.flight > 0 && t <= c.flight / 2 && t + dt > c.flight / 2) {
          Ref<IWidget> text = letter->GetChildren()->FindWidget(Variant("letter"));
          EXPECT_NEAR(text->GetLeft(), 300.0 * t / c.flight, 0.5);
        }
      }
      // The letter uncovers on the first tick past its flight, so no later than one step after it.
      EXPECT_GT(t, c.flight);
      EXPECT_LE(t, c.flight + dt);
      EXPECT_EQ(board_->Uncovered, (std::vector<int32_t>{2}));
      // The starting 40 plus the letter's Score of 100.
      EXPECT_EQ(board_->Score, 140);
      Ref<IWidget> points = board_->GetChildren()->FindWidget(Variant("102"));
      ASSERT_TRUE(points);
      EXPECT_EQ(dynamic_cast<TMoveWidget*>(points.get())->EndPosY, 100);
      EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_letter"}));
      // The burst fades for a second, then its last particles (up to 300 ms) die out.
      const int rest = RunUntilDead(letter, dt);
      EXPECT_GT(rest, 1300);
      EXPECT_LE(rest, 1300 + 3 * dt);
    }
}

TEST_F(ScenarioTest, LetterWithoutAFlyoutUncoversOnlyAndScoresSaturate) {
  Build({});
  // With no widget_flyoutscore on the board, the letter still uncovers its place but adds nothing
  // to the score.
  Ref<IWidget> letter = Start("scenario_show_letter", {{"NumLetter", "1"}, {"Score", "5"}});
  Tick(10);
  Tick(10);
  EXPECT_EQ(board_->Uncovered, (std::vector<int32_t>{1}));
  EXPECT_EQ(board_->Score, 0);

  Build({}, 8, 6, "<widget type='text_widget' name='widget_flyoutscore'/>");
  board_->Score = std::numeric_limits<int32_t>::max() - 10;
  Start("scenario_show_letter", {{"NumLetter", "1"}, {"Score", "2000000000"}});
  Tick(10);
  Tick(10);
  // max - 10 plus 2000000000 clamps at the int32 maximum instead of wrapping to a negative score.
  EXPECT_EQ(board_->Score, std::numeric_limits<int32_t>::max());
}

TEST_F(ScenarioTest, ExtraLifeAddsALifeAtOnceAndFadesItsBurst) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Build({});
    Ref<IWidget> life = Start("scenario_add_life");
    // The life is added at Start, before any tick, and the final check shows it is not taken back
    // when the scenario dies.
    EXPECT_EQ(board_->Lives, 4);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_add_life"}));
    Ref<IWidget> burst = life->GetChildren()->FindWidget(Variant("stsystem"));
    int t = 0;
    for (; t + dt <= 400; t += dt) Tick(dt);
    // The burst emits at its full 400 until 400 ms.
    EXPECT_EQ(burst->GetProperty("emission_count"), Variant(400));
    for (; t < 600; t += dt) Tick(dt);
    // After 400 ms the emission follows 400 - 1600(f - 0.5)², which reaches 0 at 800 ms. At t 600,
    // f is 0.75, giving 400 - 1600 × 0.0625 = 300.
    const double f = t / 800.0;
    EXPECT_NEAR(burst->GetProperty("emission_count").AsInt(), 400 - 1600 * (f - 0.5) * (f - 0.5),
                1);
    t += RunUntilDead(life, dt);
    EXPECT_GT(t, 1000);
    EXPECT_LE(t, 1000 + 3 * dt);
    EXPECT_EQ(board_->Lives, 4);
  }
}

TEST_F(ScenarioTest, ExtraLifeWithoutAStageTimeEndsAfterItsFadeOut) {
  Build({});
  // TimeStage1='0' leaves out the full-emission stage, so only the fade runs: at 10 ms ticks the
  // scenario dies after 200 to 230 ms, with its burst at an emission count of 0.
  Ref<IWidget> life = CreateWidgetFromStorage(
      ctest::Xml("<widget type='scenario_add_life' name='l' TimeStage1='0'><widgets>"
                 "<widget type='stochastic_particle_system' name='stsystem'/></widgets></widget>")
          .get());
  life->SetParent(board_.get());
  board_->GetChildren()->AddWidget(life);
  EXPECT_EQ(board_->Lives, 4);
  const int took = RunUntilDead(life, 10);
  EXPECT_GT(took, 200);
  EXPECT_LE(took, 230);
  EXPECT_EQ(life->GetChildren()->FindWidget(Variant("stsystem"))->GetProperty("emission_count"),
            Variant(0));
}

}  // namespace
}  // namespace vc::scentest
