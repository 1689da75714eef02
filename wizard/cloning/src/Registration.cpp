#include "torve/wizard/Registration.h"

#include "torve/common/ControllerDatabase.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/wizard/Cloning.h"

namespace torve::wizard {

Registration AddToControllerDatabase(const std::filesystem::path& offlineDir,
                                     const std::string& name, ui::Dialogs& dialogs) {
  const std::filesystem::path path = offlineDir / common::ControllerDatabaseFile;
  if (!fs::FileExists(path)) {
    ui::MsgBox(dialogs, "Controller Database " + path.string() + " Not Found", ui::Buttons::OK,
               ui::Icon::Exclamation, kWizardTitle);
    return Registration::Failed;
  }
  common::ControllerDatabase db;
  try {
    common::ReadControllerDatabase(offlineDir, dialogs, db, common::WorkbenchMaxControllers);
  } catch (const common::FileError& error) {
    ui::MsgBox(dialogs, error.what(), ui::Buttons::OK, ui::Icon::Exclamation, kWizardTitle);
    return Registration::Failed;
  }
  const std::string field = common::ControllerNameField(common::TrimRight(name));
  for (int i = 1; i <= db.ControllerCount(); ++i) {
    if (db.ControllerNames[i] == field) return Registration::AlreadyListed;
  }
  if (db.ControllerCount() >= kWizardMaxListed) {
    ui::MsgBox(dialogs, "Maximum Number 50 Already Exist - Cannot Update Database File",
               ui::Buttons::OK, ui::Icon::Exclamation, kWizardTitle);
    return Registration::Full;
  }
  if (db.ControllerCount() == 0 && common::TrimRight(db.ControllerNames[0]).empty()) {
    db.ControllerNames[0] = field;
  } else {
    db.ControllerNames.push_back(field);
  }
  if (OpenOutputChecked(path, dialogs) != kOutputOpened) return Registration::Failed;
  try {
    common::WriteControllerDatabase(offlineDir, db);
  } catch (const common::FileError& error) {
    ui::MsgBox(dialogs, error.what(), ui::Buttons::OK, ui::Icon::Exclamation, kWizardTitle);
    return Registration::Failed;
  }
  return Registration::Added;
}

}  // namespace torve::wizard
