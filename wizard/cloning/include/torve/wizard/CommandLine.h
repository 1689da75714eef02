#pragma once
// What the wizard takes from its command line: the workbench's version text and its folder.

#include <filesystem>
#include <string>
#include <vector>

namespace torve::wizard {

struct WizardStart {
  std::string Version;               // field 3: the workbench's version text
  std::filesystem::path OfflineDir;  // field 5: the workbench's folder
};

// Whether the wizard takes the command line: none (started by hand in the workbench's folder), or
// arguments that, joined by blanks, hold the five fields the workbench passes.
bool IsWizardCommandLine(const std::vector<std::string>& arguments);

// The arguments joined by blanks hold five fields separated by "!": field 3 (between the second
// and third "!") is the version, everything after the fourth "!", trailing blanks removed, is the
// folder, further "!" and blanks included. With fewer than four "!" (the wizard started by hand)
// the folder is `currentFolder` and the version is field 3 when there is one.
WizardStart ReadCommandLine(const std::vector<std::string>& arguments,
                            const std::filesystem::path& currentFolder);

}  // namespace torve::wizard
