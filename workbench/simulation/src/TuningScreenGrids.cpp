/*
 * Lays out the four tuning grids and fills them from the controller's tables. SetupTuningGrids
 * sizes and heads the grids and must run before Display_Update, which rewrites the rows and can be
 * called again whenever the tables change. Entry i is shown in row i + 1, below two heading rows.
 * The enabled state of the run buttons serves as the run state: it selects what the steady-state
 * columns show and which cells are locked. Background colours carry meaning, since the cell
 * editing refuses grey cells, while text colours only inform.
 */
#include <algorithm>
#include <cmath>

#include "torve/common/ui/ScreenScale.h"
#include "torve/simulation/TrajectoryOrder.h"
#include "torve/simulation/TuningColors.h"
#include "torve/simulation/TuningNumbers.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {
namespace {

using forms::Alignment;

// The two lines of one column's heading, written to grid rows 0 and 1.
struct Heading {
  const char* top;
  const char* bottom;
};

// The position in this table is the column number. FillCvRow, StoreCell, CycleOf and IsExcluded
// use the same numbers, so a column inserted or moved here must be changed in all of them.
constexpr Heading kCvHeadings[] = {{"TAG/VARIABLE", "QUALITY/CONTROLLED"},
                                   {"TARGET", "HIGH"},
                                   {"TARGET", "LOW"},
                                   {"PROCESS", "VALUE"},
                                   {"STEADY", "STATE"},
                                   {"PRED", "ERROR"},
                                   {"PENALTY", "DEV HIGH"},
                                   {"PENALTY", "DEV LOW"},
                                   {"PENALTY", "DEV RAMP"},
                                   {"STATUS", "ON/OFF/CALC"},
                                   {"TARGET", "HIGH-HIGH"},
                                   {"TARGET", "LOW-LOW"},
                                   {"PENALTY", "DEV HI-HI"},
                                   {"PENALTY", "DEV LO-LO"},
                                   {"MAX DEV", "HIGH"},
                                   {"MAX DEV", "LOW"},
                                   {"QUALITY", "GOOD/BAD"},
                                   {"CRITICAL", "YES/NO"},
                                   {"VALIDITY", "HIGH LIMIT"},
                                   {"VALIDITY", "LOW LIMIT"},
                                   {"NOISE", "BIAS"},
                                   {"NOISE", "VARIANCE"}};
// The same rule holds for the MV columns, where ToggleRestPoint also relies on 17 for the rest
// point and 18 for its value.
constexpr Heading kMvHeadings[] = {{"TAG/VARIABLE", "SAFETY/MANIPULATED"},
                                   {"LIMIT", "HIGH"},
                                   {"LIMIT", "LOW"},
                                   {"SETPOINT", "INITIAL"},
                                   {"SETPOINT", "PREVIOUS"},
                                   {"STEADY", "STATE"},
                                   {"MOVE", "SIZE"},
                                   {"MOVE", "COST"},
                                   {"MOVE", "PENALTY"},
                                   {"MODE", "MAN/DCS/CMP"},
                                   {"ATW", "HI/OK/LO"},
                                   {"STATUS", "ON/OFF"},
                                   {"QUALITY", "GOOD/BAD"},
                                   {"CRITICAL", "YES/NO"},
                                   {"VALIDITY", "HIGH LIMIT"},
                                   {"VALIDITY", "LOW LIMIT"},
                                   {"ACTION", "DIR/REV"},
                                   {"REST", "POINT"},
                                   {"REST", "VALUE"}};
// Columns 3 to 5 are the words that CycleOf cycles; the numbers around them are stored by
// StoreCell under the same positions.
constexpr Heading kDvHeadings[] = {{"TAG/VARIABLE", "DISTURBANCE"},
                                   {"VALUE", "PROCESS"},
                                   {"VALUE", "INITIAL"},
                                   {"STATUS", "ON/OFF"},
                                   {"QUALITY", "GOOD/BAD"},
                                   {"CRITICAL", "YES/NO"},
                                   {"VALIDITY", "HIGH LIMIT"},
                                   {"VALIDITY", "LOW LIMIT"},
                                   {"NOISE", "BIAS"},
                                   {"NOISE", "VARIANCE"}};
constexpr Heading kTrajectoryHeadings[] = {{"TRAJECTORY", "TIME, MIN"}, {"TRAJECTORY", "PENALTY"}};

// A design width in twips on this form's scale, rounded half to even.
double Scaled(double twips) {
  return std::nearbyint(twips * screens::ScreenScaleX);
}

template <std::size_t N>
void SetHeadings(forms::Grid& grid, const Heading (&headings)[N], bool nameLeft) {
  // The column count comes from the size of the table, so the grid must have at least that many
  // columns.
  for (int col = 0; col < static_cast<int>(N); ++col) {
    grid.SetTextMatrix(0, col, headings[col].top);
    grid.SetTextMatrix(1, col, headings[col].bottom);
    const Alignment alignment = col == 0 && nameLeft ? Alignment::Left : Alignment::Center;
    grid.SetAlignmentAt(0, col, alignment);
    grid.SetAlignmentAt(1, col, alignment);
  }
}

// One variable's row from column 0, its name cell left-aligned.
template <std::size_t N>
void SetRowCells(forms::Grid& grid, int row, const std::string (&cells)[N]) {
  // The array size sets how many columns are written, so the caller's list must be in column order
  // and complete.
  for (int col = 0; col < static_cast<int>(N); ++col) grid.SetTextMatrix(row, col, cells[col]);
  grid.SetAlignmentAt(row, 0, Alignment::Left);
}

// The design widths on this form's scale, widened where a heading would otherwise be cut.
void SetWidths(forms::Form& form, forms::Grid& grid, std::initializer_list<int> wideColumns) {
  forms::Canvas& canvas = form.Drawing();
  // The canvas measures with its own font, so it first takes the grid's; otherwise the widths
  // would not fit the headings as drawn.
  canvas.SetFont(grid.Font());
  // Column widths are in twips. On a form that measures in pixels the text width has to be
  // converted, on others it is used as it is.
  const double twipsPerUnit =
      form.ScaleMode() == forms::ScaleMode::Pixels ? double{screens::TwipsPerPixel} : 1.0;
  for (int col = 0; col < grid.Cols(); ++col) {
    const bool wide = std::find(wideColumns.begin(), wideColumns.end(), col) != wideColumns.end();
    // The name column gets twice the normal width, and columns listed as wide get 855. At a scale
    // of 1, 712.5 rounds to 712, since halves go to the even number.
    const double design = col == 0 ? 1425 : wide ? 855 : 712.5;
    const double heading = std::max(canvas.TextWidth(grid.TextMatrix(0, col)),
                                    canvas.TextWidth(grid.TextMatrix(1, col)));
    // The wider of the design and the heading wins, with 120 twips added to the heading as margin.
    // At 15 twips a pixel, a 60-pixel heading needs 900 + 120 = 1020 and so overrides a design
    // width of 712.
    grid.SetColWidth(col, std::max(Scaled(design), std::ceil(heading * twipsPerUnit) + 120));
  }
}

void CentreColumns(forms::Grid& grid, std::initializer_list<int> columns) {
  for (int col : columns) grid.SetColAlignment(col, Alignment::Center);
}

void SetRowColour(forms::Grid& grid, int row, forms::Color colour) {
  for (int col = 0; col < grid.Cols(); ++col) grid.SetForeColorAt(row, col, colour);
}

// Grey text for a variable that is off or bad; else black, with the value column red above its
// high and blue below its low (strict; blue wins when both hold).
void ColourRow(forms::Grid& grid, int row, bool offOrBad, int valueCol, float value, float high,
               float low) {
  if (offOrBad) {
    SetRowColour(grid, row, kGreyText);
    return;
  }
  // The whole row is reset first, which clears a red or blue left from an earlier fill; the value
  // cell is coloured afterwards.
  SetRowColour(grid, row, kBlackText);
  // Column 0 holds the name, so 0 stands for no value column and the limits are not compared.
  if (valueCol == 0) return;
  if (value > high) grid.SetForeColorAt(row, valueCol, kRedText);
  if (value < low) grid.SetForeColorAt(row, valueCol, kBlueText);
}

// Switches a grid's drawing off while it is filled.
class RedrawOff {
 public:
  // The destructor turns drawing on again at the end of the scope, also when filling throws. Only
  // a reference is kept, so the grid must outlive this object.
  explicit RedrawOff(forms::Grid& grid) : grid_(grid) { grid_.SetRedraw(false); }
  ~RedrawOff() { grid_.SetRedraw(true); }

