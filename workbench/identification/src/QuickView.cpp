#include "torve/identification/QuickView.h"

#include <algorithm>
#include <memory>

#include "LabelBarProgress.h"
#include "torve/common/Messages.h"
#include "torve/common/ui/ChartDrawing.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/identification/ViewerCsv.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {
namespace {

using forms::RGB;

constexpr forms::Color kGrey = RGB(192, 192, 192);
// The folder list's design place, which FitFormToScreen leaves as it is.
constexpr double kDirLeft = 240;
constexpr double kDirTop = 360;
constexpr double kDirWidth = 3300;
constexpr double kDirHeight = 3400;

std::string CsvNotes() {
  std::string text;
  for (const std::string& line :
       {std::string("Notes:"), std::string("1) Data File Should Be of .csv format"),
        std::string("2) Tag Names Should be Row 1 Column Headers - No blanks or '.' Allowed"),
        std::string("3) Rows 2 and 3 for comments/descriptions - Columns Should Not Be Blank"),
        "4) Maximum of " + textio::FormatNumber(kViewerMaxColumns, "#0") +
            " Tags (excluding Column 1 for Time) and 20000 Rows"}) {
    if (!text.empty()) text += common::CrLf;
    text += line;
  }
  return text;
}

}  // namespace

QuickView::QuickView(workbench::Workbench& workbench)
    : Form("QuickView"),
      workbench_(workbench),
      Page({*this, dataCharts, tagList, cmdGO, startScroll, endScroll, startPointLabel,
            endPointLabel, lblStatusShow, Timer_Replot, PlotAll, PlotSelect, PlotReset, Next1},
           *this,
           {.tagCount = [this] { return NumColumns; },
            // No file read yet: no points, whatever PointCount starts at.
            .pointCount = [this] { return Data.rows > 0 ? PointCount : 0; },
            .isChosen =
                [this](int column) {
                  return ColumnPlotSelected[static_cast<std::size_t>(column)] == -1;
                },
            .setChosen =
                [this](int column, bool chosen) {
                  ColumnPlotSelected[static_cast<std::size_t>(column)] = chosen ? -1 : 0;
                },
            .draw = [this](int chart, int column) { return DrawColumn(chart, column); },
            .acceptGo = {},
            .beforePage = {},
            .cursorPattern = "####0.0##",
            .zoomRestoresWidth = false}) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(mnuSelectData, Click);
  TORVE_BIND(mnuExit, Click);
  // A read-only view: Esc closes it, as Exit does (the file panel, when open, takes Esc first).
  SetEscapeAction([this] { mnuExit_Click(); });
  TORVE_BIND(dataFolderList, Change);
  TORVE_BIND(cmdOK, Click);
  TORVE_BIND(cmdCancel, Click);
  TORVE_BIND(dataFileList, DblClick);
  TORVE_BIND(dataFileList, KeyPress);
  TORVE_BIND(CursorVal, Click);
  TORVE_BIND(Zoom1, Click);
  TORVE_BIND(mnuHelp, Click);
  TORVE_BIND(Next1, Click);
  TORVE_BIND(dataCharts, MouseUp);
  TORVE_BIND(PSetup, Click);
  TORVE_BIND(PrintScreen, Click);
  TORVE_BIND(PrintAll, Click);
  TORVE_BIND(PrintFile, Click);
  TORVE_BIND(mnuCopy, Click);
  Layout();
}

