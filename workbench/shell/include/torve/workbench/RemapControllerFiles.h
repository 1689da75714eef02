#pragma once
// Carrying a changed tag set into the model, tuning and process-data files.

#include "torve/common/ControllerFiles.h"
#include "torve/workbench/OpenController.h"

namespace torve::workbench {

inline constexpr const char* RemapQuestionText =
    "Tag Data Saved; Tag Changes Require Updating of Model and Tuning Files Also -- Proceed";

// Asks RemapQuestionText (information, OK/Cancel); on OK reads <NAME>.tv2, .tv3 and .tv4 by the
// names of `tables.tags` and writes each again in the table's present order (the model file with
// its horizon computed again, the tuning file in the current layout). Rows whose names the table
// no longer holds are dropped; new tags start from the defaults. Returns true when the three files
// were re-mapped. On Cancel, or when a file cannot be read (reported by its reader or through
// ShowErrorMessage) or written (ShowErrorMessage), returns false and `tables` keeps the model,
// tuning and process data it had. The files are written only once all three have been read.
[[nodiscard]] bool RemapControllerFiles(const common::ControllerFiles& files,
                                        ControllerTables& tables,
                                        const common::ModelFileSelection& selected);

}  // namespace torve::workbench
