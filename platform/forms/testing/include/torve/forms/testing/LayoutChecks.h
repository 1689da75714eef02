#pragma once
// Checks of where a form's controls lie as the desktop shows them.

#include <string>
#include <vector>

#include "torve/forms/Form.h"

namespace torve::forms::testing {

// Every control of the form that is visible in itself (whatever its containers) and does not lie
// wholly inside its container, each as "<control>: <left>,<top> <width>x<height> outside
// <container> <width>x<height>" (pixels). A form's inside is its client area, a picture box's its
// whole area, a frame's the area within its border line. Empty when every control shows whole.
std::vector<std::string> ControlsOutsideTheirContainers(const Form& form);

// Every pair of controls of the form that the window shows (each visible with all its containers),
// in the same container, whose areas share a pixel, each as "<control> over <control>: <left>,<top>
// <width>x<height>" (the area they share, pixels). A control standing wholly on a picture box
// beneath it is placed on that backdrop and does not count. Empty when no control covers part of
// another beside it.
std::vector<std::string> ControlsOverlappingSiblings(const Form& form);

}  // namespace torve::forms::testing