void QuickView::Layout() {
  SetCaption(kQuickViewTitle);
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  HelpContextID = kQuickViewHelpTopic;
  SetBackColor(kGrey);
  SetFont({"MS Sans Serif", 8.25, true});
  dataFileNameLabel.Move(120, 60, 6000, 255);

  Page.LayoutChartArea(330);
  // Below the chart area, which takes 0.85 of the inner height.
  Page.LayoutRangeRow({startCaptionLabel, screenNameLabel, endCaptionLabel, cursorCaptionLabel},
                      6380, {600, 1500, 2725});
  screenNameLabel.SetCaption("TORVE- QuickView");
  screenNameLabel.SetAlignment(forms::Alignment::Center);
  // The label is disabled: in colours of its own it is drawn in them, not pale on the grey.
  screenNameLabel.SetBackColor(kGrey);
  screenNameLabel.SetForeColor(forms::colors::Black);

  dataFileFrame.Move(120, 330, 9100, 5500);
  dataFileFrame.SetCaption("TORVE QuickView - Data File Select");
  dataFileFrame.SetBackColor(kGrey);
  readProgressLabel.SetForeColor(RGB(255, 0, 0));
  PlaceFolderList(false);
  dataFileList.Move(3700, kDirTop, 3000, kDirHeight);
  // Both stand in the file panel: each is named for what it lists, not by the panel's caption.
  dataFolderList.SetAccessibleName("Data folders");
  dataFileList.SetAccessibleName("Data files");
  cmdOK.Move(6900, 360, 1300, 420);
  cmdOK.SetCaption("OKAY");
  cmdCancel.Move(6900, 900, 1300, 420);
  cmdCancel.SetCaption("CANCEL");
  cmdCancel.SetCancel(true);
  lblCsvInfo.Move(240, 3850, 8600, 1050);
  lblCsvInfo.SetCaption("Csv Info:");
  lblCsvInfo.SetBorder(true);
  lblCsvInfo.SetEnabled(false);
  readProgressLabel.Move(240, 5000, 4200, 285);
  readProgressLabel.SetBorder(true);
  readProgress.Move(4600, 5000, 4260, 285);
  readProgress.SetVisible(false);
  dataFileFrame.SetVisible(false);
  mnuEdit.SetVisible(false);
}

void QuickView::PlaceFolderList(bool scaled) {
  dataFolderList.Move(kDirLeft * (scaled ? screens::ScreenScaleX : 1), kDirTop, kDirWidth,
                      kDirHeight * (scaled ? screens::ScreenScaleY : 1));
}

void QuickView::Form_Load() {
  screens::Wait(0.2f);
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  Timer_Replot.SetEnabled(false);
  MaxPlotTags = 3;
  cmdGO.SetVisible(false);
  tagList.SetVisible(false);
  tagList.SetAccessibleName("Columns to plot");
  PointCount = 1;
  Page.ResetPlotRange();
  if (dataFolderList.Path().empty() && std::filesystem::is_directory(workbench_.state.OfflineDir)) {
    dataFolderList.SetPath(workbench_.state.OfflineDir);
  }
  mnuSelectData_Click();
  forms::SetHourglass(false);
}

void QuickView::Form_Resize() {
  dataFileList.SetHeight(dataFolderList.Height());
}

void QuickView::Form_Unload(int& /*cancel*/) {
  Timer_Replot.SetEnabled(false);
  workbench_.state.PendingView = workbench::kNoView;
  workbench_.ShowMainMenu();
}

void QuickView::mnuExit_Click() {
  forms::SetHourglass(false);
  Unload();
}

void QuickView::Next1_Click() {
  // The cursor box empties; the page then draws the next chosen columns.
  lblStatusShow.SetCaption("");
}

void QuickView::CursorVal_Click() {
  ui::MsgBox(forms::Env().Dialogs(), PointValueHelpText(), ui::Buttons::OK, ui::Icon::Information,
             "TORVEID");
}

void QuickView::Zoom1_Click() {
  ui::MsgBox(forms::Env().Dialogs(), ZoomHelpText(), ui::Buttons::OK, ui::Icon::Information,
             "TORVE");
}

void QuickView::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, kQuickViewHelpTopic, workbench_.state.OfflineDir / "torve.hlp");
}

// The data-file frame.

void QuickView::mnuSelectData_Click() {
  ShowDataFileFrame();
  lblCsvInfo.SetCaption(CsvNotes());
  readProgressLabel.SetVisible(false);
  // The folder list keeps its design size when the window is fitted: stretch it here (from its
  // design place, so opening the frame again does not stretch it twice).
  PlaceFolderList(true);
  dataFileList.Move(dataFileList.Left(), dataFolderList.Top(), dataFileList.Width(),
                    dataFolderList.Height());
  // Only the comma-separated files the loader reads.
  dataFileList.SetPattern("*.csv");
  dataFileList.SetPath(dataFolderList.Path());
}

void QuickView::dataFolderList_Change() {
  dataFileList.SetPath(dataFolderList.Path());
}

void QuickView::cmdCancel_Click() {
  PlaceFolderList(false);
  EnablePlotMenus();
}

void QuickView::cmdOK_Click() {
  if (dataFileList.ListIndex() < 0) {
    ui::MsgBox(forms::Env().Dialogs(), kChooseDataFileText, ui::Buttons::OK, ui::Icon::Exclamation,
               "TORVE");
    dataFileList.SetFocus();
    return;
  }
  LoadCsvData();
}

