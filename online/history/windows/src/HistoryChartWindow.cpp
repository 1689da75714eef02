/*
 * Runs a window showing a page of charts, while the derived window says how many charts there are
 * and fills each. The load creates pages_ and gives it DrawPageChart as a callback, so a page
 * command goes through Relayout into pages_ and comes back to be filled and drawn chart by chart.
 * Reading and drawing pause, and other handlers can run meanwhile: busy_ turns away commands that
 * would overlap, and closing_ makes the work under way end early. Page commands do nothing until
 * Form_Load has set pagesReady_.
 */
#include "torve/history/HistoryChartWindow.h"

#include <algorithm>
#include <array>

#include "torve/common/ui/ProgramProfile.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/console/OnlineFormHelpers.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/history/HistoryTexts.h"
#include "torve/online/Messages.h"
#include "torve/textio/FormatPattern.h"

namespace torve::history {
namespace {

constexpr int MaxPageRows = 4;     // Display Format limits
constexpr int MaxPageColumns = 5;  // (the default grid takes one less of each)
// Shared by the page rules and PlaceFooter, so the footer follows the charts when this share
// changes.
constexpr double PageHeightShare = 0.86;
constexpr float ChartPauseSeconds = 0.2f;
constexpr int MaxHorizon = 2880;
constexpr double FooterHeight = 240;
constexpr double FooterMargin = 15;

}  // namespace

// Counts work in progress for as long as the scope lives, so an early return or an exception
// lowers the count too. It holds a reference to the window's busy_, so the window must outlive it;
// a copy would lower the count twice.
struct HistoryChartWindow::BusyScope {
  explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
  ~BusyScope() { --busy_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  int& busy_;
};

// Calls none of the derived window's virtuals, which are not yet in place here; ChartCount and the
// others wait for Form_Load. The two horizon words are kept as the design's pointers, so those
// strings must live as long as the window.
HistoryChartWindow::HistoryChartWindow(online::OnlineState& s, forms::Form& mainWindow,
                                       const ChartWindowDesign& design)
    : Form(design.name),
      state(s),
      FooterCaption(*this, design.footerLabel),
      lblStatusShow(*this, design.readOutLabel),
      File(*this, design.fileMenu, "&File"),
      PrintAll(File, "PrintAll", design.printAllCaption),
      PrintFile(File, "PrintFile", design.printFileCaption),
      EXIT1(File, design.exitItem, "E&xit"),
      Zoom1(*this, "Zoom1", design.zoomCaption),
      mainWindow_(mainWindow),
      horizonUnits_(design.horizonUnits),
      horizonUnit_(design.horizonUnit) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(PSetup, Click);
  TORVE_BIND(PrintScreen, Click);
  TORVE_BIND(PrintAll, Click);
  TORVE_BIND(PrintFile, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(DisAll, Click);
  TORVE_BIND(DisFormat, Click);
  TORVE_BIND(Zoom1, Click);
  TORVE_BIND(NEXT1, Click);
  TORVE_BIND(HELP, Click);
  TORVE_BIND(charts, ChartSelected);
  TORVE_BIND(charts, PointSelected);
  TORVE_BIND(charts, MouseUp);
  // The exit item's name differs between the two windows.
  EXIT1.OnClick.Bind([this] { EXIT1_Click(); });
  // A read-only view: Esc closes it, as Exit does.
  SetEscapeAction([this] { EXIT1_Click(); });

  SetCaption(design.caption);
  Move(0, 0, design.width, design.height);
  SetBackColor(forms::colors::Black);
  // The low limit's dark blue cannot be read on the window's black: its name is on white.
  const struct {
    forms::Label& label;
    const char* caption;
    forms::Color color;
    forms::Color back;
    double left;
  } legend[] = {
      {valueLegendLabel, design.valueLegend, forms::RGB(0, 255, 255), forms::colors::Black, 240},
      {highLegendLabel, " ___ Hi Limit", forms::RGB(255, 0, 0), forms::colors::Black, 1800},
      {lowLegendLabel, design.lowLegend, design.lowColor, forms::colors::White, 3360}};
  for (const auto& item : legend) {
    item.label.Move(item.left, 60, 1500, 240);
    item.label.SetCaption(item.caption);
    // DrawPageChart reads these colours back for series 1 to 3, so a change here recolours the
    // lines as well as the legend.
    item.label.SetForeColor(item.color);
    item.label.SetBackColor(item.back);
  }
  charts[0].Move(120, 330, 2200, 1700);
  charts[0].SetBackdropColor(forms::colors::Black);
  charts[0].SetVisible(false);
  lblStatusShow.Move(5040, 60, 3000, 240);
  lblStatusShow.SetCaption("Cursor");
  lblStatusShow.SetForeColor(forms::colors::White);
  lblStatusShow.SetBackColor(forms::colors::Black);
  lblStatusShow.SetAlignment(forms::Alignment::Center);
  lblStatusShow.SetVisible(false);
  // Placed under the page of charts whenever the page is laid out (PlaceFooter).
  for (forms::Label* label : FooterLabels()) {
    label->SetForeColor(forms::colors::Yellow);
    label->SetBackColor(forms::colors::Black);
  }
  FooterCaption.SetCaption(design.footerCaption);
  PictureS.Move(120, 60, 90, 90);
  PictureS.SetVisible(false);
  // Kept off the menu bar; charts_MouseUp opens it as a popup.
  mnuEdit.SetVisible(false);
}

std::array<forms::Label*, 5> HistoryChartWindow::FooterLabels() {
  return {&fileDateLabel, &fileTimeLabel, &horizonLabel, &FooterCaption, &controllerLabel};
}

void HistoryChartWindow::PlaceFooter() {
  // The page fills a share of the window's inner height from the first chart's top; the footer
  // runs along under it, as far down as the window lets it show whole.
  const double scaleX = ScaleWidth() / screens::kDesignWidthTwips;
  const double height = horizonLabel.AutoSize() ? horizonLabel.Height() : FooterHeight;
  const double pageBottom = charts[0].Top() + ScaleHeight() * PageHeightShare;
  // With an inner height of 8000, a first chart at 330 and a footer 240 high, the page ends at
  // 7210 and the footer goes to 7225. At a height of 2000 that sum gives 2065, so the limit of
  // 1760 wins and the footer overlaps the page's share.
  const double top = std::min(pageBottom + FooterMargin, ScaleHeight() - height);
  const struct {
    forms::Label& label;
    double left, width;
  } footer[] = {{fileDateLabel, 120, 1200},
                {fileTimeLabel, 1440, 1000},
                {horizonLabel, 2560, 4200},
                {FooterCaption, 6880, 1000},
                {controllerLabel, 8000, 1100}};
  for (const auto& item : footer) {
    // Once auto-sized, the horizon label keeps the width fitted to its text; the other widths
    // scale with the window, so 1000 becomes 1500 at a scale of 1.5.
    const double width = &item.label == &horizonLabel && item.label.AutoSize()
                             ? item.label.Width()
                             : item.width * scaleX;
    item.label.Move(item.left * scaleX, top, width, height);
  }
}

int HistoryChartWindow::Horizon() const {
  // Bounds what CopyRow reads and writes: a negative horizon counts as 0, and 5000 becomes 2880,
  // which makes 2881 points at most.
  return std::clamp(state.Displayed().ModelHorizon, 0, MaxHorizon);
}

int HistoryChartWindow::RunSeconds() const {
  // A run period of zero or less counts as one second.
  return std::max(1, state.RunSettings.RunFrequency());
}

std::string HistoryChartWindow::HorizonText() const {
  return "TIME HORIZON = " + textio::FormatNumber(state.Displayed().ModelHorizon, "##0") + " " +
         horizonUnits_ + "; 1 " + horizonUnit_ + " = " + textio::FormatNumber(RunSeconds(), "##0") +
         " SEC.";
}

// When LoadData returns false, pages_ stays empty and pagesReady_ false, which the page commands
// test before touching pages_. The window is fitted to the screen before the layout is computed
// from it.
void HistoryChartWindow::Form_Load() {
  if (!LoadData()) return;
  screens::FitFormToScreen(*this);
  charts[0].SetVisible(false);
  pages_.emplace(
      *this, charts,
      screens::ChartPageRules{
          ChartCount(), MaxPageRows, MaxPageColumns, PageHeightShare,
          [](int n) { return screens::ListLayout(n, MaxPageRows - 1, MaxPageColumns - 1); },
          [this](int index, int number) { DrawPageChart(index, number); }, online::OnlineTitle,
          ui::Icon::Exclamation});
  pages_->ComputeLayout();
  PlaceFooter();
  horizonLabel.SetCaption(HorizonText());
  controllerLabel.SetCaption(state.Queue.Name(0));
  fileDateLabel.SetCaption(state.Displayed().FileDate);
  fileTimeLabel.SetCaption(state.Displayed().FileTime);
  // Set last, so a resize raised during the load finds nothing to draw; the first one after it
  // draws the page.
  pagesReady_ = true;
}

void HistoryChartWindow::Form_Resize() {
  if (!pagesReady_ || busy_ > 0 || closing_) return;
  if (firstResize_) {
    horizonLabel.SetAutoSize(true);
    for (forms::Label* label : {&controllerLabel, &FooterCaption, &fileDateLabel, &fileTimeLabel}) {
      label->SetHeight(horizonLabel.Height());
    }
    firstResize_ = false;
  }
  // Counted before the redraw, which can change what is visible. A single visible chart is taken
  // as the enlarged one: if only chart 4 shows, it is selected again afterwards.
  int visible = 0;
  int last = 0;
  for (int i = 0; charts.Exists(i); ++i) {
    if (charts[i].Visible()) {
      ++visible;
      last = i;
    }
  }
  Relayout([this] { pages_->Show(); });
  PlaceFooter();
  // Must follow Relayout rather than run inside its command, since charts_ChartSelected returns at
  // once while busy_ is above zero.
  if (visible == 1 && !closing_) charts_ChartSelected(last);
}

template <typename Command>
void HistoryChartWindow::Relayout(Command command) {
  // A command arriving during another is dropped, not queued.
  if (!pagesReady_ || busy_ > 0) return;
  BusyScope busy(busy_);
  for (forms::Menu* menu : {&File, &DISPLAY, &NEXT1}) menu->SetEnabled(false);
  lblStatusShow.SetVisible(false);
  Drawing().Cls();
  command();
  // The window may have been closed during the command; its menus then stay off.
  if (closing_) return;
  for (forms::Menu* menu : {&File, &DISPLAY, &NEXT1}) menu->SetEnabled(true);
}

void HistoryChartWindow::DrawPageChart(int index, int number) {
  if (closing_) return;
  // One reading serves the whole page: index 0 with number 12 reads, index 1 with number 13 uses
  // the same data. The read itself may let a close through, hence the second test of closing_.
  if (index == 0) ReadPage();
  if (closing_) return;
  // These settings are shared with other charts, so labels, title and legend are reset before
  // FillChart; whatever else a chart depends on, FillChart has to set.
  screens::ChartSettings& settings = screens::SharedChartSettings();
  settings.ChartSeriesLabels.fill("");
  settings.ChartTitleVisible = true;
  settings.ChartLegendVisible = false;
  settings.ChartLegendLocation = 0;
  const int series = FillChart(number, settings);
  forms::Chart& chart = charts[index];
  chart.SetBackdropColor(forms::colors::Black);
  chart.SetBackColor(forms::colors::Black);
  screens::DrawChart(settings, series, std::max(1, Horizon()), chart, 1, screens::kOnlineLeastSpan);
  screens::MarkLimitLines(chart);
  // Each line in its legend's colour: value, high limit, low limit.
  const forms::Label* legend[] = {&valueLegendLabel, &highLegendLabel, &lowLegendLabel};
  // A chart with only a value takes just the first colour; series past the third keep their own.
  for (int k = 1; k <= std::min(series, 3); ++k)
    chart.SetSeriesColor(k, legend[k - 1]->ForeColor());
  screens::Wait(ChartPauseSeconds);
}

void HistoryChartWindow::Form_Unload(int&) {
  // Set first, so a drawing still in a pause draws no further chart. pages_ is left in place
  // because that drawing still returns into it.
  closing_ = true;
  if (pagesReady_) pages_->Hide(pages_->Layout().rows, pages_->Layout().cols);
  lblStatusShow.SetVisible(false);
  mainWindow_.Show();
  ClearOpenFlag();
}

void HistoryChartWindow::PSetup_Click() {
  screens::ShowPrinterSetup();
}

void HistoryChartWindow::ReportPrintOutcome(const screens::PrintOutcome& outcome) {
  if (!outcome) console::ShowPrintError(outcome.failure->number, outcome.failure->description);
  screens::ReportReplacedFile(outcome, online::OnlineTitle);
}

void HistoryChartWindow::PrintScreen_Click() {
  if (!pagesReady_ || busy_ > 0) return;
  BusyScope busy(busy_);
  // The copy count is shared beyond this window, so it is set afresh before each print.
  screens::PrintCopies = static_cast<std::int16_t>(state.StartUp().PrintCopies);
  ReportPrintOutcome(screens::PrintScreen(*this, pages_->PageCharts()));
}

void HistoryChartWindow::PrintAll_Click() {
  if (!pagesReady_ || busy_ > 0) return;
  BusyScope busy(busy_);
  screens::PrintCopies = static_cast<std::int16_t>(state.StartUp().PrintCopies);
  ReportPrintOutcome(pages_->PrintAll());
}

void HistoryChartWindow::PrintFile_Click() {
  screens::SaveScreenImage(*this, state.Displayed().Folder, screens::OnlineProfile());
}

void HistoryChartWindow::EXIT1_Click() {
  // Not held back by busy_: closing is how a long drawing is cut short.
  Unload();
}

void HistoryChartWindow::mnuCopy_Click() {
  if (charts.Exists(CopyChartIndex)) charts[CopyChartIndex].CopyPicture();
}

void HistoryChartWindow::DisAll_Click() {
  Relayout([this] { pages_->DisplayAll(); });
}

void HistoryChartWindow::DisFormat_Click() {
  Relayout([this] { pages_->DisplayFormat(); });
}

void HistoryChartWindow::NEXT1_Click() {
  // Nothing follows when the grid holds every chart: 3 by 4 places cover 10 charts, but not 15.
  if (!pagesReady_ || pages_->Layout().rows * pages_->Layout().cols >= ChartCount()) return;
  Relayout([this] { pages_->Next(); });
}

void HistoryChartWindow::Zoom1_Click() {
  ui::MsgBox(forms::Env().Dialogs(),
             std::string(ZoomHelpFirst) + state.CrLf + ZoomHelpSecond + state.CrLf, ui::Buttons::OK,
             ui::Icon::Information, online::OnlineTitle);
}

void HistoryChartWindow::HELP_Click() {
  screens::ShowHelpTopic(*this, TrendsHelpTopic, state.StartUp().OfflineDir / HelpFileName);
}

void HistoryChartWindow::charts_ChartSelected(int index) {
  if (!pagesReady_ || busy_ > 0) return;
  pages_->Zoom(index);
  const forms::Chart& chart = charts[index];
  // Next is off while a chart is enlarged and comes back when it returns to its place.
  NEXT1.SetEnabled(
      !screens::IsEnlarged(chart.Width(), chart.Height(), ScaleWidth(), ScaleHeight()));
}

void HistoryChartWindow::charts_PointSelected(int index, int series, int point) {
  if (!pagesReady_) return;
  forms::Chart& chart = charts[index];
  // Column and row must be set before Data() is read, as they select the point it gives.
  chart.SetColumn(series);
  chart.SetRow(point);
  lblStatusShow.SetCaption(screens::ReadOutText(chart.ColumnLabel(series), point, chart.Data()));
  // A series outside the chart's columns leaves the read-out's background as it was.
  if (series >= 1 && series <= chart.ColumnCount()) {
    lblStatusShow.SetBackColor(chart.SeriesColor(series));
  }
  lblStatusShow.SetVisible(true);
}

void HistoryChartWindow::charts_MouseUp(int index, int button, int, float, float) {
  if (button != forms::mouse::Right) return;
  // Stored before the menu opens, because mnuCopy_Click learns only from here which chart to copy.
  CopyChartIndex = index;
  PopupMenu(mnuEdit);
}

}  // namespace torve::history
