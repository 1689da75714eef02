#pragma once
// The displayed controller's run frequency and each queued controller's mode as shown
// (RunSettingsState.h) are the online core's: the start-up and the result reading set them
// themselves, and the main window's modes (online/console) ask through the calls below.

#include <string>

#include "torve/online/OnlineState.h"

namespace torve::online {

// Entry `entry`'s controller is taken up for display: the run frequency becomes its queue period,
// at least the shortest period. The start-up takes up the first controller so, the main window
// the one the operator chooses.
void TakeUpController(OnlineState& state, int entry);
// The operator's choice in the run-frequency box, seconds.
void ChooseRunFrequency(OnlineState& state, int seconds);
// Entry `entry`'s mode as its queue flags now give it, as the main window's modes derive it.
void ShowMode(OnlineState& state, int entry, std::string mode);

}  // namespace torve::online