 private:
  forms::Grid& grid_;
};

}  // namespace

void TuningScreen::SetupTuningGrids() {
  const auto& tags = controller_.tags;
  cvGrid.SetRows(tags.NumCV + 2);
  mvGrid.SetRows(tags.NumMV + 2);
  // With no DVs the grid still gets one blank row below its headings, and it is disabled further
  // down.
  dvGrid.SetRows(tags.NumDV > 0 ? tags.NumDV + 2 : 3);
  trajectoryGrid.SetRows(common::TrajectoryPoints + 2);
  // Headings go in before the widths are set, because SetWidths measures the texts it finds in
  // rows 0 and 1.
  SetHeadings(cvGrid, kCvHeadings, true);
  SetWidths(*this, cvGrid, {9});
  CentreColumns(cvGrid, {9, 16, 17});
  SetHeadings(mvGrid, kMvHeadings, true);
  SetWidths(*this, mvGrid, {9, 10});
  CentreColumns(mvGrid, {9, 10, 11, 12, 13, 16, 17});
  SetHeadings(dvGrid, kDvHeadings, true);
  SetWidths(*this, dvGrid, {});
  CentreColumns(dvGrid, {3, 4, 5});
  dvGrid.SetEnabled(tags.NumDV > 0);
  SetHeadings(trajectoryGrid, kTrajectoryHeadings, false);
  SetWidths(*this, trajectoryGrid, {0, 1});
}

