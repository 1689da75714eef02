/*
 * Shows the steady-state gain matrix in a grid and, below it, the singular values of the scaled
 * matrix with a rating of its conditioning. Loading the form starts BuildGainReport, which fills
 * the grid from gains_ and the controller's tag table and then lists and rates the values. The
 * arithmetic and the cell texts come from the GainReport functions; the form itself handles sizes,
 * labels and messages. The menu commands pass the form or its grid to the shared screen commands,
 * and unloading calls the closed callback.
 */
#include "torve/models/ControllabilityReport.h"

#include <algorithm>

#include "EditorMessages.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/models/GainReport.h"
#include "torve/models/ModelEditor.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::models {
namespace {

using forms::Alignment;
using screens::ScreenScaleX;
using screens::ScreenScaleY;

// Sizes at design scale; SizeGainGrid multiplies them by the screen scale, so they are not used as
// they stand.
constexpr double kNameColWidth = 1425;
constexpr double kScaleColWidth = 924;
constexpr double kGainColWidth = 936;
constexpr double kHeaderRowHeight = 427.5;
constexpr double kRowHeight = 285;
// Both limits count data cells only, after the two fixed rows and the two fixed columns.
constexpr int kRowsShown = 9;
constexpr int kCvColsShown = 7;
// Seconds the printer is given after each copy of the report.
constexpr float kSecondsAfterCopy = 2;

}  // namespace

// Only binds the events and lays out the controls; no gain or tag is read until Form_Load. The
// callback may be empty.
ControllabilityReport::ControllabilityReport(workbench::Workbench& workbench,
                                             const GainMatrix& gains, std::function<void()> closed)
    : Form("ControllabilityReport"),
      workbench_(workbench),
      gains_(gains),
      closed_(std::move(closed)) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(gainGrid, MouseUp);
  TORVE_BIND(mnuPrinterSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuHelp, Click);

  SetCaption(GainReportCaption);
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  gainFrame.Move(120, 120, 9200, 3900);
  gainGrid.Move(60, 240, 9080, 3550);
  singularValuesTitleLabel.Move(120, 4200, 2400, 250);
  singularValuesTitleLabel.SetCaption("Singular Values");
  singularValuesList.Move(120, 4480, 2400, 2000);
  conditionNumberTitleLabel.Move(3000, 4480, 2000, 250);
  conditionNumberTitleLabel.SetCaption("Condition Number:");
  conditionNumberLabel.Move(5100, 4480, 1800, 250);
  severityTitleLabel.Move(3000, 4900, 2000, 250);
  severityTitleLabel.SetCaption("Problem Severity:");
  severityLabel.Move(5100, 4900, 1800, 250);
  scalingLabel.Move(3000, 5400, 2000, 250);
  scalingLabel.SetCaption("With Scaling");
  scalingLabel.SetForeColor(forms::RGB(200, 0, 0));
  scalingLabel.SetVisible(false);
  // The Edit menu stays off the menu bar because gainGrid_MouseUp shows it as the grid's popup.
  mnuEdit.SetVisible(false);
}

void ControllabilityReport::Form_Load() {
  BuildGainReport();
}

void ControllabilityReport::BuildGainReport() {
  forms::HourglassPointer hourglass;
  screens::FitFormToScreen(*this);
  const auto& tags = workbench_.controller.tags;
  // Without at least one MV and one CV there is no matrix to decompose, so the form stays open
  // with an empty report.
  if (tags.NumMV < 1 || tags.NumCV < 1) {
    Warn(NoVariablesMessage);
    return;
  }
  FillGainGrid();
  ListSingularValues();
  scalingLabel.SetVisible(ShowsScaling(tags));
  gainFrame.SetCaption(GainGridCaption(tags));
}

// The texts carry two heading rows and two heading columns: 3 inputs and 2 CVs give 5 rows and 4
// columns. That is also why cells[0] exists even when there are no inputs.
void ControllabilityReport::FillGainGrid() {
  const auto cells = GainGridTexts(gains_, workbench_.controller.tags);
  const int rows = static_cast<int>(cells.size());
  const int cols = static_cast<int>(cells[0].size());
  gainGrid.SetRows(rows);
  gainGrid.SetCols(cols);
  gainGrid.SetFixedRows(2);
  gainGrid.SetFixedCols(2);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) gainGrid.SetTextMatrix(row, col, cells[row][col]);
  }
  for (int col = 2; col < cols; ++col) gainGrid.SetAlignmentAt(0, col, Alignment::Left);
  gainGrid.SetAlignmentAt(1, 1, Alignment::Center);
  for (int row = 2; row < rows; ++row) gainGrid.SetAlignmentAt(row, 0, Alignment::Left);
  SizeGainGrid();
}

