#include "torve/workbench/ShellDatabase.h"

#include <string>

#include "torve/common/ControllerDatabase.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/forms/Services.h"
#include "torve/workbench/ShellState.h"

namespace torve::workbench {

void ReadShellDatabase(ShellState& state) {
  try {
    common::ReadControllerDatabase(state.OfflineDir, forms::Env().Dialogs(), state.Database);
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(
        forms::Env().Dialogs(), error,
        std::string("Read Controller Data Base ") + common::ControllerDatabaseFile);
  }
}

}  // namespace torve::workbench
