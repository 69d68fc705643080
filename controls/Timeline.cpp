/*
 * Runs the time line's state machine and stores its settings. Advance switches on State, and
 * LeaveDelay hands whatever time is left after a start or cycle delay to the pass in the same
 * call. A finished pass either stops or, when looping, moves into the cycle delay with the time
 * left over.
 */
#include "controls/Timeline.h"

#include <string>

#include "widgets/WidgetClasses.h"

namespace vc {

void TTimeline::LoadFromStorage(IHierStorage* storage) {
  static constexpr TAttrRead kReads[] = {
      {"loop", {}}, {"stoponfirst", {}}, {"startdelaytime", {}}, {"cycledelaytime", {}}};
  const TAttrValues values(storage, kReads);
  Loop = values.Yes(0);
  StopOnFirst = values.Yes(1);
  StartDelayTime = values.Int(2, 0);
  CycleDelayTime = values.Int(3, 0);
}

void TTimeline::SaveToStorage(IHierStorage* storage) const {
  storage->WriteValue("startdelaytime", Variant(std::to_string(StartDelayTime)));
  storage->WriteValue("cycledelaytime", Variant(std::to_string(CycleDelayTime)));
  storage->WriteValue("loop", Variant(Loop ? "yes" : "no"));
  storage->WriteValue("stoponfirst", Variant(StopOnFirst ? "yes" : "no"));
}

void TTimeline::SetLoop(bool value) {
  Loop = value;
  if (!value) return;
  // Only a stopped line goes back to its start delay; a line in any other state keeps it.
  if (State == as_Stop) State = as_Start;
  Running = true;
}

bool TTimeline::LeaveDelay(int32_t& time, int32_t delay) {
  if (time < delay) return false;
  State = as_Animation;
  // With time 250 and delay 100, time becomes 50 and is spent in the pass at once. A zero delay
  // keeps the whole time.
  if (delay != 0) time %= delay;
  return time != 0;
}

TTimelineShow TTimeline::Advance(int32_t& time, int64_t period) {
  // A delay left with time to spare enters the pass, which never asks for another round, so two
  // rounds suffice; the bound only guards against a state changed under us.
  for (int round = 0; round < 4; ++round) {
    switch (State) {
      case as_Start:
        if (LeaveDelay(time, StartDelayTime)) continue;
        return ts_Rest;
      case as_CycleDelay:
        if (LeaveDelay(time, CycleDelayTime)) continue;
        return ts_Rest;
      case as_Animation:
        if (time >= period) {
          if (!Loop) {
            Running = false;
            State = as_Stop;
            // With StopOnFirst the resting look returns; otherwise the last frame of the pass
            // stays.
            return StopOnFirst ? ts_Rest : ts_Keep;
          }
          State = as_CycleDelay;
          // With time 1300 and period 500, 300 ms are carried into the cycle delay. A zero period
          // keeps the time as it is.
          if (period != 0) time = static_cast<int32_t>(time % period);
        }
        return ts_Pass;
      case as_Stop:
        return ts_Keep;
    }
  }
  return ts_Keep;
}

}  // namespace vc
