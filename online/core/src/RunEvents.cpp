/*
 * Records what happens to a queue entry's run in state.Runs, which holds all the state; nothing is
 * decided here.
 */
#include "torve/online/RunEvents.h"

namespace torve::online {

void NoteRunCalled(OnlineState& state, int i) {
  // Whether the entry is the displayed one is settled at the call, so a later change of display
  // does not alter it.
  state.Runs.NoteRunCalled(i, i == state.Queue.Index());
}

void NoteRunNotMade(OnlineState& state, int i) {
  state.Runs.NoteNoRun(i);
}

void NoteEntryStopped(OnlineState& state, int i) {
  state.Runs.NoteStopped(i);
}

void NoteRunHeldBack(OnlineState& state, int i, const RunOutcome& held) {
  state.Runs.NoteHeldBack(i, held);
}

void AskStopForInputNotTaken(OnlineState& state, int i) {
  state.Runs.AskStopForInputNotTaken(i);
}

void WithdrawStopForInputNotTaken(OnlineState& state, int i) {
  state.Runs.WithdrawStopForInputNotTaken(i);
}

bool TakeStopForInputNotTaken(OnlineState& state, int i) {
  return state.Runs.TakeStopForInputNotTaken(i);
}

}  // namespace torve::online
