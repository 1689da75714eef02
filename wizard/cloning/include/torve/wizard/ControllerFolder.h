#pragma once
// Making a new controller's folder in the workbench's folder.

#include <filesystem>
#include <string>

#include "torve/ui/Dialogs.h"

namespace torve::wizard {

// Creates `<offlineDir>/<name>`, the name as typed; true when the folder is there to write into.
// A name that cannot name a controller's folder (common::IsUsableControllerName) or a folder that
// cannot be made shows "Controller Name <name> - Syntax Not Correct, Please Reenter"; an existing
// folder asks "Controller Name <NAME> Already Exists - Continue" and is used only after OK.
bool MakeControllerFolder(const std::filesystem::path& offlineDir, const std::string& name,
                          ui::Dialogs& dialogs);

}  // namespace torve::wizard
