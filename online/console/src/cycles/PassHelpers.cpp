/*
 * Gives the passes their time and waits from the one clock of forms::Env(), and settles what the
 * alarm banner says. After a read of the results, a held scheduler note fills a banner left empty.
 * After a failure, the dated failure text is reported and the activity record released.
 */
#include "PassHelpers.h"

#include "torve/common/Helpers.h"
#include "torve/console/ActivityLog.h"
#include "torve/forms/Services.h"
#include "torve/online/Report.h"
#include "torve/online/Results.h"
#include "torve/online/ServiceNotes.h"

namespace torve::console {

std::string PresentDate() {
  return online::GeneralDate(forms::Env().Clock().Now());
}

std::chrono::steady_clock::time_point PresentMonotonic() {
  return forms::Env().Clock().Monotonic();
}

void WaitSeconds(float seconds) {
  common::WaitSeconds(forms::Env().Clock(), seconds);
}

void ReadResultsKeepingHeldNote(online::OnlineState& state) {
  int resultsCode = 0;
  online::ReadDisplayedResults(state, resultsCode);
  if (!state.Diagnostics.AlarmMessage().empty()) return;
  const int displayed = state.Queue.Index();
  // An index below 1 skips this lookup; the loop then takes the first entry that has a note.
  const std::string* held = displayed >= 1 ? online::SchedulerNote(state, displayed) : nullptr;
  for (int i = 1; held == nullptr && i <= state.Queue.Count(); ++i) {
    held = online::SchedulerNote(state, i);
  }
  if (held != nullptr) online::SayAlarm(state, *held);
}

void ReportPassFailure(online::OnlineState& state, CycleHost& host, const char* activity,
                       const char* note, const std::string& what) {
  const std::string now = PresentDate();
  online::SayCycleError(state, now + note + what);
  // A record naming another activity is left alone, since this pass no longer holds it.
  if (host.ActivityLog()[1].activity == activity) {
    WriteActivity(host.ActivityLog(), NoActivity, now);
  }
  host.DebugList();
}

}  // namespace torve::console
