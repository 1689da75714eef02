/*
 * Copies a file and, when that fails, shows a message chosen by the kind of error. Choosing the
 * message is kept apart from showing it, so the text can be had without a dialog.
 */
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/fs/Copy.h"

namespace torve::common {

ui::Message CopyFailureMessage(fs::ErrorKind kind, const std::filesystem::path& source,
                               const std::filesystem::path& target) {
  switch (kind) {
    case fs::ErrorKind::InUse:
      return {WorkbenchTitle, CopyOpenFileText, ui::Icon::Stop, ui::Buttons::OK};
    case fs::ErrorKind::PermissionDenied:
      return {WorkbenchTitle, CopyPermissionText, ui::Icon::Stop, ui::Buttons::OK};
    // Every other kind of error lands here, and only this message names the two paths, since
    // either of them may be the cause.
    default:
      return {WorkbenchTitle,
              std::string(CopyBadNamesPrefix) + source.string() + " & " + target.string(),
              ui::Icon::Exclamation, ui::Buttons::OK};
  }
}

bool CopyFileChecked(ui::Dialogs& dialogs, const std::filesystem::path& source,
                     const std::filesystem::path& target) {
  const fs::Status copied = fs::CopyFile(source, target);
  if (copied) return true;
  dialogs.ShowMessage(CopyFailureMessage(copied.error().kind, source, target));
  return false;
}

}  // namespace torve::common
