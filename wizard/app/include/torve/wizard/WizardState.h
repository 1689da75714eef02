#pragma once
// What the whole wizard shares while it runs: the workbench's folder and version, the program's
// own folder, the tag tables of the template chosen last and of the DMC file converted last, and
// the new controller's name.

#include <filesystem>
#include <string>

#include "torve/common/TagTable.h"
#include "torve/wizard/WizardTags.h"

namespace torve::wizard {

inline constexpr int kWizardHelpTopic = 7;

struct WizardState {
  std::string Version;               // the workbench's version text
  std::filesystem::path OfflineDir;  // the workbench's folder
  std::filesystem::path ProgramDir;  // where torvewiz (and torve beside it) lives
  WizardTagTable Table;
  common::TagTable DmcTable;  // the tags of the DMC model file converted last
  std::string NewControllerName;

  std::filesystem::path HelpFile() const { return OfflineDir / "torve.hlp"; }
};

// Opens topic 7 of the help file, the topic of every Help menu of the wizard.
void ShowWizardHelp(const WizardState& state);

}  // namespace torve::wizard
