#include "torve/workbench/RemapControllerFiles.h"

#include <memory>

#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TuningFile.h"
#include "torve/forms/Form.h"

namespace torve::workbench {
namespace {

constexpr const char* kRemapContext = "Update Model and Tuning Files for Controller ";

}  // namespace

bool RemapControllerFiles(const common::ControllerFiles& files, ControllerTables& tables,
                          const common::ModelFileSelection& selected) {
  if (ui::MsgBox(files.dialogs, RemapQuestionText, ui::Buttons::OKCancel, ui::Icon::Information,
                 common::WorkbenchTitle) != ui::Answer::OK) {
    return false;
  }
  forms::HourglassPointer hourglass;
  // The tables are large: the copy lives on the heap.
  auto remapped = std::make_unique<ControllerTables>(tables);
  try {
    using common::ReadResult;
    // A reader that does not read (a file naming another controller) has reported it itself.
    if (common::ReadModelFile(files, remapped->tags, remapped->model, remapped->stamp) !=
            ReadResult::Read ||
        // The tuning and process-data files were written for the tag table before the change:
        // their records are carried over by name.
        common::ReadTuningFile(files, remapped->tags, remapped->model.ModelHorizon,
                               remapped->tuning, remapped->stamp, nullptr,
                               common::BlockOrder::ByName) != ReadResult::Read ||
        common::ReadProcessDataFile(files, remapped->tags, remapped->data,
                                    common::BlockOrder::ByName) != ReadResult::Read) {
      return false;
    }
    common::WriteModelFile(files, remapped->tags, remapped->model, selected, remapped->stamp);
    common::WriteTuningFile(files, remapped->tags, remapped->tuning, remapped->stamp);
    common::WriteProcessDataFile(files, remapped->tags, remapped->data, remapped->stamp);
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(files.dialogs, error, kRemapContext + files.name);
    return false;
  }
  tables = std::move(*remapped);
  return true;
}

}  // namespace torve::workbench
