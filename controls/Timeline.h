// The time line shared by animations, blinks, scenarios and particle emitters: a start delay,
// one pass of `period` ms, then either a stop or, when looping, a cycle delay and the next pass.
// Time left over at a change of state is carried into the next state.
#pragma once

#include <cstdint>

namespace vc {

class IHierStorage;

enum TAnimationState : uint8_t { as_Start = 0, as_Animation = 1, as_CycleDelay = 2, as_Stop = 3 };

// What the owner shows after an advance.
enum TTimelineShow : uint8_t {
  ts_Rest,  // the resting look (first frame, start level): waiting, between passes, stopped on
            // first
  ts_Pass,  // the look at `time` ms into the pass
  ts_Keep,  // stopped: whatever was shown last stays
};

class TTimeline {
 public:
  // Runs the states over `time`, the clock of the current state that the owner has already
  // advanced (its own state time, or a widget's current time); reduces it as states change.
  TTimelineShow Advance(int32_t& time, int64_t period);

  // A stopped time line set to loop starts again; its clock is left as it is.
  void SetLoop(bool value);

  // The keys "loop", "stoponfirst", "startdelaytime" and "cycledelaytime" of its owner's XML.
  void LoadFromStorage(IHierStorage* storage);
  void SaveToStorage(IHierStorage* storage) const;

  bool Loop = false;
  bool StopOnFirst = false;
  bool Running = false;
  int32_t StartDelayTime = 0;
  int32_t CycleDelayTime = 0;
  TAnimationState State = as_Start;

 private:
  // Leaves a delay once `time` reaches it; true when the rest must be spent in the pass at once.
  bool LeaveDelay(int32_t& time, int32_t delay);
};

}  // namespace vc
