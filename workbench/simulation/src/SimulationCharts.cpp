/*
 * Charts simulation results, one chart for each MV, CV and DV, with paging, zoom, a cursor
 * read-out, printing and a report. ChartPages arranges the page and gets FillResultChart as the
 * callback that draws one variable into one chart. Loading the form computes the layout and sets
 * the labels; the drawing itself starts from the resize handler. Chart data passes through
 * settings shared with other charts, so each fill must set what it relies on. Without results the
 * window shows a message and the page commands are disabled.
 */
#include "torve/simulation/SimulationCharts.h"

#include <algorithm>
#include <cmath>

#include "torve/common/Messages.h"
#include "torve/common/ui/ChartDrawing.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Font.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/simulation/SimulationTables.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {
namespace {

constexpr int kHelpTopic = 66;
constexpr int kMaxChartCols = 5;

// Series 1..4 are drawn in the colours of the legend: with control, high limit, low limit,
// without control.
const forms::Color kSeriesColors[] = {forms::colors::Cyan, forms::colors::Cyan, forms::colors::Red,
                                      forms::colors::Blue, forms::colors::Magenta};

}  // namespace

std::string HorizonLine(int modelHorizon, int simulationTime, int plotSpanFlag,
                        int controlInterval) {
  // Flag 0 spans the simulated time plus 10, other values twice the horizon. A horizon of 60 with
  // a 30 second interval reads "TIME HORIZON = 120 UNITS; 1 UNIT = 30 SEC.".
  const int span = plotSpanFlag == 0 ? simulationTime + 10 : 2 * modelHorizon;
  return "TIME HORIZON = " + textio::FormatNumber(span, "##0") +
         " UNITS; 1 UNIT = " + textio::FormatNumber(controlInterval, "##0") + " SEC.";
}

SimulationCharts::SimulationCharts(workbench::Workbench& workbench)
    : Form("SimulationCharts"), workbench_(workbench) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(resultCharts, ChartSelected);
  TORVE_BIND(resultCharts, PointSelected);
  TORVE_BIND(resultCharts, MouseUp);
  TORVE_BIND(mnuPSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintAll, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuExit, Click);
  // A read-only view: Esc closes it, as Exit does.
  SetEscapeAction([this] { mnuExit_Click(); });
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuDisplayAll, Click);
  TORVE_BIND(mnuFormat, Click);
  TORVE_BIND(mnuNEXT, Click);
  TORVE_BIND(mnuZoom, Click);
  TORVE_BIND(mnuReport, Click);
  TORVE_BIND(mnuHelp, Click);
  SetCaption(ResultsCaption);
  LayOut();
  const auto& r = workbench_.controller.results;
  screens::ChartPageRules rules;
  // The number of charts is fixed when the window is built, so the results must already be in the
  // controller data by then.
  rules.count = r.NumMV + r.NumCV + r.NumDV;
  rules.maxRows = kMaxChartCols - 1;
  rules.maxCols = kMaxChartCols;
  // The callback captures this form, so the page object must not outlive it; pages_ is owned by
  // the form.
  rules.fill = [this](int index, int number) { FillResultChart(index, number); };
  pages_ = std::make_unique<screens::ChartPages>(*this, resultCharts, std::move(rules));
}

// Defined here because destroying pages_ needs the complete ChartPages type.
SimulationCharts::~SimulationCharts() = default;

