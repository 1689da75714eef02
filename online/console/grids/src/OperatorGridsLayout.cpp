// The layout of the operator grids for the displayed controller and the status labels it sets.

#include <cmath>

#include "torve/common/Text.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/console/ControllerModes.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/console/grids/OperatorGrids.h"
#include "torve/online/OnlineQueue.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console::grids {
namespace {

constexpr int kTrajectoryRows = 17;
constexpr double kGridHeightMargin = 85.5;
constexpr double kGridWidthMargin = 57;
constexpr double kHeadingMargin = 120;

// Every data cell of `grid` blank, with black text, and white unless it is in the fixed column.
void BlankDataRows(forms::Grid& grid) {
  for (int r = HeaderRows; r < grid.Rows(); ++r) {
    for (int c = 0; c < grid.Cols(); ++c) {
      grid.SetTextMatrix(r, c, "");
      grid.SetForeColorAt(r, c, NormalText);
      if (c >= grid.FixedCols()) grid.SetBackColorAt(r, c, Applicable);
    }
  }
}

// The heading cells of `col` as wide as the grid's shown font draws them, in twips.
double HeadingWidth(forms::Form& form, forms::Grid& grid, int col) {
  forms::Canvas& canvas = form.Drawing();
  canvas.SetFont(grid.Font());
  const double twipsPerUnit =
      form.ScaleMode() == forms::ScaleMode::Pixels ? double{screens::TwipsPerPixel} : 1.0;
  return std::max(canvas.TextWidth(grid.TextMatrix(0, col)),
                  canvas.TextWidth(grid.TextMatrix(1, col))) *
         twipsPerUnit;
}

}  // namespace

void OperatorGrids::InitGrids() {
  online::OnlineState& state = w_.state;
  online::FindOnlineController(state);
  if (state.Ended) return;
  w_.UpdateControllerModes();
  SetLayoutLabels();

  const common::TagTable& tags = state.Displayed().Tags;
  LayOutColumns(OperatorGrid::Cv, tags.NumCV + HeaderRows);
  LayOutColumns(OperatorGrid::Mv, tags.NumMV + HeaderRows);
  LayOutColumns(OperatorGrid::Dv, tags.NumDV == 0 ? HeaderRows + 1 : tags.NumDV + HeaderRows);
  w_.dvGrid.SetEnabled(tags.NumDV != 0);
  LayOutColumns(OperatorGrid::Trajectory, kTrajectoryRows);
  SizeTrajectoryFrame();
  AlignScriptLabels();

  UpdateDisplay();
  forms::SetHourglass(false);
}

void OperatorGrids::SetLayoutLabels() {
  const online::OnlineState& state = w_.state;
  ShowEntryLabels(LayoutLastRunPrefix);
  w_.modeButtonsFrame.SetCaption(common::FixedWidth(state.Queue.Name(0), ModeWidth));
  ShowClock(screens::SmallScreen);
  const std::string& running = state.Running.Name();
  w_.execLabel.SetCaption(
      ExecPrefix + (common::TrimRight(running).empty() ? std::string(ExecIdleText) : running));
}

void OperatorGrids::ShowEntryLabels(const char* lastRunPrefix) {
  const online::OnlineState& state = w_.state;
  const int entry = QueueIndex();
  // Without a queue entry (the operator stayed after being told it is missing) these labels keep
  // their texts.
  if (entry < 1) return;
  const auto k = static_cast<std::size_t>(entry);
  w_.modeLabel.SetCaption(std::string(ModePrefix) +
                          common::FixedWidth(state.RunSettings.Mode(k), ModeWidth));
  w_.lastRunLabel.SetCaption(lastRunPrefix + state.QueueLastRun[k]);
  lblSF.SetCaption(ServiceFactorPrefix +
                   textio::FormatNumber(state.Runs.ServiceFactor(k), PercentPattern) + "%");
}

void OperatorGrids::ShowClock(bool shortYear) {
  const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
  const std::string date = textio::FormatDate(now);
  dateLabel.SetCaption(DatePrefix + (shortYear ? date.substr(2) : date));
  timeLabel.SetCaption(TimePrefix + textio::FormatTime(now));
}

void OperatorGrids::LayOutColumns(OperatorGrid kind, int rows) {
  forms::Grid& grid = GridOf(static_cast<int>(kind));
  grid.SetRows(rows);
  BlankDataRows(grid);
  const auto columns = Columns(kind);
  const bool centreAllHeaders = kind == OperatorGrid::Trajectory;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const GridColumnDesign& column = columns[static_cast<std::size_t>(c)];
    grid.SetTextMatrix(0, c, column.header0);
    grid.SetTextMatrix(1, c, column.header1);
    // Where the desktop draws the grid font wider than designed, a column widens to its heading.
    grid.SetColWidth(c, std::max(ScaledWidth(column.width, screens::ScreenScaleX),
                                 std::ceil(HeadingWidth(w_, grid, c)) + kHeadingMargin));
    const auto header =
        c == 0 && !centreAllHeaders ? forms::Alignment::Left : forms::Alignment::Center;
    grid.SetAlignmentAt(0, c, header);
    grid.SetAlignmentAt(1, c, header);
    if (column.centred) grid.SetColAlignment(c, forms::Alignment::Center);
  }
}

void OperatorGrids::SizeTrajectoryFrame() {
  forms::Grid& grid = w_.tuningGrid;
  double height = 0;
  for (int r = 0; r < grid.Rows(); ++r) height += grid.RowHeight(r);
  height += kGridHeightMargin * screens::ScreenScaleY;
  const double width =
      grid.ColWidth(0) + grid.ColWidth(1) + kGridWidthMargin * screens::ScreenScaleX;
  grid.Move(grid.Left(), grid.Top(), width, height);
  // Control sizes are twips throughout, so the frame takes the grid's size plus its margins
  // without a change of units.
  w_.FitTuningFrame();
}

void OperatorGrids::AlignScriptLabels() {
  // Two rows of two: "C1:" and "F1:" above "C2:" and "B1:", each value beside its caption.
  scriptCountNames[1].SetLeft(scriptCountNames[0].Left());
  scriptCountNames[2].SetTop(scriptCountNames[0].Top());
  scriptCountNames[3].SetLeft(scriptCountNames[2].Left());
  scriptCountNames[3].SetTop(scriptCountNames[1].Top());
  lblScriptKount[0].SetTop(scriptCountNames[0].Top());
  lblScriptKount[0].SetHeight(scriptCountNames[0].Height());
  lblScriptKount[1].SetHeight(scriptCountNames[0].Height());
  lblScriptKount[1].SetLeft(lblScriptKount[0].Left());
  lblScriptKount[1].SetTop(scriptCountNames[1].Top());
  lblScriptFlag[0].SetTop(scriptCountNames[2].Top());
  lblScriptFlag[0].SetHeight(scriptCountNames[2].Height());
  lblScriptBuf[0].SetLeft(lblScriptFlag[0].Left());
  lblScriptBuf[0].SetTop(scriptCountNames[3].Top());
  lblScriptBuf[0].SetHeight(scriptCountNames[3].Height());
}

}  // namespace torve::console::grids
