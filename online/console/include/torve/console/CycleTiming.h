#pragma once
// The arithmetic of the cycles' timing: the time of day in seconds, the length of a pass, the next
// intervals of the two cycle timers, and the display cycle's wait limit.

#include <chrono>
#include <optional>

#include "torve/ui/Clock.h"

namespace torve::console {

// The local time of day of `when` in seconds, to the hundredth. Kept in double: a 32-bit float
// holds the time of day only to about 2 ms, which would show in the intervals.
double SecondsSinceMidnight(ui::WallTime when);

// The seconds from `start` to `end` on the monotonic clock: a pass is measured there, so a step
// of the wall clock (set by the user, a time service, midnight) never lengthens or shortens it.
float PassSeconds(std::chrono::steady_clock::time_point start,
                  std::chrono::steady_clock::time_point end);

// The control timer's next interval: the scheduler tick less the pass, at least 2 s, in ms.
int ControlInterval(int schedulerTick, float passSeconds);

// The display timer's next interval: the link period (5..60 s; any other period counts as 20 s)
// less the pass, at least 2000 ms. The subtraction is made in 32-bit floats.
int DisplayInterval(int linkPeriod, float passSeconds);

// The display timer's next arming: what it comes for and in how many ms.
struct DisplayArming {
  bool lookAgain = false;
  int intervalMs = 0;
};

// The display timer's next arming after a pass, with the regular pass due in `untilRegularMs`
// (0 or less when it is due already) and a plant input found incomplete to be looked at again in
// `recheckInMs` (none when no look again is due): the look again when the regular pass comes later
// than it, else the regular pass at its own time (1 ms when it is due already), so that looks again
// never move it.
DisplayArming NextDisplayArming(int untilRegularMs, std::optional<int> recheckInMs);

// True while a display pass that has waited `waits` times 1 s for the record may wait again: fewer
// waits than 1.5 times the display timer's interval in seconds.
bool DisplayMayWaitAgain(int waits, int displayIntervalMs);

}  // namespace torve::console
