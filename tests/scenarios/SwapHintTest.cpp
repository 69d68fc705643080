// The swap of two balls and the hint that shows one.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/MotionWidgets.h"
#include "scenarios/HintScenario.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace vc::scentest {
namespace {

// Two rings of eight holes, one color per hole; the first row is ring 1, so ColorAt(1, 0) reads 0
// in the tests below.
const Rows kRings = {{0, 1, 2, 3, 4, 5, 6, 0}, {1, 2, 3, 4, 5, 6, 0, 1}};

TEST_F(ScenarioTest, SwapFliesBothBallsForItsLifetimeThenExchangesThem) {
  // Each case names both holes by ring and position, the flight time both moving balls must carry,
  // and whether they fly an arc.
  struct Case {
    int r1, a1, r2, a2;
    int lifetime;
    bool circle;
  };
  // Neighbours on a ring are 77 pixels apart here; across a ring 100; opposite spokes 200.
  const std::vector<Case> cases = {
      {1, 0, 2, 0, 500, false},
      {1, 0, 1, 4, 750, false},  // 1000 capped; opposite spokes move straight
      {1, 0, 1, 1, 383, true},
      {1, 7, 1, 0, 383, true},  // across the wrap
  };
  // Every step size runs every case on a freshly built board, so each case starts from the colors
  // of kRings.
  for (int dt : kSteps)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(dt) + " " + HoleName(c.r1, c.a1) + "-" + HoleName(c.r2, c.a2));
      Build(kRings);
      const std::string h1 = HoleName(c.r1, c.a1), h2 = HoleName(c.r2, c.a2);
      const int color1 = ColorAt(c.r1, c.a1), color2 = ColorAt(c.r2, c.a2);
      // Drains the sounds left by building, so the check after the first tick sees only what the
      // swap played.
      Sounds();
      Ref<IWidget> swap = Start("scenario_exchange_balls", {{"hole1", h1}, {"hole2", h2}});
      ASSERT_TRUE(swap);
      // One tick is enough for the swap to put both flights in the scenario group, each named
      // after the hole it leaves.
      Tick(dt);
      for (const std::string& name : {h1, h2}) {
        Ref<IWidget> move = InGroup(name);
        ASSERT_TRUE(move) << name;
        // In these cases neighbours on one ring fly an arc; a pair across rings or on opposite
        // spokes flies straight.
        EXPECT_EQ(dynamic_cast<TCircularMotionWidget*>(move.get()) != nullptr, c.circle);
        EXPECT_EQ(move->GetProperty("timetolive"), Variant(c.lifetime));
        EXPECT_TRUE(move->GetProperty("surface").AsInterface());
      }
      auto* there = dynamic_cast<TMoveWidget*>(InGroup(h1).get());
      // The flight from the first hole starts at that hole and ends at the second, so the two
      // flights cross.
      EXPECT_EQ(there->StartPosX, HoleLeft(c.r1, c.a1, 8));
      EXPECT_EQ(there->EndPosY, HoleTop(c.r2, c.a2, 8));
      if (c.circle) {
        // Both arc cases turn about x 400, the one across the wrap included.
        EXPECT_EQ(dynamic_cast<TCircularMotionWidget*>(there)->CenterX, 400);
      }
      // The ball left in the hole is hidden while its flying copy moves, so it is not seen twice.
      EXPECT_FALSE(FindBallOfHole(Hole(c.r1, c.a1).get())->GetVisible());
      const std::vector<std::string> sounds = Sounds();
      ASSERT_EQ(sounds.size(), 1u);
      EXPECT_TRUE(sounds[0] == "sound_swap1" || sounds[0] == "sound_swap2" ||
                  sounds[0] == "sound_swap3")
          << sounds[0];

      // The first tick already ran dt milliseconds before RunUntilDead starts counting, so took is
      // the whole life of the swap: longer than its flights, but ending within three steps after
      // them.
      const int took = dt + RunUntilDead(swap, dt);
      EXPECT_GT(took, c.lifetime);
      EXPECT_LE(took, c.lifetime + 3 * dt);
      EXPECT_EQ(ColorAt(c.r1, c.a1), color2);
      EXPECT_EQ(ColorAt(c.r2, c.a2), color1);
      EXPECT_TRUE(FindBallOfHole(Hole(c.r1, c.a1).get())->GetVisible());
      EXPECT_TRUE(FindBallOfHole(Hole(c.r2, c.a2).get())->GetVisible());
      // Each hole of the pair gets its link tint once, the first hole first.
      EXPECT_EQ(board_->LinkTints, (std::vector<std::string>{h1 + "+", h2 + "+"}));

