#pragma once
// One controller as the online program reads and writes its files: its name and folder, its tag,
// model, tuning and process tables, and the versions of the files its gated readers took last.
// The displayed controller is one context; any queue entry can be read into a context of its own.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "torve/common/Limits.h"
#include "torve/common/ModelData.h"
#include "torve/common/ProcessData.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"
#include "torve/online/FileVersion.h"
#include "torve/online/ResultTables.h"

namespace torve::online {

// The versions of the files the gated readers took last; none forces the next read (and, for
// the tuning and process-data tables, loads their defaults first).
struct FileGates {
  FileVersionSlot Tuning;
  FileVersionSlot Process;
  FileVersionSlot SolverLog;
  FileVersionSlot Solution;
  FileVersionSlot SimulationOutput;
};

// MvAsDvMatrix(cv, mv): 1 when MV mv acts on CV cv as a disturbance.
using MvAsDvMatrixTable =
    std::array<std::array<int, common::MaxMvAsDvColumns + 1>, common::MaxCV + 1>;

struct ControllerContext {
  std::string Name = std::string(common::ControllerNameWidth, ' ');  // 8 characters
  // <OnlineDir>/<NAME>; empty when the name breaks the name rule.
  std::filesystem::path Folder;
  int Entry = -1;  // the controller's queue entry, -1 when it is not queued

  common::TagTable Tags;
  MvAsDvMatrixTable MvAsDvMatrix{};
  common::ModelData Model;  // ModelHorizon as the model file holds it, in model time units
  int ModelHorizon = 0;     // the horizon in run steps, as the cycles use it
  common::TuningData Tuning;
  // MvSetpointInitial holds the present setpoint MvSetpoint.
  common::ProcessData Process;

  SolverResults Results;   // from the simulation output file, or the hold values
  Predictions Prediction;  // from the solution file

  std::string FileDate;  // date and time of the controller file last read or written
  std::string FileTime;
  FileGates Gates;
  // Set while the tuning or process-data file last read names another controller: its data are
  // not taken, and nothing is written over it until a version naming this controller is read.
  bool TuningForeign = false;
  bool ProcessForeign = false;
  // Set while the model file last read was refused: the model tables are those of the file taken
  // before, and nothing is written over the file until one that is taken is in place.
  bool ModelRefused = false;
  int MvAsDvChanged = 0;  // raised by scripts; the callers of the writers clear them
  int ModelChanged = 0;

  // The controller's file with this extension (".tv1"), found without case.
  std::filesystem::path PathOf(std::string_view extension) const;
};

// A context for `name` in `onlineDir`, for queue entry `entry`. A name that does not follow the
// controller-name rule (common/ControllerName.h) gets no folder.
ControllerContext MakeContext(const std::filesystem::path& onlineDir, std::string_view name,
                              int entry);

}  // namespace torve::online
