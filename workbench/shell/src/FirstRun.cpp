#include "torve/workbench/FirstRun.h"

#include <system_error>

#include "torve/common/ControllerDatabase.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/sys/ProgramNames.h"

namespace torve::workbench {
namespace {

std::string Mapped(std::string_view windowsName) {
  return std::string(sys::LinuxFileName(windowsName).value_or(windowsName));
}

// Makes `folder` exist as a folder (with its parents when `withParents`); returns the folder as it
// is spelled on disk, or nothing when it cannot be made.
std::optional<std::filesystem::path> EnsureFolder(const std::filesystem::path& folder,
                                                  bool withParents) {
  if (auto existing = fs::FindFolder(folder)) return existing;
  if (withParents) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
  } else {
    (void)fs::CreateFolder(folder);
  }
  return fs::FindFolder(folder);
}

void ReportFolderFailure(ui::Dialogs& dialogs) {
  ui::MsgBox(dialogs, FolderCreationFailedText, ui::Buttons::OK, ui::Icon::Stop,
             common::WorkbenchTitle);
}

// Deletes a shipped file; one that is gone already is no error.
void DeleteShipped(const std::filesystem::path& file) {
  if (auto existing = fs::FindFile(file)) (void)fs::DeleteFile(*existing);
}

}  // namespace

std::string ShippedTemplateFile(int n) {
  return std::string(TemplateControllerName) + ".T" + std::to_string(n) + "V";
}

std::string InstalledTemplateFile(int n) {
  return std::string(TemplateControllerName) + ".TV" + std::to_string(n);
}

std::string OnlineProgramFile() {
  return Mapped("torve1.exe");
}

std::string ComputationLibraryFile() {
  return Mapped("torventx.dll");
}

bool IsFirstRun(const std::filesystem::path& startFolder) {
  for (int n = 1; n <= 4; ++n) {
    if (!fs::FileExists(startFolder / ShippedTemplateFile(n))) return false;
  }
  return fs::FileExists(startFolder / OnlineProgramFile()) &&
         fs::FileExists(startFolder / ComputationLibraryFile());
}

InstallResult InstallShippedFiles(const std::filesystem::path& startFolder,
                                  const std::filesystem::path& onlineDir, ui::Dialogs& dialogs) {
  const auto templateFolder = EnsureFolder(startFolder / TemplateControllerName, false);
  if (!templateFolder) {
    ReportFolderFailure(dialogs);
    return InstallResult::FolderFailed;
  }
  bool everyCopy = true;
  for (int n = 1; n <= 4; ++n) {
    everyCopy &= common::CopyFileChecked(dialogs, startFolder / ShippedTemplateFile(n),
                                         *templateFolder / InstalledTemplateFile(n));
  }

  const auto onlineFolder = EnsureFolder(onlineDir, true);
  if (!onlineFolder) {
    ReportFolderFailure(dialogs);
    return InstallResult::FolderFailed;
  }
  everyCopy &= common::CopyFileChecked(dialogs, startFolder / OnlineProgramFile(),
                                       *onlineFolder / OnlineProgramFile());

  if (!fs::FileExists(startFolder / common::ControllerDatabaseFile)) {
    everyCopy &= common::CopyFileChecked(dialogs, startFolder / InitialDatabaseFile,
                                         startFolder / common::ControllerDatabaseFile);
  }

  // The shipped files are what makes the next start a first run: they go only together, once
  // everything is in place, so that a failed copy leads to a whole installation next time.
  if (everyCopy) {
    for (int n = 1; n <= 4; ++n) DeleteShipped(startFolder / ShippedTemplateFile(n));
    DeleteShipped(startFolder / OnlineProgramFile());
    DeleteShipped(startFolder / InitialDatabaseFile);
  }
  return InstallResult::Installed;
}

}  // namespace torve::workbench