// Shows the current tables in all grids, labels and options. Besides the visible fields it sorts
// the trajectory points and sets DataChanged, so it is more than a repaint.
void TuningScreen::Display_Update() {
  solverErrorLabel.SetCaption(SolverErrorLine);
  solverErrorLabel.SetVisible(!SolverErrorLine.empty());
  const auto& tuning = controller_.tuning;
  lastTuningLabel.SetCaption("Last Tuning: " + tuning.LastTuningDate + " " + tuning.LastTuningTime);
  ShowLastSimulation();
  const auto& tags = controller_.tags;
  {
    RedrawOff off(cvGrid);
    for (int i = 1; i <= tags.NumCV; ++i) FillCvRow(i);
  }
  {
    RedrawOff off(mvGrid);
    for (int i = 1; i <= tags.NumMV; ++i) FillMvRow(i);
  }
  // Without DVs there are no entries to show, and the one blank row stays empty.
  if (tags.NumDV > 0) {
    RedrawOff off(dvGrid);
    for (int i = 1; i <= tags.NumDV; ++i) FillDvRow(i);
  }
  FillTrajectory();
  // A value wider than its column's design width (a run's results) widens the column, so that
  // no number is shown cut.
  for (forms::Grid* grid : {&cvGrid, &mvGrid, &dvGrid, &trajectoryGrid}) {
    grid->WidenColumnsToText();
  }
  ShowOptions();
  // Callers that only show what was read from disk, such as Form_Load and ResetSimulation, clear
  // this flag afterwards. For other callers it stays set, and closing then asks about saving.
  controller_.DataChanged = true;
}

void TuningScreen::ShowLastSimulation() {
  const auto& data = controller_.data;
  lastSimulationLabel.SetCaption("Last Simulation: " + data.LastSimulationDate + " " +
                                 data.LastSimulationTime);
}

