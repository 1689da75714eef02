#pragma once
// The model editor's message boxes, all titled "TORVE".

#include <string>

#include "torve/common/Messages.h"
#include "torve/forms/Services.h"
#include "torve/ui/Dialogs.h"

namespace torve::models {

inline ui::Answer Ask(const std::string& text, ui::Buttons buttons, ui::Icon icon) {
  return ui::MsgBox(forms::Env().Dialogs(), text, buttons, icon, common::WorkbenchTitle);
}

inline void Warn(const std::string& text) {
  Ask(text, ui::Buttons::OK, ui::Icon::Exclamation);
}

}  // namespace torve::models
