#pragma once
// The switch of the online routines' reports to the alarm text, for as long as an object lives.

#include "torve/online/OnlineState.h"

namespace torve::online {

// Sends reports to the alarm text while it lives and restores the previous setting after.
class AlarmReports {
 public:
  explicit AlarmReports(OnlineState& state) : state_(state), previous_(state.ReportToAlarm) {
    state_.ReportToAlarm = true;
  }
  ~AlarmReports() { state_.ReportToAlarm = previous_; }
  AlarmReports(const AlarmReports&) = delete;
  AlarmReports& operator=(const AlarmReports&) = delete;

 private:
  OnlineState& state_;
  bool previous_;
};

}  // namespace torve::online
