#pragma once
// A controller as the scripts' calls reach it (online/scripting): what a script may change of it
// and the rest of it to read. A script sets its tuning and process values, its new setpoints, its
// model's gains, time constants, delays and sources, its MV-as-DV matrix and the marks that the
// model or the matrix changed; the pre-process script's changes then rewrite the tag and model
// files (WriteChanges). Its tags, name, folder, file versions and the rest of its results a
// script only reads. The displayed controller hands one out for a script's load or run
// (DisplayedController.h); the context of another queue entry is made one by its reader.

#include "torve/common/ModelData.h"
#include "torve/common/ProcessData.h"
#include "torve/common/TuningData.h"
#include "torve/online/ControllerContext.h"
#include "torve/online/ResultTables.h"

namespace torve::online {

struct OnlineState;

class ScriptedController {
 public:
  explicit ScriptedController(ControllerContext& context);

  // The whole controller, to read.
  const ControllerContext& Controller() const { return context_; }

  common::TuningData& Tuning;
  common::ProcessData& Process;
  SolverResults& Results;  // a script sets the new setpoints and reads the rest
  common::ModelData& Model;
  MvAsDvMatrixTable& MvAsDvMatrix;
  int& ModelChanged;
  int& MvAsDvChanged;

  // Clears the marks that the model or the MV-as-DV matrix changed.
  void ClearChangeMarks() { ModelChanged = MvAsDvChanged = 0; }
  // Writes the pre-process script's changes to the controller's files: a changed MV-as-DV matrix
  // rebuilds the tag table's lists and rewrites the tag file, a changed model rewrites the model
  // file; each mark is cleared once applied.
  void WriteChanges(OnlineState& state);

 private:
  ControllerContext& context_;
};

}  // namespace torve::online
