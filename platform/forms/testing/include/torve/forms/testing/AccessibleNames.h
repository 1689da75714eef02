#pragma once
// What assistive technology (a screen reader) is told of a form's controls.

#include <string>
#include <vector>

#include "torve/forms/Form.h"

namespace torve::forms::testing {

// Every control of the form that takes input (a text box, a list, a grid, a folder list, a scroll
// bar, a slider, a check box), shown or not, whose name, as the desktop's accessibility interface
// gives it, is empty: each as "<control> (<role>)". Empty when every one is named.
std::vector<std::string> InputsWithoutAccessibleName(const Form& form);

// Every name (blanks run together) that two or more of those controls share: each as
// "<name>: <control> <control> ...". Empty when each named control has a name of its own.
std::vector<std::string> InputsSharingAName(const Form& form);

// Every option button of the form that assistive technology is told is something other than a
// radio button (a check box, say), by its name.
std::vector<std::string> OptionButtonsNotAnnouncedAsRadio(const Form& form);

}  // namespace torve::forms::testing
