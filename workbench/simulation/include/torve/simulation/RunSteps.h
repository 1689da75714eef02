#pragma once
// The steps of a simulation run that work on tables and files alone: the run counters, the
// clearing of the previous run's output, the solver's error line, the wait for a result file that
// is still being written, and the carry-over of a run's final values into the process data.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "torve/common/ControllerFiles.h"
#include "torve/common/ProcessData.h"
#include "torve/common/SimulationResults.h"
#include "torve/common/TagTable.h"
#include "torve/fs/Result.h"
#include "torve/ui/Clock.h"

namespace torve::simulation {

// The counters of a series of runs: the iterations the run is to reach (on Continue: still to
// run), those already run, the run number, and whether the run is a Continue (-1) or a Start (0).
struct RunCounters {
  int SimRequested = 1;
  std::int16_t SimDone = 0;
  int SimRunCount = 1;
  std::int16_t SimContinueFlag = 0;
  bool operator==(const RunCounters&) const = default;
};

// The message shown instead of a run when nothing is left to run (SimRequested - SimDone <= 0);
// `maximum` is the largest count the counter offers. Nothing when the run may go on.
std::optional<std::string> NothingLeftToRunMessage(const RunCounters& counters, int maximum);

// The counters of a Start (run 1 from iteration 0) or of a Continue (the next run number, asking
// for the iterations not yet run).
void AdvanceCounters(RunCounters& counters, bool continueRun);

// Deletes the previous run's output before a run: the input echo .tv8 and the final values .tvo
// always; on a Start also the solution .tv9 and the state file .tvs; on a Continue the state file
// only when it is empty (the library's state then lives on in it). Files missing are passed over.
void ClearPreviousOutput(const common::ControllerFiles& files, bool continueRun);

// True when line 4 of the input echo is the library's error line: "ERROR" from its third
// character on.
bool ReportsSolverError(std::string_view line4);

// The error line a run shows for a status other than 0 that the library explained nowhere.
std::string StatusErrorLine(std::int32_t status);

// Reads a result file through `read`, retrying every 2 s (after `onRetry`, on `clock`) while it is
// refused as busy or not permitted, for at most `limitSeconds`. Nothing when it could not be
// read: the file went missing, another error, or the time ran out.
std::optional<std::string> ReadWhenFree(const std::function<fs::Result<std::string>()>& read,
                                        ui::Clock& clock, const std::function<void()>& onRetry,
                                        int limitSeconds = 60);

// Carries a good run's final values into the process data, so that the next run starts from them:
// each CV's process value becomes its new value, each MV's initial setpoint its new setpoint and
// its previous setpoint the new setpoint less the last move, each DV's initial value its process
// value. `solver` holds the unpacked result blocks.
void CarryOverFinalValues(common::SolverResults& solver, const common::TagTable& tags,
                          common::ProcessData& data);

}  // namespace torve::simulation
