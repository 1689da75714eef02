#pragma once
// The whole clone of a template into a new controller: its folder, its files step by step and
// its entry in the controller database.

#include <filesystem>
#include <functional>
#include <string>

#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"
#include "torve/wizard/WizardTags.h"

namespace torve::wizard {

// True when two tags of the table carry the same new name (trailing blanks and case ignored:
// the controller files find names regardless of case).
bool NewNamesRepeat(const WizardTagTable& table);

enum class CloneOutcome {
  Stopped,    // the name was refused or the user cancelled: nothing written
  Failed,     // a step failed: what was written before it stays, no database entry
  Completed,  // every file written; the database entry was attempted
};

// Called after each step that succeeded with the progress value (1..8) and the status text.
using StepDone = std::function<void(int progress, const std::string& status)>;

// Refuses a template whose controller files the workbench does not take (TemplateRefusal: the
// refusal shown, nothing written, Stopped). Otherwise makes `<offlineDir>/<name>` (the name as
// typed, once it passes the controller-name rule; an existing folder only after the user's OK),
// clones every file of template `templateName` with the date and time of `now`, and, when every
// step succeeded, reports "New Controller <name> Files Completed" and adds the controller to the
// database. A failed step ends with "New Controller <name> Not Completed Due To File Errors".
CloneOutcome CloneController(const std::filesystem::path& offlineDir,
                             const std::string& templateName, const std::string& name,
                             const WizardTagTable& table, ui::WallTime now, ui::Dialogs& dialogs,
                             const StepDone& stepDone);

}  // namespace torve::wizard
