#pragma once
// The events of an entry's run that the scheduler and the link's read pass tell the result
// reading, which keeps what became of each entry's newest run (RunOutcomes.h). Each call names the
// event; the result reading decides what it changes.

#include "torve/online/OnlineState.h"
#include "torve/online/RunOutcome.h"

namespace torve::online {

// The scheduler called entry i's run: its results are not taken yet, and its moves are due when it
// is the displayed entry (only its moves go to the plant).
void NoteRunCalled(OnlineState& state, int i);
// Entry i's due run was not made: its records say so, not what an earlier run left.
void NoteRunNotMade(OnlineState& state, int i);
// Entry i was stopped: no move of it is due any more.
void NoteEntryStopped(OnlineState& state, int i);
// Entry i's run was held back, with the cause the link judged for its moves.
void NoteRunHeldBack(OnlineState& state, int i, const RunOutcome& held);

// The link's read pass asks the displayed entry i, running, to stop because its link input file
// has not been taken for the short-file limit, and withdraws that on any other read or when the
// entry's link is off.
void AskStopForInputNotTaken(OnlineState& state, int i);
void WithdrawStopForInputNotTaken(OnlineState& state, int i);
// The scheduler serves the stop: whether it was asked; it is not asked afterwards.
bool TakeStopForInputNotTaken(OnlineState& state, int i);

}  // namespace torve::online
