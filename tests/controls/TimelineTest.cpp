/*
 * Checks TTimeline, whose Advance moves a line through start delay, pass, cycle delay and stop.
 * Advance takes the clock by reference and rewrites it to the time within the current phase. It
 * returns whether to show the pass at that time, rest, or keep the last look. Cases give the clock
 * as a running total and check the result, the state and the rewritten clock after each step.
 */
#include "controls/Timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace vc {
namespace {

struct Step {
  int32_t dt;
  TTimelineShow show;
  TAnimationState state;
  int32_t time;  // the clock after the advance
};

struct Case {
  const char* name;
  int32_t startDelay, cycleDelay;
  bool loop, stopOnFirst;
  int64_t period;
  std::vector<Step> steps;
};

// In the loop case, at 1200 the 1000 ms pass ends with 200 carried into the 500 ms cycle delay,
// still shown as a pass. At 500 the delay ends exactly, so the line rests once with time 0.
TEST(TimelineTest, CarriesLeftOverTimeAcrossItsStates) {
  const Case cases[] = {
      {"start delay left with time to spare plays that time of the pass",
       100,
       0,
       false,
       false,
       1000,
       {{50, ts_Rest, as_Start, 50}, {80, ts_Pass, as_Animation, 30}}},
      {"a delay left exactly rests once more",
       100,
       0,
       false,
       false,
       1000,
       {{100, ts_Rest, as_Animation, 0}, {10, ts_Pass, as_Animation, 10}}},
      {"the end of a pass keeps the last look",
       0,
       0,
       false,
       false,
       1000,
       {{999, ts_Pass, as_Animation, 999},
        {1, ts_Keep, as_Stop, 1000},
        {500, ts_Keep, as_Stop, 1500}}},
      {"stop on first rests at the end", 0, 0, false, true, 1000, {{1200, ts_Rest, as_Stop, 1200}}},
      {"a loop shows the carried time and then waits out the cycle delay",
       0,
       500,
       true,
       false,
       1000,
       {{900, ts_Pass, as_Animation, 900},
        {300, ts_Pass, as_CycleDelay, 200},
        {300, ts_Rest, as_Animation, 0}}},
      {"a zero period stops at once", 0, 0, false, false, 0, {{1, ts_Keep, as_Stop, 1}}},
  };
  for (const Case& c : cases) {
    TTimeline line;
    line.StartDelayTime = c.startDelay;
    line.CycleDelayTime = c.cycleDelay;
    line.Loop = c.loop;
    line.StopOnFirst = c.stopOnFirst;
    line.Running = true;
    int32_t time = 0;
    for (const Step& s : c.steps) {
      // The next dt is added to the value Advance rewrote, not to the raw total.
      time += s.dt;
      EXPECT_EQ(line.Advance(time, c.period), s.show) << c.name;
      EXPECT_EQ(line.State, s.state) << c.name;
      EXPECT_EQ(time, s.time) << c.name;
    }
  }
}

// With no delays and a 5 ms period, a clock of 10 ends the pass and stops the line. SetLoop(false)
// leaves it stopped, while SetLoop(true) resets it to as_Start and running.
TEST(TimelineTest, LoopingAStoppedLineRunsItAgainFromTheStart) {
  TTimeline line;
  line.Running = true;
  int32_t time = 10;
  EXPECT_EQ(line.Advance(time, 5), ts_Keep);
  EXPECT_FALSE(line.Running);
  line.SetLoop(false);
  EXPECT_EQ(line.State, as_Stop);
  line.SetLoop(true);
  EXPECT_EQ(line.State, as_Start);
  EXPECT_TRUE(line.Running);
}

}  // namespace
}  // namespace vc
