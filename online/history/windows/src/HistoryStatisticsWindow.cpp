/*
 * Shows a grid of averages and standard deviations of history data over five time windows, with
 * the rows named by a derived window through Rows(). Form_Load lays the grid out with placeholder
 * texts and starts fillTimer, whose single tick runs FillGrid to open the database, compute the
 * figures and write them row by row. Events are handled meanwhile, so the window can be closed in
 * mid-fill. Form_Unload then sets closing_ and FillStopped, which the loading and filling code
 * tests after its waits.
 */
#include "torve/history/HistoryStatisticsWindow.h"

#include <algorithm>
#include <cmath>

#include "torve/common/ui/ProgramProfile.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/console/OnlineFormHelpers.h"
#include "torve/console/WindowsOverMainWindow.h"
#include "torve/forms/Services.h"
#include "torve/history/HistoryOpen.h"
#include "torve/history/HistoryTexts.h"
#include "torve/online/Messages.h"
#include "torve/textio/FormatPattern.h"

namespace torve::history {
namespace {

constexpr int FigureColumns = 10;
constexpr int HeadingRows = 2;
constexpr double LabelColumnTwips = 1282.5;
constexpr double FigureColumnTwips = 712.5;
constexpr double RowTwips = 285;
constexpr double WidthMarginTwips = 290.7;
// Counts the two heading rows as well, so up to 16 data rows are shown before the grid has to
// scroll.
constexpr int MostRowsShown = 18;
constexpr double ShortMarginTwips = 99.75;  // a grid that shows all its rows
constexpr double ScrollMarginTwips = 293.55;
constexpr float LoadWaitSeconds = 1;
constexpr float RowPauseSeconds = 2;
constexpr float PrintWaitSeconds = 3;
const char* const kWindowHeadings[] = {"2 Hour", "8 Hour", "24 Hour", "7 Day", "30 Day"};

double Rounded(double twips) {
  return std::round(twips);
}

}  // namespace

HistoryStatisticsWindow::HistoryStatisticsWindow(online::OnlineState& s, forms::Form& mainWindow,
                                                 const StatisticsWindowDesign& design)
    : Form(design.name),
      state(s),
      mnuPSetup(mnuFile, "mnuPSetup", design.printSetupCaption),
      mnuPrintScreen(mnuFile, "mnuPrintScreen", design.printScreenCaption),
      mnuPrintFile(mnuFile, "mnuPrintFile", design.printFileCaption),
      mainWindow_(mainWindow),
      design_(design) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(fillTimer, Timer);
  TORVE_BIND(statisticsGrid, MouseUp);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuPSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuExit, Click);
  // A read-only view: Esc closes it, as Exit does.
  SetEscapeAction([this] { mnuExit_Click(); });
  TORVE_BIND(mnuHelp, Click);

  SetCaption(design.caption);
  Move(0, 0, design.width, design.height);
  SetBackColor(design.backColor);
  // The same margin is left on both sides: a window 9720 wide with gridLeft 480 gives a grid of
  // 8760. SizeGrid replaces width and height at load and keeps left and top.
  statisticsGrid.Move(design.gridLeft, design.gridTop, design.width - 2 * design.gridLeft,
                      design.height - design.gridTop - 600);
  titleLabel.Move(design.titleLeft, design.titleTop, 5505, 360);
  titleLabel.SetCaption(design.title);
  titleLabel.SetBackColor(design.titleBackColor);
  titleLabel.SetForeColor(forms::colors::Yellow);
  titleLabel.SetBorder(true);
  titleLabel.SetAlignment(forms::Alignment::Center);
  titleLabel.SetFont("MS Sans Serif", 12, true);
  titleLabel.SetAutoSize(true);
  PictureS.Move(150, 105, 900, 270);
  PictureS.SetBackColor(forms::colors::White);
  PictureS.SetVisible(false);
  mnuEdit.SetVisible(false);
}

