/*
 * Charts the recorded history of the displayed controller, with the CVs first, then the MVs, then
 * the DVs. LoadData reads the controller's results, and Hist_Data fills Trends from the database
 * and keeps in recorded_ the oldest and newest points that hold a record. FillChart copies one
 * variable's rows into a chart and blanks the points outside that span, so it depends on Hist_Data
 * having run.
 */
#include "torve/history/TrendWindow.h"

#include "torve/console/WindowsOverMainWindow.h"
#include "torve/forms/Services.h"
#include "torve/history/HistoryTexts.h"
#include "torve/online/Messages.h"
#include "torve/online/Results.h"

namespace torve::history {
namespace {

const ChartWindowDesign kTrendsDesign{"TrendWindow",
                                      TrendsCaption,
                                      9420,
                                      6960,
                                      "File",
                                      "Print A&ll",
                                      "Print To &File",
                                      "EXIT1",
                                      "&Zoom",
                                      " ___ History",
                                      " ___ Lo Limit",
                                      forms::RGB(0, 0, 192),
                                      "lblStatusShow",
                                      "Label6",
                                      "TORVEON",
                                      "Units",
                                      "Unit"};

}  // namespace

TrendWindow::TrendWindow(online::OnlineState& state, forms::Form& mainWindow)
    : HistoryChartWindow(state, mainWindow, kTrendsDesign) {
  lblNoRecords.Move(5040, 60, 4200, 240);
  lblNoRecords.SetForeColor(forms::colors::Yellow);
  lblNoRecords.SetBackColor(forms::colors::Black);
  lblNoRecords.SetVisible(false);
}

// The dialog is noted as open before the results are read, so the flag is set on failure too and
// ClearOpenFlag has to undo it in both cases. Any code other than ResultsRead brings up the
// message and returns false.
bool TrendWindow::LoadData() {
  console::NoteOpenedOverMainWindow(state.Dialogs, online::Dialog::Trends);
  int code = 0;
  state.Display.ReadResults(state, code);
  if (code == online::ResultsRead) return true;
  ui::MsgBox(forms::Env().Dialogs(), NoTrendDataMessage, ui::Buttons::OK, ui::Icon::Exclamation,
             online::OnlineTitle);
  return false;
}

int TrendWindow::ChartCount() const {
  const common::TagTable& tags = state.Displayed().Tags;
  return tags.NumCV + tags.NumMV + tags.NumDV;
}

void TrendWindow::Hist_Data() {
  const common::TagTable& tags = state.Displayed().Tags;
  const std::filesystem::path database =
      state.Displayed().Folder.empty() ? std::filesystem::path() : state.Displayed().PathOf(".mdb");
  // The qualifier is needed, because a plain Hist_Data would find this member function. The counts
  // are passed as MV, CV, DV, which is not the order of the charts.
  recorded_ = history::Hist_Data(
      database, {tags.NumMV, tags.NumCV, tags.NumDV}, Horizon(), RunSeconds(), forms::Env().Clock(),
      [this] { return Closing(); }, Trends);
  // A line needs two points: without them the page says why none is drawn.
  const bool onePoint = recorded_.oldest != 0 && recorded_.oldest == recorded_.newest;
  // Points count from 1, so an oldest of 0 stands for no record at all.
  if (recorded_.oldest == 0) lblNoRecords.SetCaption(NoRecordsCaption);
  if (onePoint) lblNoRecords.SetCaption(OneRecordCaption);
  lblNoRecords.SetVisible(recorded_.oldest == 0 || onePoint);
}

int TrendWindow::FillChart(int number, screens::ChartSettings& settings) {
  const int series = FillSeries(number, settings);
  // Only the time between the oldest and the newest record is drawn: before the one and after the
  // other the history holds nothing to show.
  for (int p = 1; p <= Horizon() + 1; ++p) {
    // With a horizon of 60, oldest 21 and newest 60, points 1 to 20 and point 61 are blanked; with
    // oldest 0, every point is.
    if (recorded_.oldest != 0 && p >= recorded_.oldest && p <= recorded_.newest) continue;
    for (int k = 1; k <= series; ++k) settings.PlotBuffer(p, k) = screens::ChartSettings::kGapMark;
  }
  return series;
}

int TrendWindow::FillSeries(int number, screens::ChartSettings& settings) {
  const common::TagTable& tags = state.Displayed().Tags;
  // With 2 CVs, 2 MVs and 1 DV, number 2 gives v = 3 and k = 1, the first MV; number 4 gives v = 5
  // and d = 1, the DV.
  const int v = number + 1;
  if (v <= tags.NumCV) {
    CopyRow(Trends.TrendCvValue, v, 1, settings);
    CopyRow(Trends.TrendCvHighLimit, v, 2, settings);
    CopyRow(Trends.TrendCvLowLimit, v, 3, settings);
    settings.ChartTitle = tags.OutputNames[v];
    settings.ChartTitleColor = CvTitleColor;
    return 3;
  }
  if (v <= tags.NumCV + tags.NumMV) {
    const int k = v - tags.NumCV;
    CopyRow(Trends.TrendMvValue, k, 1, settings);
    CopyRow(Trends.TrendMvHighLimit, k, 2, settings);
    CopyRow(Trends.TrendMvLowLimit, k, 3, settings);
    settings.ChartTitle = tags.InputNames[k];
    settings.ChartTitleColor = MvTitleColor;
    return 3;
  }
  const int d = v - tags.NumCV - tags.NumMV;
  CopyRow(Trends.TrendDvValue, d, 1, settings);
  // InputNames holds the MVs first and the DVs after them, so with 2 MVs the first DV is entry 3.
  // A DV is drawn without limits, hence the single series returned.
  settings.ChartTitle = tags.InputNames[tags.NumMV + d];
  settings.ChartTitleColor = DvTitleColor;
  return 1;
}

void TrendWindow::ClearOpenFlag() {
  console::NoteClosedOverMainWindow(state.Dialogs, online::Dialog::Trends);
}

}  // namespace torve::history
