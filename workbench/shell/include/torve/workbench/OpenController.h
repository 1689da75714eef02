#pragma once
// Opening the active controller's files for a screen: one routine reads them or reports and stops,
// so that no screen works on a table that was read only in part.

#include "torve/common/ControllerFiles.h"
#include "torve/common/ModelData.h"
#include "torve/common/ProcessData.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"

namespace torve::workbench {

class Workbench;

// The active controller's tables as the screens work on them, and the date and time of the
// controller file read last.
struct ControllerTables {
  common::TagTable tags;
  common::ModelData model;
  common::TuningData tuning;
  common::ProcessData data;
  common::FileStamp stamp;
};

// How far a screen reads the controller's files; each file needs the ones before it (the model
// file the tag names, the tuning file the model horizon).
enum class ControllerFilesUpTo {
  TagFile,          // <NAME>.tv1
  ModelFile,        // .tv1, .tv2
  TuningFile,       // .tv1, .tv2, .tv3
  ProcessDataFile,  // .tv1 to .tv4
};

// Reads the files of the active controller (the workbench's ControllerNames element 0, in its
// folder under OfflineDir) up to `upTo`, in order, through the controller-file readers, with the
// workbench's dialogs and clock.
//
// Returns true when every file was read: `tables` then holds what was read (a reader that leaves
// a value as it was keeps the value `tables` had). Returns false otherwise, and `tables` is
// unchanged: the readers work on a copy, taken over only when all of them have succeeded.
//  - A failure a reader reports itself (a tag file that can be neither created nor read, or one of
//    the previous layout that cannot be upgraded) returns false without a further message.
//  - A FileError a reader passes on is shown through ShowErrorMessage, located as
//    "Read Data File for Controller <NAME>" and the file's extension, and returns false.
//  - A file naming another controller (reported by the reader) or a declined upgrade of the tag
//    file ends the program with exit code 1 and returns false.
//  - A blank or unusable active name reads nothing and returns false without a message: the main
//    menu opens no controller screen without an active controller.
// Screens call it when they open and close again at once on false.
[[nodiscard]] bool OpenControllerFiles(Workbench& workbench, ControllerFilesUpTo upTo,
                                       ControllerTables& tables);

}  // namespace torve::workbench