void SimulationCharts::LayOut() {
  SetBackColor(forms::RGB(192, 192, 192));
  SetFont(forms::Font{"Small Fonts", 7.5, true});
  const forms::Font labels{"MS Sans Serif", 8.25, true};
  LblStatusShow.Move(60, 30, 2200, 240);
  LblStatusShow.SetCaption("Cursor");
  LblStatusShow.SetAlignment(forms::Alignment::Center);
  LblStatusShow.SetForeColor(forms::colors::White);
  // The read-out stays hidden until ShowChartCursor has a point to show.
  LblStatusShow.SetVisible(false);
  const struct {
    forms::Label& label;
    const char* caption;
    forms::Color color;
  } legend[] = {{LblHiLimit, " ___ Hi Limit", forms::RGB(255, 0, 0)},
                {LblLoLimit, " ___Lo Limit", forms::RGB(0, 0, 255)},
                {LblWithControl, " ___ With Control", forms::RGB(0, 255, 255)},
                {LblWithoutControl, " ___ Without Control", forms::RGB(255, 0, 255)}};
  // The legend labels stand side by side, 1700 apart: 2400, 4100, 5800 and 7500.
  double left = 2400;
  for (const auto& [label, caption, color] : legend) {
    label.Move(left, 30, 1700, 240);
    label.SetCaption(caption);
    label.SetFont(labels);
    label.SetForeColor(color);
    label.SetBackColor(forms::colors::White);
    left += 1700;
  }
  resultCharts[0].Move(240, 315, 8900, 6000);
  resultCharts[0].SetBackdropColor(forms::RGB(0, 0, 0));
  for (auto* label : {&LblDate, &LblTime, &LblHorizon, &LblTorve, &LblName}) {
    label->SetFont(labels);
  }
  LblDate.SetForeColor(forms::RGB(0, 0, 255));
  LblTime.SetForeColor(forms::RGB(0, 0, 255));
  LblTorve.SetForeColor(forms::RGB(0, 0, 255));
  LblTorve.SetCaption("TORVE");
  LblName.SetForeColor(forms::RGB(192, 0, 0));
  LblHorizon.SetForeColor(forms::RGB(255, 255, 0));
  LblHorizon.SetBackColor(forms::RGB(0, 0, 192));
  LblHorizon.SetAlignment(forms::Alignment::Center);
  // The Edit menu appears only as the pop-up of a right click on a chart.
  mnuEdit.SetVisible(false);
  lblNoResults.Move(240, 315, 8900, 480);
  lblNoResults.SetCaption(NoResultsText);
  lblNoResults.SetFont(labels);
  lblNoResults.SetVisible(false);
}

bool SimulationCharts::HasResults() const {
  const auto& r = workbench_.controller.results;
  return r.NumMV + r.NumCV + r.NumDV > 0;
}

void SimulationCharts::Form_Load() {
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  // Arms the one-time label sizing in the next resize.
  firstResizePending_ = true;
  // With the first chart hidden, the first resize finds no single visible chart to enlarge.
  resultCharts[0].SetVisible(false);
  // The layout must be known before a resize draws, since ShowResultCharts returns without drawing
  // when it has no rows or columns.
  pages_->ComputeLayout();
  const auto& c = workbench_.controller;
  const auto& r = c.results;
  LblHorizon.SetCaption(
      HorizonLine(r.ModelHorizon, r.SimulationTime, c.PlotSpanFlag, c.ControlInterval));
  LblName.SetCaption(workbench_.state.ActiveController());
  LblDate.SetCaption(r.stamp.FileDate);
  LblTime.SetCaption(r.stamp.FileTime);
  // Without results there is nothing to chart, nor a span to name: the window says so.
  lblNoResults.SetVisible(!HasResults());
  for (auto* label : {&LblDate, &LblTime, &LblHorizon, &LblTorve, &LblName}) {
    label->SetVisible(HasResults());
  }
  for (auto* menu : {&mnuPrintAll, &mnuDisplay, &mnuNEXT, &mnuZoom, &mnuReport}) {
    menu->SetEnabled(HasResults());
  }
}

void SimulationCharts::Form_Resize() {
  if (firstResizePending_) {
    // The horizon label sizes itself to its caption first, and the other labels then take over its
    // height so that the bottom row lines up.
    LblHorizon.SetAutoSize(true);
    for (auto* label : {&LblDate, &LblTime, &LblTorve, &LblName}) {
      label->Move(label->Left(), label->Top(), label->Width(), LblHorizon.Height());
    }
    firstResizePending_ = false;
  }
  // Visibility is counted before the page is redrawn, because ShowResultCharts makes charts
  // visible again. Exactly one visible chart means it filled the window, so it is enlarged again
  // afterwards.
  int visible = 0;
  int last = 0;
  for (int i = 0; i < resultCharts.UBound() + 1; ++i) {
    // The control array can have gaps, so each index is tested before it is used.
    if (resultCharts.Exists(i) && resultCharts[i].Visible()) {
      ++visible;
      last = i;
    }
  }
  ShowResultCharts();
  if (visible == 1) ZoomChart(last);
}

// The menus are off while a page is built. Building pauses after each chart, and a command
// accepted in a pause would start a second page change inside the first.
void SimulationCharts::EnablePageMenus(bool enabled) {
  for (auto* menu : {&mnuFile, &mnuDisplay, &mnuNEXT, &mnuReport}) menu->SetEnabled(enabled);
}

void SimulationCharts::ShowResultCharts() {
  const auto& layout = pages_->Layout();
  // This also protects PlaceBottomRow, which uses the chart at rows - 1 and would ask for index -1
  // with no rows.
  if (!HasResults() || layout.rows < 1 || layout.cols < 1) return;
  EnablePageMenus(false);
  pages_->Show();
  PlaceBottomRow();
  EnablePageMenus(true);
  SetMousePointer(forms::MousePointer::Arrow);
}

