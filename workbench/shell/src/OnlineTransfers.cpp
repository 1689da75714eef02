#include "torve/workbench/OnlineTransfers.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "torve/common/ControllerName.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/forms/Form.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/workbench/ControllerFolders.h"

namespace torve::workbench {
namespace {

namespace stdfs = std::filesystem;

// The files a transfer to the online folder works on, by extension.
constexpr const char* kRequiredOnlineFiles[] = {".tv1", ".tv2", ".tv3"};
constexpr const char* kStepResponseFiles[] = {".tw0", ".tw1", ".tw2", ".tw3"};
constexpr const char* kInterfaceFile = ".tvf";
constexpr const char* kOnlineResultFiles[] = {".tv8", ".tv9", ".tvo", ".tvs", ".tvk", ".tvg"};

ui::Answer Ask(ui::Dialogs& dialogs, const std::string& text, ui::Icon icon) {
  return ui::MsgBox(dialogs, text, ui::Buttons::YesNo, icon, common::WorkbenchTitle);
}

void Tell(ui::Dialogs& dialogs, const std::string& text, ui::Icon icon) {
  ui::MsgBox(dialogs, text, ui::Buttons::OK, icon, common::WorkbenchTitle);
}

// Whether the file name is <name>.<ext> with an extension a transfer back brings.
bool IsOfflineFile(const std::string& fileName, const std::string& name) {
  const std::string prefix = name + ".";
  if (fileName.size() <= prefix.size() ||
      !fs::SameNameIgnoringCase(fileName.substr(0, prefix.size()), prefix)) {
    return false;
  }
  const std::string extension = common::ToUpper(fileName.substr(prefix.size()));
  for (const char* begins : {"TV", "TW", "TB"}) {
    if (extension.starts_with(begins)) return true;
  }
  for (const char* whole : {"TID", "TDD", "TIP", "TDK", "TET"}) {
    if (extension == whole) return true;
  }
  return false;
}

std::vector<stdfs::path> OfflineFilesIn(const stdfs::path& folder, const std::string& name) {
  std::vector<stdfs::path> files;
  const auto found = fs::FindFolder(folder);
  if (!found) return files;
  std::error_code error;
  for (stdfs::directory_iterator it(*found, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && IsOfflineFile(it->path().filename().string(), name)) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The interface file holds the controller's link set-up. A controller cloned from a template
// brings one; it goes online where the online folder has none yet (the online program would
// otherwise start with an empty one, the link off and every tag blank), and the engineer is told.
// An online interface file is the one the online program's set-up screens keep: never replaced,
// and the engineer is told when it differs from the offline one (or either cannot be read), as the
// offline link set-up then does not go online.
void CarryInterfaceFile(ui::Dialogs& dialogs, const stdfs::path& source, const stdfs::path& target,
                        const std::string& name) {
  const std::string file = common::ControllerFileName(name, kInterfaceFile);
  const auto offline = fs::FindFile(source / file);
  if (!offline) return;
  if (const auto online = fs::FindFile(target / file)) {
    const auto offlineBytes = fs::ReadFile(*offline);
    const auto onlineBytes = fs::ReadFile(*online);
    if (!offlineBytes || !onlineBytes || offlineBytes.value() != onlineBytes.value()) {
      Tell(dialogs,
           "Interface File " + file + " (Link Set-Up) Kept On ONLINE - It Differs From OFFLINE",
           ui::Icon::Exclamation);
    }
    return;
  }
  if (common::CopyFileChecked(dialogs, *offline, target / file)) {
    Tell(dialogs, "Interface File " + file + " (Link Set-Up) Copied To ONLINE",
         ui::Icon::Information);
  }
}

}  // namespace

void TransferToOnline(ui::Dialogs& dialogs, const stdfs::path& offlineDir,
                      const stdfs::path& onlineDir, const std::string& name) {
  if (Ask(dialogs, "Transfer OFFLINE Files To ONLINE", ui::Icon::None) != ui::Answer::Yes) return;
  forms::HourglassPointer hourglass;
  const stdfs::path target = onlineDir / name;
  switch (CreateControllerFolder(target)) {
    case FolderCreation::Created:
      Tell(dialogs, target.string() + " Directory Created", ui::Icon::Information);
      break;
    case FolderCreation::Exists:
      if (Ask(dialogs,
              "Online '" + common::ControllerNameField(name) +
                  "' Controller Exists - OverWrite Files?",
              ui::Icon::Question) != ui::Answer::Yes ||
          Ask(dialogs, "Existing Files Will Be Updated", ui::Icon::Question) != ui::Answer::Yes) {
        return;
      }
      break;
    case FolderCreation::ParentMissing:
      Tell(dialogs, "Unable To Create" + target.string() + " Directory", ui::Icon::Information);
      return;
    case FolderCreation::Failed:
      break;  // the copies report what goes wrong
  }
  const stdfs::path source = offlineDir / name;
  for (const char* extension : kRequiredOnlineFiles) {
    const std::string file = common::ControllerFileName(name, extension);
    if (!common::CopyFileChecked(dialogs, source / file, target / file)) return;
  }
  for (const char* extension : kStepResponseFiles) {
    const std::string file = common::ControllerFileName(name, extension);
    if (fs::FileExists(source / file))
      common::CopyFileChecked(dialogs, source / file, target / file);
  }
  CarryInterfaceFile(dialogs, source, target, name);
  for (const char* extension : kOnlineResultFiles) {
    if (const auto old = fs::FindFile(target / common::ControllerFileName(name, extension))) {
      (void)fs::DeleteFile(*old);  // a file that cannot go is left; the next run replaces it
    }
  }
}

void TransferToOffline(ui::Dialogs& dialogs, const stdfs::path& offlineDir,
                       const stdfs::path& onlineDir, const std::string& name) {
  if (Ask(dialogs, "Transfer ONLINE Files To OFFLINE", ui::Icon::None) != ui::Answer::Yes) return;
  forms::HourglassPointer hourglass;
  const stdfs::path target = offlineDir / name;
  switch (CreateControllerFolder(target)) {
    case FolderCreation::ParentMissing:
      Tell(dialogs, "ERROR - Unable to create " + target.string() + " directory",
           ui::Icon::Information);
      return;
    case FolderCreation::Exists:
      if (Ask(dialogs, "Existing Files Will Be Updated", ui::Icon::Question) != ui::Answer::Yes) {
        return;
      }
      break;
    case FolderCreation::Created:
      Tell(dialogs, target.string() + " directory created", ui::Icon::Information);
      break;
    case FolderCreation::Failed:
      break;
  }
  const std::vector<stdfs::path> files = OfflineFilesIn(onlineDir / name, name);
  if (files.empty()) {
    Tell(dialogs, "Online " + name + " Files Do Not Exist", ui::Icon::Exclamation);
    return;
  }
  for (const stdfs::path& file : files) {
    if (!common::CopyFileChecked(dialogs, file, target / file.filename())) return;
  }
}

}  // namespace torve::workbench
