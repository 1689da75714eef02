#pragma once
// Checks of a form's menus as the desktop shows them.

#include <string>
#include <utility>
#include <vector>

#include "torve/forms/Form.h"

namespace torve::forms::testing {

// What the desktop shows wrong in the access keys of the form's menus (the menu bar, every menu
// under it and the pop-up menus hidden on it), each as "<menu>: <fault>" ("menu bar" for the bar):
// an access key that two items of one menu show (Alt and the key then only move between them), an
// item whose text has a letter or digit but shows no key, and a text that marks a character no key
// can give ("& " shows an underlined blank, a final "&" itself). Separators are left out. Empty
// when every item shows a key of its own. The form's window must be on the desktop.
std::vector<std::string> AccessKeyFaults(const Form& form);

// Every item (not a menu) under the form's menu bar with the access key the desktop shows for it
// (upper case; '\0' for none), the item named by its text without the mark and without a
// closing "...". The form's window must be on the desktop.
std::vector<std::pair<std::string, char>> ShownItemKeys(const Form& form);

}  // namespace torve::forms::testing