// Return on the list loads its current file, as a double click does.
void QuickView::dataFileList_KeyPress(int& keyAscii) {
  if (keyAscii != forms::key::Return) return;
  keyAscii = 0;
  if (dataFileList.ChooseCurrentEntry()) LoadCsvData();
}

void QuickView::dataFileList_DblClick() {
  LoadCsvData();
}

void QuickView::SetFrameEnabled(bool enabled) {
  for (forms::Control* control :
       std::initializer_list<forms::Control*>{&dataFolderList, &dataFileList, &cmdOK, &cmdCancel}) {
    control->SetEnabled(enabled);
  }
}

void QuickView::LoadCsvData() {
  if (loading_) return;
  loading_ = true;
  dataFileNameLabel.SetCaption(dataFileList.FileName());
  // The load pauses with events running: the frame waits until it ends, so that a second load
  // or a CANCEL cannot act inside it.
  SetFrameEnabled(false);
  LabelBarProgress progress(readProgressLabel, readProgress, &lblStatusShow);
  CsvRead read = ReadViewerCsv(dataFolderList.Path() / dataFileList.FileName(),
                               forms::Env().Dialogs(), progress);
  forms::SetHourglass(false);
  SetFrameEnabled(true);
  loading_ = false;
  if (read.outcome == CsvReadOutcome::NotOpened) return;
  if (read.outcome == CsvReadOutcome::Read) {
    // Only a whole read replaces the data set: a load that stops keeps the one shown before.
    Data = std::move(read.data);
    MaxPlotTags = 3;
    cmdGO.SetVisible(false);
    tagList.SetVisible(false);
    NumColumns = Data.Columns();
    tagList.Clear();
    for (int c = 1; c <= NumColumns; ++c) {
      tagList.AddItem(Data.names[static_cast<std::size_t>(c - 1)]);
      ColumnPlotSelected[static_cast<std::size_t>(c)] = 0;
    }
    // 18 pixels an entry, at most 20 entries shown.
    tagList.SetHeight(std::min(NumColumns, 20) * 18 * 15.0);
    PointCount = Data.rows;
    Page.ResetPlotRange();
  }
  EnablePlotMenus();
}

void QuickView::ShowDataFileFrame() {
  for (int i = 0; i < 3; ++i) dataCharts[i].SetEnabled(false);
  for (forms::Menu* menu : {&mnuFile, &mnuEdit, &Plot, &Next1}) menu->SetEnabled(false);
  dataFileFrame.SetVisible(true);
  dataFileFrame.ZOrder(0);
  // The frame takes the keys: the file list is where the choice begins.
  dataFileList.SetFocus();
}

void QuickView::EnablePlotMenus() {
  for (int i = 0; i < 3; ++i) dataCharts[i].SetEnabled(true);
  for (forms::Menu* menu : {&mnuFile, &mnuEdit, &Plot, &Next1}) menu->SetEnabled(true);
  dataFileFrame.SetVisible(false);
}

// The charts.

bool QuickView::DrawColumn(int chart, int column) {
  const int m = EndPoint - StartPoint + 1;
  if (m < 1) return true;  // a data set without rows draws nothing
  screens::ChartSettings& settings = screens::SharedChartSettings();
  for (int j = 1; j <= m; ++j)
    settings.PlotBuffer(j, 1) = Data.Value(StartPoint + j - 2, column - 1);
  settings.ChartTitle = "";
  settings.ChartSeriesLabels[1] = Data.names[static_cast<std::size_t>(column - 1)];
  for (int i = 2; i <= 4; ++i) settings.ChartSeriesLabels[static_cast<std::size_t>(i)] = "";
  settings.ChartLegendVisible = true;
  settings.ChartLegendLocation = 0;
  forms::Chart& target = dataCharts[chart];
  SetupDataChart(settings, 1, m, target, StartPoint, ChartsPerPage, kQuickViewChartStyle);
  target.SetVisible(true);
  return true;
}

void RegisterQuickView(workbench::Workbench& workbench) {
  auto slot = std::make_shared<forms::FormSlot<QuickView>>(
      [&workbench] { return std::make_unique<QuickView>(workbench); });
  workbench.views.Register(workbench::kQuickView, [slot] { (*slot)->Show(); });
}

}  // namespace torve::identification
