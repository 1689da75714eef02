#pragma once
// The displayed controller's run frequency and each queued controller's mode as the main window
// shows them, owned by the online core (RunSettings.h), the only part that changes them: the
// start-up takes up the first controller and shows its mode OFF, and the result reading shows OFF
// the mode of a controller it stops. The main window's modes (online/console, ControllerModes.h)
// ask through RunSettings.h: the run frequency follows the displayed entry's queue period when a
// controller is taken up and the operator's choice in the run-frequency box; each entry's mode is
// the one its queue flags give (ModeFromFlags). Every other part reads them through the const
// calls.

#include <algorithm>
#include <string>
#include <utility>

#include "torve/online/QueueState.h"

namespace torve::online {

class RunSettingsState {
 public:
  // The displayed controller's run period, seconds.
  int RunFrequency() const { return runFrequency_; }
  // Entry i's mode as shown ("OFF", or "OFF", "PREDICT" or "ON" padded as its flags give it);
  // empty before it was shown.
  const std::string& Mode(int i) const { return modes_[At(i)]; }

  // A controller taken up for display runs at its queue period, at least the shortest period.
  void TakeUpController(int queuePeriod) {
    runFrequency_ = std::max(queuePeriod, MinimumRunFrequency);
  }
  // The operator's choice in the run-frequency box.
  void ChooseRunFrequency(int seconds) { runFrequency_ = seconds; }
  // Entry i's mode as its queue flags now give it.
  void ShowMode(int i, std::string mode) { modes_[At(i)] = std::move(mode); }
  // Entry i's controller is stopped.
  void ShowOff(int i) { modes_[At(i)] = "OFF"; }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }
  static constexpr int MinimumRunFrequency = 5;

  int runFrequency_ = 0;
  PerEntry<std::string> modes_{};
};

}  // namespace torve::online
