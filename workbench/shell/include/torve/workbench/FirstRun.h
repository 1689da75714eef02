#pragma once
// The first-run installation of a fresh workbench folder: the template controller SHELL, the
// online program and the initial controller database are shipped into the start folder; the first
// normal start moves them into place once the engineer has accepted the agreement.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/ui/Dialogs.h"

namespace torve::workbench {

inline constexpr const char* TemplateControllerName = "SHELL";
// The shipped initial copy of the controller database.
inline constexpr const char* InitialDatabaseFile = "torvedbs.tvy";

inline constexpr const char* FolderCreationFailedText =
    "Error In Initializing Subdirectories - Check Free Space";

// The shipped files of the template controller in the start folder, SHELL.T1V to SHELL.T4V, and
// the names they are installed under, SHELL.TV1 to SHELL.TV4.
std::string ShippedTemplateFile(int n);
std::string InstalledTemplateFile(int n);
// The file names of the online program and the computation library in the start folder (the
// Linux names of torve1.exe and torventx.dll).
std::string OnlineProgramFile();
std::string ComputationLibraryFile();

// True when all six of SHELL.T1V to SHELL.T4V, the online program and the computation library
// exist in `startFolder` (names without case).
bool IsFirstRun(const std::filesystem::path& startFolder);

enum class InstallResult {
  Installed,     // every step ran; copies that failed were reported
  FolderFailed,  // a folder could not be created (reported): the program is to end
};

// Installs the shipped files of `startFolder` (the offline folder):
//  1. creates <startFolder>/SHELL (an existing one is used), then copies SHELL.T<n>V to
//     SHELL/SHELL.TV<n>;
//  2. creates `onlineDir` with any missing parents (an existing one is used), then copies the
//     online program into it;
//  3. copies torvedbs.tvy to torvedbs.tvx when that does not exist;
//  4. when every copy succeeded, deletes SHELL.T1V to SHELL.T4V, the online program and
//     torvedbs.tvy (also when torvedbs.tvx existed already). After a failed copy every shipped file
//     stays, so that the next start finds a first run and installs again. The computation library
//     is neither copied nor deleted.
// Each failed copy shows its message (CopyFileChecked) and the installation goes on. A folder that
// cannot be created shows "Error In Initializing Subdirectories - Check Free Space" (error icon,
// title "TORVE") and stops the installation at once with FolderFailed; files copied before stay.
InstallResult InstallShippedFiles(const std::filesystem::path& startFolder,
                                  const std::filesystem::path& onlineDir, ui::Dialogs& dialogs);

// The agreement shown on the first run: 56 lines of at most 110 characters, 15 lines of heading
// and 41 lines of terms.
const std::vector<std::string>& AgreementLines();

}  // namespace torve::workbench
