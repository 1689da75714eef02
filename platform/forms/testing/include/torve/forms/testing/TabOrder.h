#pragma once
// Checks of a form's keyboard order.

#include <string>
#include <vector>

#include "torve/forms/Form.h"

namespace torve::forms::testing {

// The controls the Tab key reaches, in the order it reaches them, from the control that has the
// focus (or the first in tab order) until it comes back; each as its name ("name(i)" for an
// element of a control array).
std::vector<std::string> TabWalk(Form& form);

// The controls the Tab key can reach now, in reading order: by rows from the top, each row from
// the left. A control is on the row of the first control above it whose height spans its middle.
std::vector<std::string> ReadingOrder(const Form& form);

}  // namespace torve::forms::testing
