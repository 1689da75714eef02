#pragma once
// The changes of the online queue that other parts ask of the queue module by name: the
// scheduler's serving of each entry's requests and countdown in its pass, and the operator's
// choice of the displayed controller and of its run period. The scheduler decides when; the queue
// module keeps the flags, countdowns and periods (QueueState.h).

#include <string>

#include "torve/online/OnlineState.h"

namespace torve::online {

// Entry i, running with no request pending, counts down `seconds`; true when its countdown ended,
// which then starts again at the entry's period: its run is due.
bool CountDownToRun(OnlineState& state, int i, int seconds);
// Serves entry i's stop request: not running, no request pending.
void ServeStopRequest(OnlineState& state, int i);
// Takes entry i's start request; the scheduler then restarts its countdown or stops it.
void TakeStartRequest(OnlineState& state, int i);
// Entry i's next run one period away.
void RestartCountdown(OnlineState& state, int i);
// Entry i not running.
void StopCountdown(OnlineState& state, int i);

// The controller the operator chose to display, before the queue is written and read again.
void ChooseCurrentController(OnlineState& state, const std::string& name);
// The run period the operator chose for entry i, seconds, before the queue is written.
void ChooseRunPeriod(OnlineState& state, int i, int seconds);

}  // namespace torve::online