      // The swap back restores the board.
      Tick(dt);
      // A second swap of the same pair, started a tick later, must undo the first.
      Ref<IWidget> back = Start("scenario_exchange_balls", {{"hole1", h1}, {"hole2", h2}});
      EXPECT_GT(RunUntilDead(back, dt), c.lifetime);
      EXPECT_EQ(ColorAt(c.r1, c.a1), color1);
      EXPECT_EQ(ColorAt(c.r2, c.a2), color2);
    }
}

// One unknown hole is enough: hole10 exists but hole99 does not, so no flight starts, no color
// moves and no tint is set, yet the swap still plays its sound.
TEST_F(ScenarioTest, SwapWithAnUnknownHoleOnlySoundsAndEndsAtOnce) {
  Build(kRings);
  Ref<IWidget> swap = Start("scenario_exchange_balls", {{"hole1", "hole10"}, {"hole2", "hole99"}});
  Tick(10);
  EXPECT_TRUE(swap->IsDead());
  EXPECT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(board_->GetScenarioGroup()->GetChildren()->GetCount(), 1);  // the sound gate only
  EXPECT_EQ(ColorAt(1, 0), 0);
  EXPECT_TRUE(board_->LinkTints.empty());
}

TEST_F(ScenarioTest, FlightsStartAndEndOnWholePixels) {
  Build(kRings);
  // A fractional left makes the rounding visible: 470.6 becomes 471, where truncation would give
  // 470; the flight ending at hole11 and the one leaving it both use the rounded value.
  Hole(1, 1)->SetLeft(470.6);
  Start("scenario_exchange_balls", {{"hole1", "hole10"}, {"hole2", "hole11"}});
  Tick(10);
  EXPECT_EQ(dynamic_cast<TMoveWidget*>(InGroup("hole10").get())->EndPosX, 471);
  EXPECT_EQ(dynamic_cast<TMoveWidget*>(InGroup("hole11").get())->StartPosX, 471);
}

TEST_F(ScenarioTest, AScenarioAttachedAgainBeginsAgainAfterItsWholeDelay) {
  Build(kRings);
  Ref<IWidget> hint = Start("scenario_hint_link", {{"hole1", "hole11"},
                                                   {"hole2", "hole21"},
                                                   {"startdelaytime", "600"},
                                                   {"cycledelaytime", "4000"}});
  // 25 ticks of 10 ms use up 250 ms of the 600 ms start delay before the hint is attached again.
  for (int t = 0; t < 250; t += 10) Tick(10);
  // Reattaching restarts the start delay, so the sound comes 600 ms after this line, not 350.
  hint->SetParent(board_.get());
  Sounds();
  for (int t = 0; t < 590; t += 10) Tick(10);
  EXPECT_TRUE(Sounds().empty()) << "the delay counts from the new attachment";
  Tick(10);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_hint"}));
}

TEST_F(ScenarioTest, SwapSurvivesABallTakenAwayWhileItFlies) {
  Build(kRings);
  Ref<IWidget> swap = Start("scenario_exchange_balls", {{"hole1", "hole10"}, {"hole2", "hole20"}});
  Tick(10);
  // Takes the ball out of hole20 while both flights are in the air.
  TakeBallFromHole(Hole(2, 0).get());
  EXPECT_GT(RunUntilDead(swap, 10), 0);
  // hole10 ends with no ball, since the ball bound for it was taken; hole20 still receives
  // hole10's color-0 ball, parented to the hole widget itself.
  EXPECT_EQ(ColorAt(1, 0), -1);
  EXPECT_EQ(ColorAt(2, 0), 0);
  EXPECT_EQ(FindBallOfHole(Hole(2, 0).get())->GetParent(),
            dynamic_cast<IWidgetOwner*>(Hole(2, 0).get()));
}

// Adds to the scenario fixture a helper that ticks a hint and counts its showings by the sound
// each one plays.
class HintTest : public ScenarioTest {
 protected:
  // Counts the hint's showings over `ms` and checks that its tracked list stays short.
  int Showings(const Ref<IWidget>& hint, int dt, int ms, int& firstAt) {
    int showings = 0;
    firstAt = -1;
    auto* scenario = dynamic_cast<TScenarioHintLink*>(hint.get());
    // Ticks run while time < ms, so ms is rounded up to whole steps, and the loop stops early once
    // the hint dies.
    for (int time = 0; time < ms && !hint->IsDead(); time += dt) {
      Tick(dt);
      for (const std::string& s : Sounds())
        if (s == "sound_hint" && showings++ == 0) firstAt = time + dt;
      // At most four names means two ghosts per hole, so ghosts of earlier showings are not left
      // behind.
      EXPECT_LE(SplitHoleList(scenario->GetChildNames()).size(), 4u);
    }
    return showings;
  }
};