void SimulationCharts::PlaceBottomRow() {
  // The chart at index rows - 1 is taken as the lowest one: with 3 rows, the labels go below chart
  // 2.
  const forms::Chart& bottom = resultCharts[pages_->Layout().rows - 1];
  const double top = bottom.Top() + bottom.Height() + 10;
  const double gap = 120;
  double left = resultCharts[0].Left();
  for (auto* label : {&LblDate, &LblTime, &LblHorizon, &LblTorve, &LblName}) {
    // The horizon label keeps the width it gave itself; the others get their caption's width plus
    // the gap. Each label then begins one further gap of 120 after the previous one.
    const double width =
        label == &LblHorizon ? label->Width() : Drawing().TextWidth(label->Caption()) + gap;
    label->Move(left, top, width, label->Height());
    left += width + gap;
  }
}

// Here index is the chart on the page and number the variable, counted from 0 over MVs, then CVs,
// then DVs. With 2 MVs and 3 CVs, number 0 is MV 1, number 2 is CV 1 and number 5 is DV 1.
void SimulationCharts::FillResultChart(int index, int number) {
  const auto& c = workbench_.controller;
  const auto& r = c.results;
  auto& settings = screens::SharedChartSettings();
  const int i = number + 1;
  int series = 1;
  std::string title;
  // Writes one step into the shared plot buffer, where the step is the first index and the series
  // the second.
  const auto copy = [&settings](int s, auto value, int k) { settings.PlotBuffer(k, s) = value; };
  // The copying loops stop at the last step the tables hold, even when twice the horizon plus 1
  // lies beyond it.
  const int last = std::min(2 * r.ModelHorizon + 1, common::SimLastStep);
  if (i <= r.NumMV) {
    const int m = i;
    series = 3;
    // Names are stored CVs first, then MVs, unlike the chart order. With 3 CVs, MV 1 has name 4,
    // while CV 1 has name 1.
    title = r.SimVarNames[i + r.NumCV];
    settings.ChartTitleColor = screens::kMvTitleCode;
    for (int k = 1; k <= last; ++k) {
      copy(1, r.SimMvValue(m, k), k);
      copy(2, r.SimMvHighLimit(m, k), k);
      copy(3, r.SimMvLowLimit(m, k), k);
    }
  } else if (i <= r.NumMV + r.NumCV) {
    const int cv = i - r.NumMV;
    series = 4;
    title = r.SimVarNames[cv];
    settings.ChartTitleColor = screens::kCvTitleCode;
    for (int k = 1; k <= last; ++k) {
      copy(1, r.SimCvValue(cv, k), k);
      copy(2, r.SimCvHighLimit(cv, k), k);
      copy(3, r.SimCvLowLimit(cv, k), k);
      copy(4, r.SimCvOpenLoop(cv, k), k);
    }
  } else {
    const int d = i - r.NumMV - r.NumCV;
    // No shift is needed for a DV: MVs and CVs both precede it in the names as well as in the
    // charts, so their order does not matter.
    title = r.SimVarNames[i];
    settings.ChartTitleColor = screens::kDvTitleCode;
    // A DV has neither limits nor an open-loop curve, so the series count stays at 1.
    for (int k = 1; k <= last; ++k) copy(1, r.SimDvValue(d, k), k);
  }
  int rows = 2 * r.ModelHorizon;
  // A short simulation shortens the chart, but never beyond twice the horizon. With a horizon of
  // 60, 30 simulated steps give 40 rows and 200 steps give 120.
  if (c.PlotSpanFlag == 0) rows = std::min(r.SimulationTime + 10, rows);
  rows = std::min(rows, last);  // the tables end there
  settings.ChartTitle = title;
  settings.ChartTitleVisible = true;
  // The settings are shared, so labels left by another chart would otherwise show up in this one.
  for (auto& label : settings.ChartSeriesLabels) label.clear();
  settings.ChartLegendVisible = false;
  settings.ChartLegendLocation = 0;
  forms::Chart& chart = resultCharts[index];
  screens::DrawChart(settings, series, rows, chart, 1);
  screens::MarkLimitLines(chart);
  // Series count from 1, so entry 0 of the colour table is not used.
  for (int s = 1; s <= series; ++s) chart.SetSeriesColor(s, kSeriesColors[s]);
  chart.SetVisible(true);
  // The page builds chart by chart.
  SetMousePointer(Pointer() == forms::MousePointer::Hourglass ? forms::MousePointer::IBeam
                                                              : forms::MousePointer::Hourglass);
  // A page of 20 charts spends two seconds in these pauses.
  screens::Wait(0.1f);
}

