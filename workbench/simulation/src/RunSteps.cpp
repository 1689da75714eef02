/*
 * Holds the steps around a solver run that need no window: the check for remaining iterations, the
 * counters, removal of old output, the patient reading of a file, the error line and the
 * carry-over of final values. The functions keep no state between calls and work on what they are
 * given. A fresh start and a continued run differ in how the counters move and in which output
 * files survive.
 */
#include "torve/simulation/RunSteps.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/FormatPattern.h"

namespace torve::simulation {

// No message means the run may go ahead. With 30 requested and 30 done it is refused; with 50
// requested it goes on.
std::optional<std::string> NothingLeftToRunMessage(const RunCounters& counters, int maximum) {
  if (counters.SimRequested - counters.SimDone > 0) return std::nullopt;
  return "Simulation Already Completed For " + textio::FormatNumber(counters.SimDone, "###0") +
         " Iterations.\r\nPlease Increase Simulation Counter To Run Additional Simulations\r\n"
         "Max Number of Simulations Allowed = " +
         textio::FormatNumber(maximum, "###0");
}

void AdvanceCounters(RunCounters& counters, bool continueRun) {
  if (continueRun) {
    counters.SimContinueFlag = -1;
    counters.SimRunCount += 1;
    // The request shrinks to what is left: 50 requested with 30 done becomes 20. Calling this
    // twice for one run would subtract the finished iterations twice.
    counters.SimRequested -= counters.SimDone;
  } else {
    counters.SimRunCount = 1;
    counters.SimContinueFlag = 0;
    counters.SimDone = 0;
  }
}

void ClearPreviousOutput(const common::ControllerFiles& files, bool continueRun) {
  // Deletion results are ignored here, so a file that cannot be deleted does not stop the run.
  for (const char* extension : {".tv8", ".tvo"}) (void)fs::DeleteFile(files.PathOf(extension));
  if (!continueRun) {
    for (const char* extension : {".tv9", ".tvs"}) (void)fs::DeleteFile(files.PathOf(extension));
    return;
  }
  // A continued run keeps .tv9 and .tvs, except for a .tvs of zero length. If the size cannot be
  // read, the file stays.
  const auto state = fs::FindFile(files.PathOf(".tvs"));
  std::error_code ec;
  if (state && std::filesystem::file_size(*state, ec) == 0 && !ec) (void)fs::DeleteFile(*state);
}

bool ReportsSolverError(std::string_view line4) {
  // The word must start at the third character, as in the lines StatusErrorLine builds. The length
  // test comes first because substr throws when its start lies past the end.
  return line4.size() >= 7 && line4.substr(2, 5) == "ERROR";
}

std::string StatusErrorLine(std::int32_t status) {
  return "  ERROR # " + std::to_string(status);
}

std::optional<std::string> ReadWhenFree(const std::function<fs::Result<std::string>()>& read,
                                        ui::Clock& clock, const std::function<void()>& onRetry,
                                        int limitSeconds) {
  constexpr std::chrono::seconds kRetryPause{2};
  // The deadline uses the monotonic clock, so setting the system time does not stretch or shorten
  // the wait.
  const auto giveUp = clock.Monotonic() + std::chrono::seconds(limitSeconds);
  for (;;) {
    auto bytes = read();
    if (bytes.ok()) return std::move(bytes).value();
    const auto kind = bytes.error().kind;
    const bool busy = kind == fs::ErrorKind::PermissionDenied || kind == fs::ErrorKind::InUse;
    // Only a file that is held or denied is worth another try; other errors end at once. It also
    // stops when the next try would fall after the deadline: with a limit of 5 seconds and quick
    // reads, tries come at 0, 2 and 4.
    if (!busy || clock.Monotonic() + kRetryPause > giveUp) return std::nullopt;
    clock.Wait(kRetryPause);
    onRetry();
  }
}

void CarryOverFinalValues(common::SolverResults& solver, const common::TagTable& tags,
                          common::ProcessData& data) {
  for (int i = 1; i <= tags.NumCV; ++i) data.Cv[i].CvProcessValue = solver.Cv(i, 3);
  for (int i = 1; i <= tags.NumMV; ++i) {
    data.Mv[i].MvSetpointInitial = solver.Mv(i, 1);
    // The setpoint before the last move is the new one less its change: 52 after a change of 2
    // gives 50.
    data.Mv[i].MvSetpointPrevious = solver.Mv(i, 1) - solver.Mv(i, 2);
  }
  // DVs have no solver result here, so their present process value becomes the starting value.
  for (int i = 1; i <= tags.NumDV; ++i) data.Dv[i].DvInitialValue = data.Dv[i].DvProcessValue;
}

}  // namespace torve::simulation
