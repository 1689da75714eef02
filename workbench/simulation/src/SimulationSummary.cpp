/*
 * Shows the end figures of the held run in one grid, a row per variable, with three labels for
 * status, mode and error. The constructor binds the handlers and lays the form out at a
 * provisional width; loading then fills the grid from the shared controller data and places
 * everything again at the width the columns turned out to need. The plot buttons draw nothing
 * themselves: they leave their choice in the controller data and close the form, and
 * ShowSummaryResults reads it once the modal form has returned.
 */
#include "torve/simulation/SimulationSummary.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Color.h"
#include "torve/forms/Font.h"
#include "torve/simulation/ColumnWidths.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/ControllerData.h"

namespace torve::simulation {
namespace {

constexpr const char* kValuePattern = "####0.0####";
constexpr double kNameWidth = 1425;
constexpr double kValueWidth = 883.5;
constexpr double kScrollBarWidth = 360;
const forms::Font kGridFont{"Tahoma", 8.25, false};

std::string Value(float value) {
  return textio::FormatNumber(value, kValuePattern);
}

}  // namespace

SimulationSummary::SimulationSummary(workbench::ControllerData& controller)
    : Form("SimulationSummary"), controller_(controller) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(cmdSPlots, Click);
  TORVE_BIND(cmdEXIT, Click);
  TORVE_BIND(resultsGrid, MouseUp);
  TORVE_BIND(mnuCopy, Click);
  SetCaption(SummaryCaption);
  LayOut();
}

void SimulationSummary::LayOut() {
  SetBorderStyle(forms::BorderStyle::FixedDialog);
  resultsGrid.SetFont(kGridFont);
  resultsGrid.SetFixedRows(1);
  resultsGrid.SetFixedCols(1);
  const struct {
    forms::Label& label;
    const char* caption;
    forms::Color color;
  } labels[] = {{statusLabel, "Status:", forms::RGB(0, 255, 0)},
                {modeLabel, "Mode:", forms::RGB(0, 255, 255)},
                {errorLabel, "Error:", forms::RGB(255, 0, 0)}};
  for (const auto& [label, caption, color] : labels) {
    label.SetCaption(caption);
    label.SetForeColor(color);
    label.SetBackColor(forms::RGB(0, 0, 0));
  }
  // The order of the two captions matters: cmdSPlots_Click picks the plot span from the button's
  // index.
  cmdSPlots[0].SetCaption("SHOW PLOTS Till  2 * Horizon Time");
  cmdSPlots[1].SetCaption("SHOW PLOTS Till Simulation Time");
  cmdEXIT.SetCaption("EXIT");
  cmdEXIT.SetCancel(true);  // a read-only view: Esc closes it
  // Kept off the menu bar because it serves as the grid's context menu, opened from
  // resultsGrid_MouseUp.
  mnuEdit.SetVisible(false);
  // A provisional width, replaced when FillSummaryGrid knows the fitted one.
  PlaceControls(4500);
}