// Fits the grid to its data up to nine inputs and seven CVs, after which it scrolls. At scale 1,
// two CVs give a width of 1425 + 924 + 2 * 936 + 57 = 4278. The column widths and row heights have
// to be set first, because the totals are read back from the grid.
void ControllabilityReport::SizeGainGrid() {
  const int rows = gainGrid.Rows();
  const int cols = gainGrid.Cols();
  gainGrid.SetColWidth(0, kNameColWidth * ScreenScaleX);
  gainGrid.SetColWidth(1, kScaleColWidth * ScreenScaleX);
  for (int col = 2; col < cols; ++col) gainGrid.SetColWidth(col, kGainColWidth * ScreenScaleX);
  gainGrid.SetRowHeight(0, kHeaderRowHeight * ScreenScaleY);
  for (int row = 1; row < rows; ++row) gainGrid.SetRowHeight(row, kRowHeight * ScreenScaleY);

  const int numCV = cols - 2;
  const int numInputs = rows - 2;
  double height = gainGrid.RowHeight(0) + gainGrid.RowHeight(1) + 57 * ScreenScaleX;
  for (int row = 2; row < 2 + std::min(numInputs, kRowsShown); ++row)
    height += gainGrid.RowHeight(row);
  if (numCV > kCvColsShown) height += 171 * ScreenScaleX;  // the horizontal scroll bar
  double width = gainGrid.ColWidth(0) + gainGrid.ColWidth(1);
  for (int col = 2; col < 2 + std::min(numCV, kCvColsShown); ++col) width += gainGrid.ColWidth(col);
  const bool scrolls = numInputs >= 11;
  width += (scrolls ? 185.25 : 57) * ScreenScaleX;  // room for the vertical scroll bar
  gainGrid.SetAllowUserResizing(scrolls);
  gainGrid.Move(gainGrid.Left(), gainGrid.Top(), width, height);
}

// The list and both labels are emptied before anything can fail, so an early return leaves no
// figures from a previous run.
void ControllabilityReport::ListSingularValues() {
  singularValuesList.Clear();
  conditionNumberLabel.SetCaption("");
  severityLabel.SetCaption("");
  const auto& tags = workbench_.controller.tags;
  // A scale factor of 0 cannot be divided by: the tag editor's own range message, and no values.
  if (HasZeroMvScale(tags)) {
    Ask(ZeroScaleMessage, ui::Buttons::OK, ui::Icon::Stop);
    return;
  }
  // The decomposition works on this scaled matrix, so the unscaled gains shown in the grid stay as
  // they are.
  SvdMatrix a = ScaledGainMatrix(gains_, tags);
  auto values = SingularValues(a);
  // Values that did not converge are never replaced by an earlier report's: nothing is rated.
  if (!values) {
    Warn(NoConvergenceMessage);
    return;
  }
  // RateConditioning takes the first line as the largest value and a later one as the smallest, so
  // the order matters.
  SortLargestFirst(*values);
  std::vector<std::string> lines;
  // Slot 0 of the values is unused; values[1] becomes lines[0].
  for (std::size_t i = 1; i < values->size(); ++i) {
    lines.push_back(SingularValueText((*values)[i]));
    singularValuesList.AddItem(lines.back());
  }
  // The rating is worked out from the listed texts, so the condition number agrees with the
  // rounded figures the user sees.
  const auto rated = RateConditioning(lines, tags.NumMV, tags.NumCV);
  conditionNumberLabel.SetCaption(rated.number);
  severityLabel.SetCaption(rated.severity);
}

void ControllabilityReport::Form_Unload(int& /*cancel*/) {
  if (closed_) closed_();
}

void ControllabilityReport::gainGrid_MouseUp(int button, int /*shift*/, float /*x*/, float /*y*/) {
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void ControllabilityReport::mnuPrinterSetup_Click() {
  screens::ShowPrinterSetup();
}

void ControllabilityReport::mnuPrintScreen_Click() {
  screens::PrintScreenOrReport(*this, {}, kSecondsAfterCopy);
}

void ControllabilityReport::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder());
}

void ControllabilityReport::mnuExit_Click() {
  Unload();
}

void ControllabilityReport::mnuCopy_Click() {
  screens::CopyGrid(gainGrid);
}

void ControllabilityReport::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, ModelsHelpTopic,
                         workbench_.state.OfflineDir / workbench::HelpFileName);
}

}  // namespace torve::models
