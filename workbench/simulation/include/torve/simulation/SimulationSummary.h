#pragma once
// The summary results of the last simulation run: for every MV its new setpoint, move and
// steady-state value, for every CV its new value, prediction error and steady-state value, with the
// run's kind, mode and status. Two buttons close it asking for the trend charts over twice the
// model horizon or over the simulated time; EXIT closes it without charts.

#include "torve/forms/CommandButton.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"

namespace torve::workbench {
struct ControllerData;
}

namespace torve::simulation {

inline constexpr const char* SummaryCaption = "Simulation - Summary Results";
// The status label of a summary opened before any run.
inline constexpr const char* NoRunStatus = "Status: No Run Yet";
// The status label of a summary opened before any run since the controller was opened, when the
// controller was simulated before (its header shows that last simulation, whose results are gone).
inline constexpr const char* NoRunThisSessionStatus = "Status: No Run This Session";

class SimulationSummary : public forms::Form {
 public:
  // Reads the controller's tables and result blocks; writes PlotsRequested and PlotSpanFlag.
  explicit SimulationSummary(workbench::ControllerData& controller);

  forms::Grid resultsGrid{*this, "resultsGrid"};
  forms::Label statusLabel{*this, "statusLabel"};
  forms::Label modeLabel{*this, "modeLabel"};
  forms::Label errorLabel{*this, "errorLabel"};
  forms::ControlArray<forms::CommandButton> cmdSPlots{*this, "cmdSPlots", 2};
  forms::CommandButton cmdEXIT{*this, "cmdEXIT"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};

  // Builds the grid from the result blocks and sets the three labels.
  void FillSummaryGrid();

  void Form_Load();
  void cmdSPlots_Click(int index);
  void cmdEXIT_Click() { Unload(); }
  void resultsGrid_MouseUp(int button, int shift, float x, float y);
  void mnuCopy_Click();

 private:
  void LayOut();
  // Places the grid at `gridWidth` twips with the labels and EXIT beside it and the chart buttons
  // below, and sizes the window to hold them.
  void PlaceControls(double gridWidth);

  workbench::ControllerData& controller_;
};

}  // namespace torve::simulation