void SimulationCharts::ZoomChart(int index) {
  pages_->Zoom(index);
  const forms::Chart& chart = resultCharts[index];
  // The chart's size after the zoom decides: Next is disabled while this chart is enlarged and
  // enabled otherwise.
  mnuNEXT.SetEnabled(
      !screens::IsEnlarged(chart.Width(), chart.Height(), ScaleWidth(), ScaleHeight()));
}

void SimulationCharts::ShowChartCursor(int index, int series, int point) {
  forms::Chart& chart = resultCharts[index];
  // Column and row select the point that Data returns, so both must be set before the read-out
  // text is made.
  chart.SetColumn(series);
  chart.SetRow(point);
  LblStatusShow.SetCaption(screens::ReadOutText(chart.ColumnLabel(series), point, chart.Data()));
  LblStatusShow.SetBackColor(screens::ReadOutColor(series));
  LblStatusShow.SetVisible(true);
}

void SimulationCharts::resultCharts_MouseUp(int index, int button, int, float, float) {
  if (button != forms::mouse::Right) return;
  // The menu command receives no chart index, so the clicked chart is remembered here for
  // mnuCopy_Click.
  CopyChartIndex = index;
  PopupMenu(mnuEdit);
}

void SimulationCharts::mnuCopy_Click() {
  if (resultCharts.Exists(CopyChartIndex)) resultCharts[CopyChartIndex].CopyPicture();
}

// Takes the page operation as a member function pointer, so that the three page commands share one
// sequence. The read-out is hidden first because its chart is about to change, and the bottom row
// is placed last because the operation may alter the layout.
void SimulationCharts::ChangePage(void (screens::ChartPages::*change)()) {
  LblStatusShow.SetVisible(false);
  EnablePageMenus(false);
  ((*pages_).*change)();
  PlaceBottomRow();
  EnablePageMenus(true);
  SetMousePointer(forms::MousePointer::Arrow);
}

void SimulationCharts::mnuDisplayAll_Click() {
  ChangePage(&screens::ChartPages::DisplayAll);
}

void SimulationCharts::mnuFormat_Click() {
  ChangePage(&screens::ChartPages::DisplayFormat);
}

void SimulationCharts::mnuNEXT_Click() {
  ChangePage(&screens::ChartPages::Next);
}

void SimulationCharts::mnuZoom_Click() {
  ui::MsgBox(forms::Env().Dialogs(), ZoomHelpText, ui::Buttons::OK, ui::Icon::Information,
             common::WorkbenchTitle);
}

void SimulationCharts::mnuPrintScreen_Click() {
  screens::PrintScreenOrReport(*this, pages_->PageCharts());
}

void SimulationCharts::mnuPrintAll_Click() {
  LblStatusShow.SetVisible(false);  // the pages change
  screens::ReportPrintOutcome(pages_->PrintAll());
}

void SimulationCharts::mnuPSetup_Click() {
  screens::ShowPrinterSetup();
}

void SimulationCharts::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder());
}

void SimulationCharts::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, kHelpTopic, workbench_.state.OfflineDir / workbench::HelpFileName);
}

void SimulationCharts::mnuReport_Click() {
  auto& controller = workbench_.controller;
  {
    // The pointer object lives only in this block, so the hourglass is gone before the report
    // opens.
    forms::HourglassPointer busy;
    Hide();
  }
  {
    // The block destroys the report window before this one is shown again or unloaded.
    SimulationTables report(workbench_);
    report.Show(forms::Modality::Modal);
  }
  // Read once the modal report has closed: a nonzero value brings the charts back, zero closes
  // this window as well.
  if (controller.ReportReturnView != 0) {
    Show(forms::Modality::Modal);
    controller.ReportReturnView = 0;
  } else {
    Unload();
  }
}

// The cancel argument is not used, so this handler never refuses to close.
void SimulationCharts::Form_Unload(int&) {
  {
    forms::HourglassPointer busy;
    const auto& layout = pages_->Layout();
    pages_->Hide(layout.rows, layout.cols);
  }
  // The main menu returns only if this window was told to go back there, and not while the
  // workbench is shutting down.
  if (ReturnsToMainMenu && !workbench_.state.Ending) workbench_.ShowMainMenu();
}

}  // namespace torve::simulation
