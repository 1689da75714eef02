/*
 * Passes changes to the run queue on to state.Queue: each function forwards its entry index,
 * seconds or name unchanged and keeps no state. An index is not range-checked here, so callers
 * rely on the queue's own handling.
 */
#include "torve/online/QueueChanges.h"

namespace torve::online {

bool CountDownToRun(OnlineState& state, int i, int seconds) {
  return state.Queue.CountDownToRun(i, seconds);
}

void ServeStopRequest(OnlineState& state, int i) {
  state.Queue.TurnOff(i);
}

void TakeStartRequest(OnlineState& state, int i) {
  state.Queue.TakeStartRequest(i);
}

void RestartCountdown(OnlineState& state, int i) {
  state.Queue.RestartCountdown(i);
}

void StopCountdown(OnlineState& state, int i) {
  state.Queue.StopCountdown(i);
}

void ChooseCurrentController(OnlineState& state, const std::string& name) {
  state.Queue.ChooseCurrent(name);
}

void ChooseRunPeriod(OnlineState& state, int i, int seconds) {
  state.Queue.SetPeriod(i, seconds);
}

}  // namespace torve::online
