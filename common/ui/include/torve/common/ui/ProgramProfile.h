#pragma once
// What the shared screen routines take from the program they run in: the title of their message
// and input boxes, and how long a screen image waits for the input box to leave the screen.

#include <string>

namespace torve::screens {

struct ProgramProfile {
  std::string title;
  float imageWaitSeconds = 0;
};

// The workbench ("TORVE"), the online program ("TORVEON") and the wizard ("TORVEWIZ").
const ProgramProfile& WorkbenchProfile();
const ProgramProfile& OnlineProfile();
const ProgramProfile& WizardProfile();

}  // namespace torve::screens
