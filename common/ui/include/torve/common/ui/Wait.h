#pragma once
// The one wait of window code: WaitSeconds on the installed clock.

namespace torve::screens {

// Returns once more than `seconds` have passed, letting window events and timers run meanwhile
// (see common::WaitSeconds).
void Wait(float seconds);

}  // namespace torve::screens
