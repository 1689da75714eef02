#pragma once
// The tests' set-up of the displayed controller, which its owner holds privately.

#include <utility>

#include "torve/online/OnlineState.h"

namespace torve::online::testing {

// Sets the displayed controller up as a test needs it: `edit` changes a copy, which is then
// displayed in its place.
template <class Edit>
void EditDisplayed(OnlineState& state, Edit&& edit) {
  ControllerContext displayed = state.Displayed();
  edit(displayed);
  state.Display.Load(std::move(displayed));
}

}  // namespace torve::online::testing
