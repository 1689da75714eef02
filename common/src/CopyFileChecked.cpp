#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/fs/Copy.h"

namespace torve::common {

bool CopyFileChecked(ui::Dialogs& dialogs, const std::filesystem::path& source,
                     const std::filesystem::path& target) {
  const fs::Status copied = fs::CopyFile(source, target);
  if (copied) return true;
  switch (copied.error().kind) {
    case fs::ErrorKind::InUse:
      ui::MsgBox(dialogs, CopyOpenFileText, ui::Buttons::OK, ui::Icon::Stop, WorkbenchTitle);
      break;
    case fs::ErrorKind::PermissionDenied:
      ui::MsgBox(dialogs, CopyPermissionText, ui::Buttons::OK, ui::Icon::Stop, WorkbenchTitle);
      break;
    default:
      ui::MsgBox(dialogs,
                 std::string(CopyBadNamesPrefix) + source.string() + " & " + target.string(),
                 ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
      break;
  }
  return false;
}

}  // namespace torve::common
