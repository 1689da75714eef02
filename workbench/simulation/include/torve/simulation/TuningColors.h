#pragma once
// Colours of the tuning grids' cells.

#include "torve/forms/Color.h"

namespace torve::simulation {

// A cell with this background opens no editor; white makes it writable again.
inline constexpr forms::Color kReadOnlyGrey = forms::RGB(200, 200, 200);
inline constexpr forms::Color kWritableWhite = forms::RGB(255, 255, 255);
// Text of a variable that is off or bad, and of a value above its high or below its low.
inline constexpr forms::Color kGreyText = forms::RGB(128, 128, 128);
inline constexpr forms::Color kBlackText = forms::RGB(0, 0, 0);
inline constexpr forms::Color kRedText = forms::RGB(255, 0, 0);
inline constexpr forms::Color kBlueText = forms::RGB(0, 0, 255);

}  // namespace torve::simulation
