#pragma once
// The controller the scheduler (online/console, cycles/Scheduler.cpp) is running, by its queue
// name, for the status line and the operator grids: named as the scheduler calls the library for
// an entry and blanked at the end of its pass, empty before its first pass. The scheduler owns it
// and alone changes it; every other part reads it through Name.

#include <string>

#include "torve/common/Limits.h"

namespace torve::online {

class RunningControllerState {
 public:
  // The queue name of the controller being run; blanks or empty while none is.
  const std::string& Name() const { return name_; }

  // The scheduler runs the controller of this queue name.
  void Begin(const std::string& queueName) { name_ = queueName; }
  // The scheduler's pass is over: no controller is being run.
  void EndPass() { name_.assign(common::ControllerNameWidth, ' '); }

 private:
  std::string name_;
};

}  // namespace torve::online
