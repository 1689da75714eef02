#pragma once
// Adding a new controller to the workbench's controller database.

#include <filesystem>
#include <string>

#include "torve/ui/Dialogs.h"

namespace torve::wizard {

// The most controllers the wizard lists besides the active entry.
inline constexpr int kWizardMaxListed = 50;

enum class Registration { Added, AlreadyListed, Full, Failed };

// Adds `name` (upper case, 8 characters) to `<offlineDir>/torvedbs.tvx`, keeping its hand-over
// code, its active entry (line 2, blank or not) and its list. A database holding no controller at
// all gets the name as its active entry; otherwise it is appended to the list. A name the list
// holds already, in any case, changes nothing; a list of 50 shows "Maximum Number 50 Already
// Exist - Cannot Update Database File". A missing or unreadable database, or one that cannot be
// written, is reported and left as it is (the workbench writes it before it starts the wizard).
Registration AddToControllerDatabase(const std::filesystem::path& offlineDir,
                                     const std::string& name, ui::Dialogs& dialogs);

}  // namespace torve::wizard
