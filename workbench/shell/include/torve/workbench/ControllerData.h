#pragma once
// The active controller in memory: the tables its screens share (tags, model, tuning, process
// data, simulation results), the stamp of the controller file read or written last, and the flags
// that pass between the controller screens.

#include <cstdint>

#include "torve/common/ModelData.h"
#include "torve/common/SimulationResults.h"
#include "torve/workbench/OpenController.h"

namespace torve::workbench {

struct ControllerData : ControllerTables {
  common::SimulationResults results;
  // Set while a screen holds changes not yet written to the controller's files.
  bool DataChanged = false;
  // The view the model plot window returns to when it closes (0: none).
  std::int16_t PlotCaller = 0;
  // Element n (1..4) is 1 while <NAME>.tw(n-1) is chosen for an overlay plot.
  common::ModelFileSelection ModelFileSelected{};
  // The input and the CV chosen in the model view's Model Select frame (0 = all); they outlive the
  // view, so that the editor reopens it with the same choice.
  std::int16_t ModelPlotInput = 0;
  std::int16_t ModelPlotCv = 0;
  // Control intervals simulated before the present run.
  std::int16_t SimDone = 0;
  // The control interval of simulation runs, in seconds (10..240).
  int ControlInterval = 60;
  // -1 when the last simulation run was a Continue, 0 when it was a Start.
  std::int16_t SimContinueFlag = 0;
  // Set once a run's results are in `results`; before that they hold no run's values.
  bool RunResultsHeld = false;
  // The status the computation library returned at the last run (0 success).
  std::int32_t SolverStatus = 0;
  // Set (-1) by the summary results' chart buttons; -1 asks for charts over twice the model
  // horizon, 0 over the simulated time.
  std::int16_t PlotsRequested = 0;
  std::int16_t PlotSpanFlag = 0;
  // How the result tables were left: 6 back to the result charts, 0 out to the tuning screen.
  std::int16_t ReportReturnView = 0;
};

}  // namespace torve::workbench