void HistoryStatisticsWindow::Form_Load() {
  console::NoteOpenedOverMainWindow(state.Dialogs, online::Dialog::Statistics);
  fillTimer.SetEnabled(false);
  screens::FitFormToScreen(*this);
  const std::vector<StatisticsRow> rows = Rows();
  forms::Grid& grid = statisticsGrid;
  grid.SetRows(static_cast<int>(rows.size()) + HeadingRows);
  grid.SetCols(FigureColumns + 1);
  grid.SetFixedRows(HeadingRows);
  grid.SetFixedCols(1);
  grid.SetColWidth(0, Rounded(screens::ScreenScaleX * LabelColumnTwips));
  grid.SetRowHeight(0, Rounded(screens::ScreenScaleY * RowTwips));
  for (int c = 1; c <= FigureColumns; ++c) {
    grid.SetColWidth(c, Rounded(screens::ScreenScaleX * FigureColumnTwips));
  }
  grid.SetTextMatrix(0, 0, "Tag Name");
  for (int c = 1; c <= FigureColumns; ++c) {
    // Integer division pairs the columns: c = 1 and 2 take heading 0, c = 9 and 10 take heading 4.
    // FigureColumns therefore has to stay twice the number of headings.
    grid.SetTextMatrix(0, c, kWindowHeadings[(c - 1) / 2]);
    grid.SetTextMatrix(1, c, c % 2 == 1 ? "Average" : "Std.Dev");
    grid.SetAlignmentAt(1, c, forms::Alignment::Center);
    if (design_.centredHeadings) grid.SetAlignmentAt(0, c, forms::Alignment::Center);
  }
  for (std::size_t r = 1; r <= rows.size(); ++r) {
    // r counts data rows from 1, while grid rows count from 0 and begin with two headings: r = 1
    // is grid row 2 and reads rows[0].
    const int row = static_cast<int>(r) + 1;
    grid.SetTextMatrix(row, 0, rows[r - 1].label);
    if (LeftAlignedLabel(static_cast<int>(r))) grid.SetAlignmentAt(row, 0, forms::Alignment::Left);
    for (int c = 1; c <= FigureColumns; ++c) grid.SetTextMatrix(row, c, NotAvailable);
  }
  SizeGrid();
  screens::Wait(LoadWaitSeconds);
  // The window may have been closed during the wait, and the timer would then start a fill for it.
  if (closing_) return;
  fillTimer.SetInterval(1000);
  fillTimer.SetEnabled(true);
}

// Needs the row count, the column widths and row 0's height to be set already; that one height
// stands for every row. At scale 1 and a row height of 285, 18 rows give 5229.75 and 19 rows give
// 5423.55: the part for rows stays at 5130 and only the margin changes.
void HistoryStatisticsWindow::SizeGrid() {
  forms::Grid& grid = statisticsGrid;
  double columns = 0;
  for (int c = 0; c <= FigureColumns; ++c) columns += grid.ColWidth(c);
  const int rows = grid.Rows();
  const double rowHeight = grid.RowHeight(0);
  const double height = rows <= MostRowsShown
                            ? rowHeight * rows + screens::ScreenScaleX * ShortMarginTwips
                            : rowHeight * MostRowsShown + screens::ScreenScaleX * ScrollMarginTwips;
  grid.Move(grid.Left(), grid.Top(), screens::ScreenScaleX * WidthMarginTwips + columns, height);
  titleLabel.Move(grid.Left(), titleLabel.Top(), grid.Width(), titleLabel.Height());
}

void HistoryStatisticsWindow::fillTimer_Timer() {
  // Stopped first so that the fill runs once, although FillGrid lets events through while it
  // works.
  fillTimer.SetEnabled(false);
  mnuFile.SetEnabled(false);
  HistoryDbOpen = false;
  FillStopped = false;
  FillGrid();
  if (!FillStopped) mnuFile.SetEnabled(true);
}