// Writes one CV's row and then sets its locks and colours. The locks depend on the run state and
// on the variable's tag; the text colour depends on its status, quality and targets.
void TuningScreen::FillCvRow(int i) {
  auto& grid = cvGrid;
  const int row = i + 1;
  const auto& t = controller_.tuning.Cv[i];
  const auto& p = controller_.data.Cv[i];
  auto& results = controller_.results;
  // An enabled start button means no run has begun, so the steady-state column repeats the process
  // value instead of a solver result.
  const bool beforeRun = cmdSimulRun[0].Enabled();
  // The entries follow the order of kCvHeadings. Limits that can be unbounded go through the limit
  // functions, which show a word in place of the number. CvMaxDevLow uses the upper form as well,
  // so it counts as unbounded at the positive end.
  const std::string cells[] = {controller_.tags.OutputNames[i],
                               Format(t.CvTargetHigh, F3),
                               Format(t.CvTargetLow, F3),
                               Format(p.CvProcessValue, F4),
                               Format(beforeRun ? p.CvProcessValue : results.solver.Cv(i, 2), F4),
                               Format(results.solver.Cv(i, 1), F2),
                               Format(t.CvPenaltyHigh, F2),
                               Format(t.CvPenaltyLow, F2),
                               Format(t.CvPenaltyRamp, F2),
                               p.CvStatus,
                               UpperLimitText(t.CvTargetHighHigh),
                               LowerLimitText(t.CvTargetLowLow),
                               Format(t.CvPenaltyHighHigh, F2),
                               Format(t.CvPenaltyLowLow, F2),
                               UpperLimitText(t.CvMaxDevHigh),
                               UpperLimitText(t.CvMaxDevLow),
                               p.CvQuality,
                               t.CvCritical,
                               UpperLimitText(t.CvValidHigh),
                               LowerLimitText(t.CvValidLow),
                               Format(p.CvNoise[1], F2),
                               Format(p.CvNoise[2], F2)};
  SetRowCells(grid, row, cells);
  // While a run can be continued, the process value belongs to that run, and grey keeps it from
  // being typed over. White opens the cell again after a reset.
  grid.SetBackColorAt(row, 3, cmdSimulRun[1].Enabled() ? kReadOnlyGrey : kWritableWhite);
  const auto& tag = common::TagNamed(controller_.tags, controller_.tags.OutputNames[i]);
  // The ramp penalty can be edited only for tags whose ramp flag is 'X'.
  if (tag.TagRampFlag != 'X') grid.SetBackColorAt(row, 8, kReadOnlyGrey);
  // The words are compared with their padding; "OFF" without the trailing blank would not match.
  ColourRow(grid, row, p.CvStatus == "OFF " || p.CvQuality == "BAD ", 3, p.CvProcessValue,
            t.CvTargetHigh, t.CvTargetLow);
}

void TuningScreen::FillMvRow(int i) {
  auto& grid = mvGrid;
  const int row = i + 1;
  const auto& t = controller_.tuning.Mv[i];
  const auto& p = controller_.data.Mv[i];
  const bool beforeRun = cmdSimulRun[0].Enabled();
  // In kMvHeadings order. Before a run the steady-state column shows the initial setpoint, and
  // after it the solver's result.
  const std::string cells[] = {
      controller_.tags.InputNames[i],
      Format(t.MvLimitHigh, F3),
      Format(t.MvLimitLow, F3),
      Format(p.MvSetpointInitial, F4),
      Format(p.MvSetpointPrevious, F4),
      beforeRun ? Format(p.MvSetpointInitial, F3) : Format(controller_.results.solver.Mv(i, 3), F4),
      Format(t.MvMoveSize, F3),
      Format(t.MvMoveCost, F3),
      Format(t.MvMovePenalty, F3),
      p.MvMode,
      AntiWindupText(p.MvAntiWindup),
      p.MvStatus,
      p.MvQuality,
      t.MvCritical,
      UpperLimitText(t.MvValidHigh),
      LowerLimitText(t.MvValidLow),
      ActionText(t.MvAction),
      t.MvRestPoint,
      Format(t.MvRestValue, F2)};
  SetRowCells(grid, row, cells);
  grid.SetBackColorAt(row, 4, cmdSimulRun[1].Enabled() ? kReadOnlyGrey : kWritableWhite);
  // The same limit as in ToggleRestPoint: with NumCV equal to or above NumMV no MV may rest, so
  // both rest cells are grey. Otherwise only the value cell is locked, and only while the rest
  // point is NO.
  const bool noRestAllowed = controller_.tags.NumCV >= controller_.tags.NumMV;
  if (noRestAllowed) grid.SetBackColorAt(row, 17, kReadOnlyGrey);
  if (noRestAllowed || t.MvRestPoint == "NO  ") grid.SetBackColorAt(row, 18, kReadOnlyGrey);
  // Limits are compared with the initial setpoint in column 3, not with the previous one in column
  // 4.
  ColourRow(grid, row, p.MvQuality == "BAD " || p.MvStatus == "OFF ", 3, p.MvSetpointInitial,
            t.MvLimitHigh, t.MvLimitLow);
}