// Runs twice, from LayOut and from FillSummaryGrid, so each position is worked out afresh from
// gridWidth and nothing is carried over from the earlier call.
void SimulationSummary::PlaceControls(double gridWidth) {
  constexpr double kMargin = 120;
  constexpr double kGridHeight = 4200;
  constexpr double kSideWidth = 2160;
  constexpr double kButtonWidth = 3240;
  constexpr double kButtonHeight = 420;
  resultsGrid.Move(kMargin, kMargin, gridWidth, kGridHeight);
  const double side = kMargin + gridWidth + kMargin;
  double top = kMargin;
  for (forms::Label* label : {&statusLabel, &modeLabel, &errorLabel}) {
    label->Move(side, top, kSideWidth, 360);
    top += 480;
  }
  cmdEXIT.Move(side, kMargin + kGridHeight - kButtonHeight, kSideWidth, kButtonHeight);
  const double buttonsTop = 2 * kMargin + kGridHeight;
  cmdSPlots[0].Move(kMargin, buttonsTop, kButtonWidth, kButtonHeight);
  cmdSPlots[1].Move(2 * kMargin + kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
  // The wider of two rows decides: grid plus side column, or the two plot buttons. With a grid of
  // 4500 that is max(4740 + 2160, 360 + 6480) = 6900, plus the margin 7020; below a grid width of
  // 4440 the buttons decide.
  const double width = std::max(side + kSideWidth, 3 * kMargin + 2 * kButtonWidth) + kMargin;
  // Adding the difference between outer and inner size gives the client area, not the whole
  // window, the computed measures.
  Move(Left(), Top(), width + (Width() - ScaleWidth()),
       buttonsTop + kButtonHeight + kMargin + (Height() - ScaleHeight()));
}

void SimulationSummary::Form_Load() {
  // Cleared on every load, so that leaving without a plot button reads as no plots, whatever an
  // earlier showing left here.
  controller_.PlotsRequested = 0;
  FillSummaryGrid();
}

void SimulationSummary::FillSummaryGrid() {
  const auto& tags = controller_.tags;
  auto& solver = controller_.results.solver;
  auto& grid = resultsGrid;
  // One header row, the MV rows, an empty separating row and the CV rows. With NumMV = 2 and NumCV
  // = 3 there are 7 rows: MVs in 1 and 2, row 3 blank, CVs in 4 to 6.
  grid.SetRows(tags.NumCV + tags.NumMV + 2);
  grid.SetCols(4);
  const int horizon = controller_.model.ModelHorizon;
  // With a horizon of 60, a request of 61 intervals heads the last column "@ Time = 120", while
  // one of 60 still gives "@ Steady State".
  const std::string steady = controller_.data.SimRequested > horizon
                                 ? "@ Time = " + textio::FormatNumber(2 * horizon, "##0")
                                 : std::string("@ Steady State");
  const std::string header[] = {"Variable", "New SP/CV Value", "Delta SP/Pred Err", steady};
  for (int col = 0; col < 4; ++col) grid.SetTextMatrix(0, col, header[col]);
  grid.SetAlignmentAt(0, 0, forms::Alignment::Center);
  // Before any run the tables hold no run's values: the rows name the variables only.
  const bool ran = controller_.RunResultsHeld;
  const auto fillRow = [&grid, ran](int row, const std::string& name, float a, float b, float c) {
    grid.SetTextMatrix(row, 0, name);
    grid.SetAlignmentAt(row, 0, forms::Alignment::Left);
    grid.SetTextMatrix(row, 1, ran ? Value(a) : "");
    grid.SetTextMatrix(row, 2, ran ? Value(b) : "");
    grid.SetTextMatrix(row, 3, ran ? Value(c) : "");
  };
  // The results are kept by variable: each row is named from the name lists, whatever the order of
  // the tag file's lines.
  for (int i = 1; i <= tags.NumMV; ++i) {
    fillRow(i, tags.InputNames[i], solver.Mv(i, 1), solver.Mv(i, 2), solver.Mv(i, 3));
  }
  for (int i = 1; i <= tags.NumCV; ++i) {
    // The CV table keeps its columns in another order than the MV table, so column 3 comes first
    // here to suit the shared headings.
    fillRow(tags.NumMV + 1 + i, tags.OutputNames[i], solver.Cv(i, 3), solver.Cv(i, 1),
            solver.Cv(i, 2));
  }
  constexpr double kDesignWidths[] = {kNameWidth, kValueWidth, kValueWidth, kValueWidth};
  const double gridWidth = FitColumns(*this, grid, kDesignWidths) + kScrollBarWidth;
  PlaceControls(gridWidth);
  // Without a run there is no run to describe nor to chart: the summary says so and offers no
  // plots.
  for (int i = 0; i < 2; ++i) cmdSPlots[i].SetEnabled(ran);
  if (!ran) {
    // A stored date without held results means that a simulation was run, but not in this session.
    statusLabel.SetCaption(controller_.data.LastSimulationDate.empty() ? NoRunStatus
                                                                       : NoRunThisSessionStatus);
    modeLabel.SetCaption("Mode:");
    errorLabel.SetCaption("Error:");
    return;
  }
  statusLabel.SetCaption("Status: Simulation");
  modeLabel.SetCaption(controller_.SimContinueFlag == -1 ? "Mode: Continue" : "Mode: Start");
  errorLabel.SetCaption("Error #: " + textio::FormatNumber(controller_.SolverStatus, "##0"));
}

// Button 0 sets the span flag to -1 (twice the horizon), button 1 sets it to 0 (simulation time).
// Both fields must be written before the form closes, as the caller acts on them right after.
void SimulationSummary::cmdSPlots_Click(int index) {
  controller_.PlotsRequested = -1;
  controller_.PlotSpanFlag = index == 1 ? 0 : -1;
  cmdEXIT_Click();
}

void SimulationSummary::resultsGrid_MouseUp(int button, int, float, float) {
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void SimulationSummary::mnuCopy_Click() {
  screens::CopyGrid(resultsGrid);
}

}  // namespace torve::simulation
