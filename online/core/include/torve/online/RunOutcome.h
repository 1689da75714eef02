#pragma once
// What became of one run of a controller, and the one routine that turns it into the status its
// history record and the plant keep and into whether it counts as control. The passes gather the
// facts where they find them (the library's status, a failed script, the link's answer); no part of
// the program picks a status of its own.

#include "torve/online/MovesNotSent.h"

namespace torve::online {

// Why a run's moves did not reach the plant although the run itself did not fail.
enum class MovesHeldBack {
  None,                 // they reached it (or, in PREDICT, were meant for no plant)
  ResultsNotTaken,      // no result file, none new, or one that could not be opened or read
  LinkOff,              // the controller's link switch is off
  PlantStandby,         // the plant's standby switch is on
  LinkProgramDown,      // the link program that carries the output file is not running
  PlantValuesTooOld,    // the values the moves were computed from are past the input age limit
  OutputsNotCarried,    // a write that failed, a link not started
  NotDisplayed,         // only the displayed controller's moves go to the plant
  PlantValuesNotTaken,  // the link input file has not been taken for the short-file limit
};

struct RunOutcome {
  // False for a period in which the controller did not run.
  bool ran = true;
  // The cycle's code: above 0 for a failed cycle (the library's status, a call that could not be
  // made, results that are not finite, a failed script: 30 or 40 plus its code), else the code of
  // a run that did not fail (0, a library's notice below 0, -99 at exit).
  int failedCycleCode = 0;
  MovesHeldBack heldBack = MovesHeldBack::None;
};

// The run's status: NoRunStatus when it did not run, else a failed cycle's own code, else the
// code of why its moves were held back (MovesNotSent.h), else the cycle's code.
int RunStatus(const RunOutcome& outcome);

// True when the run's moves reached the plant: only then may its service factor be above 0.
bool CountsAsControl(const RunOutcome& outcome);

}  // namespace torve::online
