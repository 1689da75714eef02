#include "torve/wizard/ControllerFolder.h"

#include "torve/common/ControllerName.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/wizard/Cloning.h"

namespace torve::wizard {

bool MakeControllerFolder(const std::filesystem::path& offlineDir, const std::string& name,
                          ui::Dialogs& dialogs) {
  const std::string syntax = "Controller Name " + name + " - Syntax Not Correct, Please Reenter";
  if (!common::IsUsableControllerName(name)) {
    ui::MsgBox(dialogs, syntax, ui::Buttons::OK, ui::Icon::None, kWizardTitle);
    return false;
  }
  const fs::Status made = fs::CreateFolder(offlineDir / name);
  if (made) return true;
  if (made.error().kind == fs::ErrorKind::AlreadyExists) {
    return ui::MsgBox(dialogs,
                      "Controller Name " + common::ToUpper(name) + " Already Exists - Continue",
                      ui::Buttons::OKCancel, ui::Icon::None, kWizardTitle) == ui::Answer::OK;
  }
  ui::MsgBox(dialogs, syntax, ui::Buttons::OK, ui::Icon::None, kWizardTitle);
  return false;
}

}  // namespace torve::wizard