void TuningScreen::FillDvRow(int i) {
  auto& grid = dvGrid;
  const int row = i + 1;
  const auto& t = controller_.tuning.Dv[i];
  const auto& p = controller_.data.Dv[i];
  // InputNames lists the MVs first and the DVs after them: with 4 MVs, the first DV is entry 5.
  const std::string cells[] = {controller_.tags.InputNames[controller_.tags.NumMV + i],
                               Format(p.DvProcessValue, F4),
                               Format(p.DvInitialValue, F4),
                               p.DvStatus,
                               p.DvQuality,
                               t.DvCritical,
                               UpperLimitText(t.DvValidHigh),
                               LowerLimitText(t.DvValidLow),
                               Format(p.DvNoise[1], F2),
                               Format(p.DvNoise[2], F2)};
  SetRowCells(grid, row, cells);
  grid.SetBackColorAt(row, 2, cmdSimulRun[1].Enabled() ? kReadOnlyGrey : kWritableWhite);
  // DVs have no high and low targets to compare, so value column 0 limits the colouring to grey or
  // black.
  ColourRow(grid, row, p.DvQuality == "BAD " || p.DvStatus == "OFF ", 0, 0, 0, 0);
}

void TuningScreen::FillTrajectory() {
  auto& tuning = controller_.tuning;
  // Sorts the table itself and not a copy. Grid row p + 1 therefore shows slot p, and a penalty
  // typed there is stored by StoreCell in the slot it was shown from.
  SortTrajectoryPoints(tuning);
  for (int p = 1; p <= common::TrajectoryPoints; ++p) {
    trajectoryGrid.SetTextMatrix(p + 1, 0,
                                 textio::FormatNumber(tuning.TrajectoryTime[p], TimePattern));
    trajectoryGrid.SetTextMatrix(p + 1, 1,
                                 Format(tuning.TrajectoryPenalty[p], TrajectoryPenaltyPattern));
  }
}

// Turns the stored codes back into the options, using the same values the click handlers write. A
// code outside these leaves both buttons of its pair as they are.
void TuningScreen::ShowOptions() {
  const auto& tuning = controller_.tuning;
  if (tuning.SolutionPass == 1) onePassOption.SetValue(true);
  if (tuning.SolutionPass == 0) autoPassOption.SetValue(true);
  if (tuning.MoveSuppressionType == -1) smallMovesOption.SetValue(true);
  if (tuning.MoveSuppressionType == 1) overDampedOption.SetValue(true);
}

// Opens the cells that a run locks: the process value of the CVs, the previous setpoint of the MVs
// and the initial value of the DVs. The flag is part of the first loop's condition, so false skips
// the CVs entirely.
void TuningScreen::WhitenRunStateCells(bool cvProcessValues) {
  const auto& tags = controller_.tags;
  for (int i = 1; i <= tags.NumCV && cvProcessValues; ++i) {
    cvGrid.SetBackColorAt(i + 1, 3, kWritableWhite);
  }
  for (int i = 1; i <= tags.NumMV; ++i) mvGrid.SetBackColorAt(i + 1, 4, kWritableWhite);
  for (int i = 1; i <= tags.NumDV; ++i) dvGrid.SetBackColorAt(i + 1, 2, kWritableWhite);
}

}  // namespace torve::simulation
