/*
 * Shows an error's number, description and location on labelled lines of one message box; the
 * location is the caller's context, not part of the error.
 */
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"

namespace torve::common {

void ShowErrorMessage(ui::Dialogs& dialogs, const FileError& error, std::string_view context) {
  const std::string text = std::string(ErrorNumberLabel) + std::to_string(error.Number()) + CrLf +
                           ErrorDescriptionLabel + error.Description() + CrLf + ErrorLocationLabel +
                           std::string(context);
  ui::MsgBox(dialogs, text, ui::Buttons::OK, ui::Icon::Stop, WorkbenchTitle);
}

}  // namespace torve::common
