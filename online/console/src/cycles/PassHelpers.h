#pragma once
// What the cycle passes share: the present time, waits that let events run, and the guard that
// keeps a failure inside a pass.

#include <chrono>
#include <exception>
#include <string>

#include "torve/console/CycleHost.h"
#include "torve/online/FileAccess.h"
#include "torve/online/OnlineState.h"

namespace torve::console {

// The present date and time as the record and the wait notes write it.
std::string PresentDate();
// The present time on the monotonic clock, which measures the passes.
std::chrono::steady_clock::time_point PresentMonotonic();
// Waits `seconds`, letting window events (the other cycle among them) run.
void WaitSeconds(float seconds);

// Reads the displayed controller's results in (online::ReadDisplayedResults). The reader empties
// the banner when the controller has no solver log; a reason the scheduler holds for not running an
// entry, the displayed controller's first, is shown then, so that it stays in sight until the
// entry runs or is stopped.
void ReadResultsKeepingHeldNote(online::OnlineState& state);

// After a failure part-way through a pass: the failure with the date, time and `note` into the
// alarm banner and the cycle error text, the debug list refreshed, and the activity record freed
// when the pass still holds it as `activity`.
void ReportPassFailure(online::OnlineState& state, CycleHost& host, const char* activity,
                       const char* note, const std::string& what);

// Runs `work`, the part of a pass that reads and writes files and serves the plant. A failure
// inside it ends that part only and is reported as ReportPassFailure says; a writer refuses a
// value before it replaces its file, so the files keep their last good contents. The caller
// re-arms its timer whatever happened. True when `work` completed.
template <class Work>
bool RunGuarded(online::OnlineState& state, CycleHost& host, const char* activity, const char* note,
                Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& failure) {
    ReportPassFailure(state, host, activity, note, failure.what());
  } catch (...) {
    ReportPassFailure(state, host, activity, note, "unknown error");
  }
  return false;
}

}  // namespace torve::console
