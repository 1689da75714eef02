#pragma once
// Checks of a form's menus.

#include <string>
#include <vector>

#include "torve/forms/Form.h"

namespace torve::forms::testing {

// The access keys that two or more items of one menu share (with Alt and the key the desktop
// then only moves between them), each as "<menu>: <key> (<caption>, <caption>...)"; the menu bar
// is "menu bar". Hidden items and separators are left out. Empty when every key is its item's own.
std::vector<std::string> AccessKeyClashes(const Form& form);

}  // namespace torve::forms::testing
