#pragma once
// What the cycle passes share: the present time, waits that let events run, and the switch of
// the online routines' reports to the alarm text for the length of a pass.

#include <string>

#include "torve/online/OnlineState.h"

namespace torve::console {

// The present date and time as the record and the wait notes write it.
std::string PresentDate();
// The present time of day in seconds since midnight.
double PresentSeconds();
// Waits `seconds`, letting window events (the other cycle among them) run.
void WaitSeconds(float seconds);

// Sends reports to the alarm text while it lives and restores the previous setting after.
class AlarmReports {
 public:
  explicit AlarmReports(online::OnlineState& state)
      : state_(state), previous_(state.ReportToAlarm) {
    state_.ReportToAlarm = true;
  }
  ~AlarmReports() { state_.ReportToAlarm = previous_; }
  AlarmReports(const AlarmReports&) = delete;
  AlarmReports& operator=(const AlarmReports&) = delete;

 private:
  online::OnlineState& state_;
  bool previous_;
};

}  // namespace torve::console
