/*
 * Shows the outcome of a simulation run: a grid with three values for each MV and CV, and labels
 * for status, mode and error number. The constructor binds the handlers and places the controls,
 * and loading the form fills the grid from the controller's results. The user's choice goes back
 * through the same controller data: PlotsRequested tells whether plots are wanted, PlotSpanFlag
 * over which span.
 */
#include "torve/simulation/RESULTSB.h"

#include <cmath>
#include <string>

#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Color.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/ControllerData.h"

namespace torve::simulation {
namespace {

constexpr const char* kValuePattern = "####0.0####";
constexpr double kNameWidth = 1425;
constexpr double kValueWidth = 883.5;

std::string Value(float value) {
  return textio::FormatNumber(value, kValuePattern);
}

}  // namespace

RESULTSB::RESULTSB(workbench::ControllerData& controller)
    : Form("RESULTSB"), controller_(controller) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(cmdSPlots, Click);
  TORVE_BIND(cmdEXIT, Click);
  TORVE_BIND(MSHFlexGrid1, MouseUp);
  TORVE_BIND(mnuCopy, Click);
  SetCaption(SummaryCaption);
  LayOut();
}

void RESULTSB::LayOut() {
  SetBorderStyle(forms::BorderStyle::FixedDialog);
  Move(0, 0, 7200, 5520);
  MSHFlexGrid1.Move(120, 120, 4500, 4200);
  MSHFlexGrid1.SetFixedRows(1);
  MSHFlexGrid1.SetFixedCols(1);
  // The entries hold references, so the loop below changes the form's own labels. They are stacked
  // 480 apart, at 120, 600 and 1080.
  const struct {
    forms::Label& label;
    const char* caption;
    forms::Color color;
  } labels[] = {{Label1, "Status:", forms::RGB(0, 255, 0)},
                {Label2, "Mode:", forms::RGB(0, 255, 255)},
                {Label3, "Error:", forms::RGB(255, 0, 0)}};
  double top = 120;
  for (const auto& [label, caption, color] : labels) {
    label.Move(4800, top, 2160, 360);
    label.SetCaption(caption);
    label.SetForeColor(color);
    label.SetBackColor(forms::RGB(0, 0, 0));
    top += 480;
  }
  cmdSPlots[0].SetCaption("SHOW PLOTS Till  2 * Horizon Time");
  cmdSPlots[0].Move(120, 4440, 3240, 420);
  cmdSPlots[1].SetCaption("SHOW PLOTS Till Simulation Time");
  cmdSPlots[1].Move(3480, 4440, 3240, 420);
  cmdEXIT.SetCaption("EXIT");
  cmdEXIT.Move(4800, 3900, 2160, 420);
  // The Edit menu serves only as the grid's pop-up menu, so it stays out of the menu bar.
  mnuEdit.SetVisible(false);
}

void RESULTSB::Form_Load() {
  // Cleared on every load, so that leaving without a plot button does not repeat a request from an
  // earlier showing.
  controller_.PlotsRequested = 0;
  FillSummaryGrid();
}

void RESULTSB::FillSummaryGrid() {
  const auto& tags = controller_.tags;
  auto& solver = controller_.results.solver;
  auto& grid = MSHFlexGrid1;
  // One heading row, the MVs, one empty row and the CVs: 2 MVs and 3 CVs make 7 rows, of which row
  // 3 stays empty.
  grid.SetRows(tags.NumCV + tags.NumMV + 2);
  grid.SetCols(4);
  grid.SetColWidth(0, std::nearbyint(kNameWidth * screens::ScreenScaleX));
  for (int col = 1; col <= 3; ++col) {
    grid.SetColWidth(col, std::nearbyint(kValueWidth * screens::ScreenScaleX));
  }
  const int horizon = controller_.model.ModelHorizon;
  const std::string steady =
      controller_.data.SimRequested > horizon
          ? "@ Time = " + textio::FormatNumber(2 * horizon, "##0")
          : std::string("@ Steady State");
  const std::string header[] = {"Variable", "New SP/CV Value", "Delta SP/Pred Err", steady};
  for (int col = 0; col < 4; ++col) grid.SetTextMatrix(0, col, header[col]);
  grid.SetAlignmentAt(0, 0, forms::Alignment::Center);
  const auto fillRow = [&grid](int row, const std::string& name, float a, float b, float c) {
    grid.SetTextMatrix(row, 0, name);
    grid.SetAlignmentAt(row, 0, forms::Alignment::Left);
    grid.SetTextMatrix(row, 1, Value(a));
    grid.SetTextMatrix(row, 2, Value(b));
    grid.SetTextMatrix(row, 3, Value(c));
  };
  for (int i = 1; i <= tags.NumMV; ++i) {
    fillRow(i, tags.Tags[i].TagName, solver.Mv(i, 1), solver.Mv(i, 2), solver.Mv(i, 3));
  }
  for (int i = 1; i <= tags.NumCV; ++i) {
    // The extra 1 skips the empty row. Solver value 3 goes into the first value column because it
    // is the new CV value, the same one CarryOverFinalValues takes as the process value.
    fillRow(tags.NumMV + 1 + i, tags.Tags[tags.NumMV + i].TagName, solver.Cv(i, 3),
            solver.Cv(i, 1), solver.Cv(i, 2));
  }
  Label1.SetCaption("Status: Simulation");
  // -1 is the flag AdvanceCounters sets for a continued run; a fresh start has 0.
  Label2.SetCaption(controller_.SimContinueFlag == -1 ? "Mode: Continue" : "Mode: Start");
  Label3.SetCaption("Error #: " + textio::FormatNumber(controller_.SolverStatus, "##0"));
}

void RESULTSB::cmdSPlots_Click(int index) {
  controller_.PlotsRequested = -1;
  // The second button sets 0, which the charts read as simulation time plus 10; the first sets -1,
  // for twice the horizon. Both values are in place before the exit handler runs.
  controller_.PlotSpanFlag = index == 1 ? 0 : -1;
  cmdEXIT_Click();
}

void RESULTSB::MSHFlexGrid1_MouseUp(int button, int, float, float) {
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void RESULTSB::mnuCopy_Click() {
  screens::CopyGrid(MSHFlexGrid1);
}

}  // namespace torve::simulation