void HistoryStatisticsWindow::FillGrid() {
  filling_ = true;
  // Clears filling_ on every way out of FillGrid, early returns included. It writes to the window
  // object even after a close in mid-fill, so the object has to outlive this call.
  struct FillEnd {
    bool& filling;
    ~FillEnd() { filling = false; }
  } fillEnd{filling_};
  forms::HourglassPointer busy;
  ui::Clock& clock = forms::Env().Clock();
  const std::filesystem::path path =
      state.Displayed().Folder.empty() ? std::filesystem::path() : state.Displayed().PathOf(".mdb");
  historyDb_ = OpenHistoryForReading(path, clock, [this] { return closing_; });
  // Tested before the null check: a close during the opening has already run Form_Unload, which
  // does its own tidying, so CleanUp is left to the failed opening.
  if (FillStopped) return;
  if (!historyDb_) return CleanUp();
  HistoryStatistics statistics(*historyDb_);
  if (!statistics.TablesPresent()) return CleanUp();
  mnuFile.SetEnabled(false);
  HistoryDbOpen = true;
  // Figures are written by position, so this list must match, in length and order, the one
  // Form_Load labelled the grid from.
  const std::vector<StatisticsRow> rows = Rows();
  // Computed in slices, with the window's events between them; closing the window ends it.
  const auto figures = statistics.ComputeAll(rows, LocalSecondsOf(clock.Now()), [&] {
    clock.ProcessEvents();
    return !FillStopped;
  });
  if (!figures) return;
  for (std::size_t r = 1; r <= rows.size(); ++r) {
    for (int c = 1; c <= FigureColumns; ++c) {
      statisticsGrid.SetTextMatrix(static_cast<int>(r) + 1, c,
                                   textio::FormatNumber((*figures)[r - 1][c - 1], design_.pattern));
    }
    forms::SetHourglass(false);
    if (PauseAfterRow(static_cast<int>(r))) screens::Wait(RowPauseSeconds);
    // Tested before the hourglass returns, so that a close during the wait does not switch it on
    // again after Form_Unload switched it off.
    if (FillStopped) return;
    forms::SetHourglass(true);
  }
  CleanUp();
}

void HistoryStatisticsWindow::CleanUp() {
  historyDb_.reset();
  HistoryDbOpen = false;
  mnuFile.SetEnabled(true);
  forms::SetHourglass(false);
}

void HistoryStatisticsWindow::Form_Unload(int&) {
  // closing_ is what Form_Load and the opening of the database watch; FillStopped concerns only a
  // fill in progress, and fillTimer_Timer resets it before each one.
  closing_ = true;
  if (filling_) FillStopped = true;
  historyDb_.reset();
  HistoryDbOpen = false;
  forms::SetHourglass(false);
  mainWindow_.Show();
  console::NoteClosedOverMainWindow(state.Dialogs, online::Dialog::Statistics);
}

void HistoryStatisticsWindow::statisticsGrid_MouseUp(int button, int, float, float) {
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void HistoryStatisticsWindow::mnuCopy_Click() {
  screens::CopyGrid(statisticsGrid);
}

void HistoryStatisticsWindow::mnuPSetup_Click() {
  screens::ShowPrinterSetup();
}

void HistoryStatisticsWindow::mnuPrintScreen_Click() {
  screens::PrintCopies = 1;
  const screens::PrintOutcome outcome = screens::PrintScreen(*this, {}, PrintWaitSeconds);
  // The failure details are read only when the outcome tests false.
  if (!outcome) console::ShowPrintError(outcome.failure->number, outcome.failure->description);
  screens::ReportReplacedFile(outcome, online::OnlineTitle);
}

void HistoryStatisticsWindow::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, state.Displayed().Folder, screens::OnlineProfile());
}

void HistoryStatisticsWindow::mnuExit_Click() {
  Unload();
}

void HistoryStatisticsWindow::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, StatisticsHelpTopic, state.StartUp().OfflineDir / HelpFileName);
}

}  // namespace torve::history