TEST_F(HintTest, HintShowsAfterItsWaitAndRepeatsAfterEachPause) {
  for (int dt : kSteps) {
    SCOPED_TRACE(dt);
    Build(kRings);
    Ref<IWidget> hint = Start("scenario_hint_link", {{"hole1", "hole10"},
                                                     {"hole2", "hole20"},
                                                     {"startdelaytime", "1000"},
                                                     {"cycledelaytime", "4000"}});
    ASSERT_EQ(hint->GetName(), "scenario_hint_link");
    int firstAt = 0;
    // With a 1000 ms start delay nothing shows in the first 990 ms, and the next 50 ms bring
    // exactly one showing.
    EXPECT_EQ(Showings(hint, dt, 990, firstAt), 0);
    EXPECT_EQ(InGroup("hole10_hint"), nullptr);
    EXPECT_EQ(Showings(hint, dt, 50, firstAt), 1);
    // The ghosts: 100 pixels take 500 ms there and 500 ms back; the way back waits unseen.
    Ref<IWidget> there = InGroup("hole10_hint"), back = InGroup("hole10_hint_back");
    ASSERT_TRUE(there && back && InGroup("hole20_hint") && InGroup("hole20_hint_back"));
    EXPECT_EQ(there->GetProperty("timetolive"), Variant(500));
    // The outgoing ghost starts at kHintGhostStart, while the return ghost waits at 0 with its
    // current time still below zero.
    EXPECT_EQ(there->GetTransparentLevel(), kHintGhostStart);
    EXPECT_EQ(back->GetTransparentLevel(), 0);
    EXPECT_LT(back->GetProperty("currenttime").AsInt(), 0);
    // Unlike a swap, the hint leaves the real ball visible.
    EXPECT_TRUE(FindBallOfHole(Hole(1, 0).get())->GetVisible());
    // Then every 1000 ms of ghosts and 4000 ms of pause, for as long as it is left alone.
    EXPECT_EQ(Showings(hint, dt, 19000, firstAt), 3);
    // spent is the time the first two calls actually ran, each rounded up to whole steps; e.g. dt
    // 30 gives 990 + 60 = 1050.
    const int spent = (990 + dt - 1) / dt * dt + (50 + dt - 1) / dt * dt;
    // firstAt now marks the second showing, due after 1000 ms of delay, 1000 ms of ghosts and 4000
    // ms of pause.
    EXPECT_NEAR(spent + firstAt, 1000 + 1000 + 4000, 3 * dt);
    EXPECT_FALSE(hint->IsDead());
  }
}

TEST_F(HintTest, HintWaitsWhileHintsAreOffAndEndsAfterOneShowingWithoutAPause) {
  Build(kRings);
  // With hints off the hint only waits: 2000 ms pass with no showing and no ghost.
  hintGame_->ShowHints = Variant("no");
  Ref<IWidget> hint = Start("scenario_hint_link", {{"hole1", "hole10"},
                                                   {"hole2", "hole11"},
                                                   {"startdelaytime", "100"},
                                                   {"cycledelaytime", "300"}});
  int firstAt = 0;
  EXPECT_EQ(Showings(hint, 10, 2000, firstAt), 0);
  EXPECT_EQ(InGroup("hole10_hint"), nullptr);
  hintGame_->ShowHints = Variant("yes");
  // Once hints are on it shows within 400 ms; hole10 and hole11 are ring neighbours, so the ghost
  // flies an arc.
  EXPECT_EQ(Showings(hint, 10, 400, firstAt), 1);
  EXPECT_TRUE(dynamic_cast<TCircularMotionWidget*>(InGroup("hole10_hint").get()));

  Build(kRings);
  Ref<IWidget> once = Start(
      "scenario_hint_link",
      {{"hole1", "hole10"}, {"hole2", "hole20"}, {"startdelaytime", "0"}, {"cycledelaytime", "0"}});
  // A zero pause ends the hint after one showing: its 1000 ms of ghosts plus at most four 10 ms
  // steps.
  const int took = RunUntilDead(once, 10);
  EXPECT_GT(took, 1000);
  EXPECT_LE(took, 1040);
}

}  // namespace
}  // namespace vc::scentest
