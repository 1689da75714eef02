#include "torve/workbench/OpenController.h"

#include <memory>
#include <string>

#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/TuningFile.h"
#include "torve/forms/Services.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {
namespace {

// Runs one reader; a FileError it passes on is shown here and counts as Failed.
template <class Reader>
common::ReadResult Run(const common::ControllerFiles& files, const char* extension,
                       Reader&& reader) {
  try {
    return reader();
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(files.dialogs, error,
                             common::TagReadContext + files.name + " " + extension);
    return common::ReadResult::Failed;
  }
}

common::ReadResult ReadUpTo(const common::ControllerFiles& files, ControllerFilesUpTo upTo,
                            ControllerTables& t) {
  using common::ReadResult;
  ReadResult result =
      Run(files, ".tv1", [&] { return common::ReadTagFile(files, t.tags, t.stamp); });
  if (result != ReadResult::Read || upTo == ControllerFilesUpTo::TagFile) return result;
  result =
      Run(files, ".tv2", [&] { return common::ReadModelFile(files, t.tags, t.model, t.stamp); });
  if (result != ReadResult::Read || upTo == ControllerFilesUpTo::ModelFile) return result;
  result = Run(files, ".tv3", [&] {
    return common::ReadTuningFile(files, t.tags, t.model.ModelHorizon, t.tuning, t.stamp);
  });
  if (result != ReadResult::Read || upTo == ControllerFilesUpTo::TuningFile) return result;
  return Run(files, ".tv4", [&] { return common::ReadProcessDataFile(files, t.tags, t.data); });
}

}  // namespace

bool OpenControllerFiles(Workbench& workbench, ControllerFilesUpTo upTo, ControllerTables& tables) {
  const ShellState& state = workbench.state;
  if (!common::IsUsableControllerName(state.ActiveController())) return false;
  const common::ControllerFiles files{state.ActiveControllerFolder(), state.ActiveController(),
                                      forms::Env().Dialogs(), forms::Env().Clock()};
  // The tables are large: the copy lives on the heap.
  auto read = std::make_unique<ControllerTables>(tables);
  switch (ReadUpTo(files, upTo, *read)) {
    case common::ReadResult::Read:
      tables = std::move(*read);
      return true;
    case common::ReadResult::UpgradeDeclined:
      workbench.EndProgram(1);
      return false;
    // A file of another controller has been reported with its path; the screen that asked for
    // it stays where it was.
    case common::ReadResult::NameMismatch:
    case common::ReadResult::Missing:
    case common::ReadResult::Failed:
      return false;
  }
  return false;
}

}  // namespace torve::workbench
