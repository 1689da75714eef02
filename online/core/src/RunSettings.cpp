/*
 * Passes run-setting requests on to the settings kept in the online state, looking up the entry's
 * queued period when a controller is taken up.
 */
#include "torve/online/RunSettings.h"

#include <utility>

namespace torve::online {

void TakeUpController(OnlineState& state, int entry) {
  state.RunSettings.TakeUpController(state.Queue.Period(entry));
}

void ChooseRunFrequency(OnlineState& state, int seconds) {
  state.RunSettings.ChooseRunFrequency(seconds);
}

void ShowMode(OnlineState& state, int entry, std::string mode) {
  state.RunSettings.ShowMode(entry, std::move(mode));
}

}  // namespace torve::online
