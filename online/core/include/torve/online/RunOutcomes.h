#pragma once
// What became of each queue entry's newest run, owned by the result reading (online/core,
// Results.h): whether its moves are still due, its outcome (RunOutcome.h) with the history
// records it holds while its moves are on their way, the service factor the plant is told, and
// whether the read pass asked a stop for an input not taken. Only the online core changes it,
// through the calls below, which name the event: the result reading, the history update, and the
// result reading's routines (RunEvents.h) through which the scheduler (a run called, held back,
// not made, stopped) and the link's read pass (a stop asked or withdrawn) tell it their events;
// the factor the plant is told is noted by the one judgement of it (JudgeServiceFactor). Every
// other part reads it through the const calls.

#include <chrono>
#include <string>
#include <utility>

#include "torve/online/QueueState.h"
#include "torve/online/RunOutcome.h"

namespace torve::online {

class RunOutcomes {
 public:
  // What became of the entry's newest run, as the scheduler and the result reading gathered it:
  // its record, the banner's note of its moves and the factor the plant is told are its judgement
  // (Judge). A run whose results are not read yet has not reached the plant.
  const RunOutcome& Last(int i) const { return last_[At(i)]; }
  // Set when the scheduler runs the displayed entry, cleared when the result reading sends that
  // run's moves: while it is set no move of the entry's newest run has reached the plant, and the
  // entry's service factor counts as not controlled.
  bool MovesDue(int i) const { return movesDue_[At(i)]; }
  // The factor of the entry's newest judgement, which the plant is told.
  float ServiceFactor(int i) const { return serviceFactor_[At(i)]; }

  // The scheduler called the entry's run: its results are not taken yet, and its moves are due
  // when it is the displayed entry (only its moves go to the plant).
  void NoteRunCalled(int i, bool displayed) {
    movesDue_[At(i)] = displayed;
    last_[At(i)] = {.heldBack = MovesHeldBack::ResultsNotTaken};
  }
  // The entry's due run was not made: its records say so, not what an earlier run left.
  void NoteNoRun(int i) {
    movesDue_[At(i)] = false;
    last_[At(i)] = {.ran = false};
  }
  // The entry was stopped: no move of it is due any more.
  void NoteStopped(int i) { movesDue_[At(i)] = false; }
  // A run held back, with the cause the link judged for its moves.
  void NoteHeldBack(int i, const RunOutcome& held) { last_[At(i)] = held; }
  // The result reading's outcome of the entry's run.
  void NoteOutcome(int i, const RunOutcome& outcome) { last_[At(i)] = outcome; }
  // The run's moves reached the plant (sent, or settled by the link's answer).
  void NoteDelivered(int i) { movesDue_[At(i)] = false; }
  // What the link's answer made of moves on their way: where they stopped and what was found
  // there, or none when they reached the plant.
  void NoteMovesSettled(int i, MovesHeldBack reason, std::string where, std::string found) {
    RunOutcome& run = last_[At(i)];
    run.heldBack = reason;
    run.where = std::move(where);
    run.found = std::move(found);
  }
  // The judgement of the entry's run gives the factor the plant is told.
  void NoteJudged(int i, const RunVerdict& verdict) {
    serviceFactor_[At(i)] = verdict.serviceFactor;
  }
  // The history records the run owes, held while its moves are on their way, with the time they
  // are dated and the mode the entry ran in.
  void HoldRecords(int i, int due, std::chrono::system_clock::time_point at, std::string mode) {
    RunOutcome& run = last_[At(i)];
    run.recordsHeld = due;
    run.heldAt = at;
    run.heldMode = std::move(mode);
  }
  // The records held, now to be written; none are held afterwards.
  int TakeHeldRecords(int i) { return std::exchange(last_[At(i)].recordsHeld, 0); }

  // The read pass asks the displayed entry, running, to stop because its link input file has not
  // been taken for the short-file limit, and withdraws that on any other read or when the entry's
  // link is off.
  void AskStopForInputNotTaken(int i) { stopForInputNotTaken_[At(i)] = true; }
  void WithdrawStopForInputNotTaken(int i) { stopForInputNotTaken_[At(i)] = false; }
  // The scheduler serves the stop: whether it was asked; it is not asked afterwards.
  bool TakeStopForInputNotTaken(int i) {
    return std::exchange(stopForInputNotTaken_[At(i)], false);
  }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }

  PerEntry<bool> movesDue_{};
  PerEntry<bool> stopForInputNotTaken_{};
  PerEntry<RunOutcome> last_{};
  PerEntry<float> serviceFactor_{};
};

}  // namespace torve::online
