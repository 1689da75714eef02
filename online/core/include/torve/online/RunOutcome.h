#pragma once
// What became of one run of a controller, and the one routine that judges it: the status its
// history record keeps and the plant is told, the service factor of both, and the cause the
// banner's note of its moves gives. The passes gather the facts where they find them (the
// library's status, a failed script, a result file, the link's answer); no part of the program
// picks a status, a factor or a cause of its own.

#include <chrono>
#include <string>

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
  // The link's write of them had not ended when the pass stopped waiting for it: not control
  // until the link tells what became of them, which it is asked at the latest at the next pass.
  MovesOnTheirWay,
};

struct RunOutcome {
  // False for a period in which the controller did not run.
  bool ran = true;
  // The cycle's code: above 0 for a failed cycle (the library's status, a call that could not be
  // made, results that are not finite, a failed script: 30 or 40 plus its code), else the code of
  // a run that did not fail (0, a library's notice below 0, -99 at exit).
  int failedCycleCode = 0;
  MovesHeldBack heldBack = MovesHeldBack::None;
  // Where the moves stopped: the result file, or the link (its program, its switch) that did not
  // carry them; empty when they reached the plant.
  std::string where{};
  // What was found there, as the part that looked says it ("No File", the link's answer, the
  // link input file and why it was not taken); empty when the reason says it all.
  std::string found{};
  // The service factor of the run's MVs and mode (ServiceFactorOf) when its moves were to go.
  float mvFactor = 0.0f;
  // While its moves are on their way: the history records the run owes (one, or two after a
  // period without a run), held until what became of them is known, the time they are dated and
  // the entry's mode when it ran ("ON", "PREDICT", "OFF"), which they keep whatever the mode is
  // when they are written.
  int recordsHeld = 0;
  std::chrono::system_clock::time_point heldAt{};
  std::string heldMode{};
};

// The judgement of a run.
struct RunVerdict {
  // NoRunStatus when it did not run, else a failed cycle's own code, else the code of why its
  // moves were held back (MovesNotSent.h), else the cycle's code.
  int status = 0;
  // Whether its moves reached the plant: only then does it count as control.
  bool reached = false;
  // The run's mvFactor when its moves reached the plant, else 0.
  float serviceFactor = 0.0f;
  // Why its moves did not reach the plant, as the banner says it after `where`: a failed cycle's
  // own failure whatever file was found missing, else the reason held back with what was found.
  // Empty when they reached it or no run took place.
  std::string cause{};
};

RunVerdict Judge(const RunOutcome& outcome);

}  // namespace torve::online
