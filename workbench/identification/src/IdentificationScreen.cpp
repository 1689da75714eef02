/*
 * Runs the identification screen: it loads the active controller's tags and data, lets the user
 * import a csv file or convert a history database, and opens the plots. Form_Load reads the tag
 * table first, since LoadData needs its names and counts, and the plot range is reset after the
 * data. Page does the paging and calls back into the screen for counts, choices and drawing. Tag
 * positions are shared by the list, the choice flags and the drawing: outputs come first, then
 * inputs. Showing the data-file frame locks the charts and menus until EnablePlotMenus releases
 * them.
 */
#include "torve/identification/IdentificationScreen.h"

#include <algorithm>

#include "LabelBarProgress.h"
#include "torve/common/Messages.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/identification/ConvertHistoryMdb.h"
#include "torve/identification/CsvImport.h"
#include "torve/identification/ProgramConsole.h"
#include "torve/identification/TimeUnit.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {
namespace {

using forms::RGB;

constexpr const char* kUsageTips[] = {
    "Tag/Variable Analysis:  Double Click On The Plot",
    "To Hide The Displayed Analysis, Press OK on the Message Box",
    "----",
    "Model Compare: Raw Data With Model Fit, Press Shift and ",
    "Double Click on the Quality/Dependent Variable Plot.",
    "Or, use the Menu Options Models...Compare",
    "To Hide The Comparison Chart Displayed, Double Click On It",
    "----",
    "Data Point Details: For Number and Value of a DataPoint, Click On The Plot Point.",
    "The Information Will be Shown in The Cursor Box",
    "----",
    "Zoom: To Zoom A Chart, Click Near Its Boundary.",
    "To Return A Chart To Its Original Size, Click on The Zoomed Chart Boundary"};

// The break is added only once there is text, so empty strings at the start leave no blank line,
// while an empty string further on does.
std::string JoinLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += common::CrLf;
    text += line;
  }
  return text;
}

}  // namespace

namespace {

// The runner is built on the first call and lasts until the program ends, so the pointer each
// screen keeps in Console stays valid.
ConsoleRunner& DesktopConsole() {
  static WindowConsoleRunner runner;
  return runner;
}

}  // namespace

// Page is given references to this screen's controls and callbacks that capture this, so the
// screen must stay at one address for as long as Page is in use. The callbacks read the counts
// when called, so Page sees the tags and points loaded later without being told.
IdentificationScreen::IdentificationScreen(workbench::Workbench& workbench)
    : Form("IdentificationScreen"),
      Console(&DesktopConsole()),
      workbench_(workbench),
      Page({*this, dataCharts, tagList, cmdGO, startScroll, endScroll, startPointLabel,
            endPointLabel, lblStatusShow, Timer_Replot, PlotAll, PlotSelect, PlotReset, Next1},
           *this,
           {.tagCount = [this] { return TagCount(); },
            .pointCount = [this] { return Data.PointCount; },
            .isChosen = [this](int position) { return IsChosen(position); },
            .setChosen = [this](int position, bool chosen) { SetChosen(position, chosen); },
            .draw = [this](int chart, int position) { return DrawTag(chart, position); },
            .acceptGo = [this] { return AcceptGo(); },
            .beforePage = [this] { transformLabel.SetVisible(false); },
            .cursorPattern = "#####0.0##",
            .zoomRestoresWidth = true}) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(mnuSelectData, Click);
  TORVE_BIND(mnuConvertHistory, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(cmdOK, Click);
  TORVE_BIND(cmdCancel, Click);
  TORVE_BIND(dataFileList, DblClick);
  TORVE_BIND(dataFileList, KeyPress);
  TORVE_BIND(dataFolderList, Change);
  TORVE_BIND(mnuTimeUnit, Click);
  TORVE_BIND(mnuUsageTips, Click);
  TORVE_BIND(mnuIdentification, Click);
  TORVE_BIND(mnuAnalysis, Click);
  TORVE_BIND(CursorVal, Click);
  TORVE_BIND(Zoom1, Click);
  TORVE_BIND(Identify, Click);
  TORVE_BIND(ModelPlot, Click);
  TORVE_BIND(mnuSave, Click);
  TORVE_BIND(mnuViewParams, Click);
  TORVE_BIND(mnuCompare, Click);
  TORVE_BIND(mnuCompareModel, Click);
  TORVE_BIND(comparisonChart, PlotActivated);
  TORVE_BIND(modelFileList, Click);
  TORVE_BIND(cmdOK2, Click);
  TORVE_BIND(cmdCANCEL2, Click);
  TORVE_BIND(dataCharts, PlotActivated);
  TORVE_BIND(dataCharts, MouseUp);
  TORVE_BIND(comparisonChart, MouseUp);
  TORVE_BIND(PSetup, Click);
  TORVE_BIND(PrintScreen, Click);
  TORVE_BIND(PrintAll, Click);
  TORVE_BIND(PrintFile, Click);
  TORVE_BIND(mnuCopy, Click);
  Layout();
}

// Sets the fixed starting geometry, colours and captions, in twips. It runs once from the
// constructor, before any tags are loaded, so nothing here may depend on tag or point counts.
void IdentificationScreen::Layout() {
  SetCaption(kIdentTitle);
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  HelpContextID = kIdentHelpTopic;
  SetBackColor(RGB(0, 0, 0));
  controllerLabel.Move(120, 60, 3600, 285);
  controllerLabel.SetForeColor(RGB(255, 255, 255));
  controllerLabel.SetBackColor(RGB(0, 0, 0));
  transformLabel.Move(6600, 60, 2000, 285);
  transformLabel.SetCaption("Scaled/Transform");
  transformLabel.SetForeColor(RGB(255, 0, 255));
  transformLabel.SetBackColor(RGB(0, 0, 0));
  transformLabel.SetVisible(false);

  Page.LayoutChartArea(300);
  comparisonChart[0].SetBackdropColor(RGB(0, 0, 0));
  comparisonChart[0].SetVisible(false);

  // Below the chart area, which takes 0.85 of the inner height under the top line.
  Page.LayoutRangeRow({startCaptionLabel, screenNameLabel, endCaptionLabel, cursorCaptionLabel},
                      6380, {});
  screenNameLabel.SetCaption("TORVEID");
  for (forms::Label* label :
       {&startCaptionLabel, &endCaptionLabel, &screenNameLabel, &cursorCaptionLabel}) {
    label->SetForeColor(RGB(255, 255, 255));
    label->SetBackColor(RGB(0, 0, 0));
  }

  dataFileFrame.Move(120, 300, 9100, 5500);
  dataFileFrame.SetCaption("TORVEID - Data File Select");
  dataFileFrame.SetBackColor(RGB(192, 192, 192));
  for (forms::Label* label : {&lblCsvInfo, &readProgressLabel})
    label->SetBackColor(RGB(192, 192, 192));
  readProgressLabel.SetForeColor(RGB(255, 0, 0));
  dataFolderList.Move(240, 360, 3300, 3400);
  dataFileList.Move(3700, 360, 3000, 3400);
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
  readProgressLabel.Move(240, 5000, 4200, 285);
  readProgressLabel.SetBorder(true);
  readProgress.Move(4600, 5000, 4260, 285);
  // The frame starts hidden and is brought up by ShowDataFileFrame.
  dataFileFrame.SetVisible(false);
  mnuEdit.SetVisible(false);
  LayoutSaveOptions();
}

void IdentificationScreen::Tell(const std::string& text, ui::Icon icon, const char* title) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, icon, title);
}

// Also the highest tag position: with 4 CVs, 3 MVs and 2 DVs the positions run from 1 to 9, where
// 1 to 4 are outputs and 5 to 9 are inputs 1 to 5.
int IdentificationScreen::TagCount() const {
  return Tables.tags.NumCV + Tables.tags.NumMV + Tables.tags.NumDV;
}

// Resets the state left from an earlier opening, reads the controller files, then the data, and
// fills the tag list last. When the files can't be read or define no usable tags, it returns early
// with the tag list and data untouched.
void IdentificationScreen::Form_Load() {
  screens::Wait(0.2f);
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  dataFileFrame.SetVisible(false);
  workbench_.controller.DataChanged = false;
  // Cleared on each load, so that a history conversion begins with its note not yet shown.
  HistoryNoteShown = false;
  workbench_.identChoices.ExcludedInputs.fill(kNo);
  Timer_Replot.SetEnabled(false);
  workbench::IdentificationSplash& splash = workbench_.ProgressSplash();
  splash.readProgress.SetRange(0, 1);
  splash.readProgress.SetValue(0);
  splash.readProgress.SetVisible(true);

  const bool read =
      workbench::OpenControllerFiles(workbench_, workbench::ControllerFilesUpTo::TagFile, Tables);
  // Disturbance variables alone are not enough: at least one MV or CV is needed. The message is
  // kept for files that were read but define neither; a failed read adds no message here.
  if (!read || (Tables.tags.NumMV <= 0 && Tables.tags.NumCV <= 0)) {
    if (read) {
      Tell(std::string("GOALS/VARIABLES NOT DEFINED - Exiting From TORVEID") + common::CrLf +
               "Please Exit, Configure the problem and Retry",
           ui::Icon::Stop);
    }
    splash.Unload();
    return;
  }
  // The earlier range of 0 to 1 was a placeholder, since the tag count is known only after the
  // controller files are read. The lower bound of 1 keeps the range from being empty.
  splash.readProgress.SetRange(0, std::max(TagCount(), 1));
  LabelBarProgress progress(splash.fileNameLabel, splash.readProgress, nullptr);
  LoadData(progress);
  controllerLabel.SetCaption("Controller: " + workbench_.state.ActiveController());
  // Must follow LoadData, because Page takes the number of points from Data.PointCount through its
  // callback.
  Page.ResetPlotRange();
  splash.Unload();
  forms::SetHourglass(false);

  // Each load goes back to the default interval; a value entered through the time unit menu lasts
  // until the screen is loaded again.
  workbench_.controller.model.DataInterval = kDefaultDataInterval;
  MaxPlotTags = 3;
  cmdGO.SetVisible(false);
  tagList.SetVisible(false);
  tagList.Clear();
  // The order of the entries is a rule: CVs first, then inputs, because IsChosen, SetChosen and
  // DrawTag split a position at NumCV. With 4 CVs, the sixth entry is input 2. Each flag is
  // cleared together with its entry, so the list starts with nothing chosen.
  for (int i = 1; i <= Tables.tags.NumCV; ++i) {
    tagList.AddItem(Tables.tags.OutputNames[static_cast<std::size_t>(i)]);
    CvPlotSelected[static_cast<std::size_t>(i)] = 0;
  }
  for (int i = 1; i <= Tables.tags.NumMV + Tables.tags.NumDV; ++i) {
    tagList.AddItem(Tables.tags.InputNames[static_cast<std::size_t>(i)]);
    InputPlotSelected[static_cast<std::size_t>(i)] = 0;
  }
  // 18 pixels a tag, at most 20 entries shown.
  tagList.SetHeight(std::min(Tables.tags.NumTags, 20) * 18 * 15.0);
}

// Used both at load and after a csv import, with the caller's progress display. It refills Data
// but leaves the plot range alone, so callers reset that afterwards.
void IdentificationScreen::LoadData(Progress& progress) {
  // The name lists count from 1, so slot 0 is skipped: a count of 3 copies entries 1 to 3. The
  // count must not exceed the entries the list holds after slot 0.
  const auto names = [](const common::NameList& list, int count) {
    return std::vector<std::string>(list.begin() + 1, list.begin() + 1 + count);
  };
  // Outputs and inputs go in as two lists, the inputs being MVs followed by DVs. That order has to
  // match InputNames, since DrawTag uses one index for both the name and the data row.
  const LoadNotes notes =
      ReadGetFiles(Data, workbench_.state.ActiveControllerFolder(),
                   names(Tables.tags.OutputNames, Tables.tags.NumCV),
                   names(Tables.tags.InputNames, Tables.tags.NumMV + Tables.tags.NumDV), progress);
  // An empty text means there is nothing to tell, so a load without notes shows no message.
  const std::string said = LoadNotesText(notes, Data.PointCount);
  if (!said.empty()) Tell(said, ui::Icon::Exclamation);
}

void IdentificationScreen::Form_Resize() {
  dataFileList.SetHeight(dataFolderList.Height());
  // Without charts on a page there is nothing to lay out; the list height above is still set.
  if (ChartsPerPage <= 0) return;
  Page.LayoutCharts();
  // A zoomed chart is recognised by being the only one visible on a page that holds several. With
  // 3 charts a page and only chart 1 visible, visible is 1 and shown is 1. While the comparison
  // chart is up all of them are hidden, visible is 0 and no zoom is toggled.
  int visible = 0;
  int shown = 0;
  for (int i = 0; i < ChartsPerPage; ++i) {
    if (dataCharts[i].Visible()) {
      ++visible;
      shown = i;
    }
  }
  if (visible == 1 && ChartsPerPage > 1) {
    // Put it back to its page size first, so that the zoom enlarges it again.
    Page.ToggleChartZoom(shown);
  }
}

// The replot timer is stopped first, so that it can't fire while the screen closes. The CV options
// are cleared and the pending view reset before the main menu is shown, so the menu comes up with
// both already settled.
void IdentificationScreen::Form_Unload(int& /*cancel*/) {
  Timer_Replot.SetEnabled(false);
  workbench_.identChoices.Options.ClearCvs(Tables.tags.NumCV);
  workbench_.state.PendingView = workbench::kNoView;
  workbench_.ShowMainMenu();
}

void IdentificationScreen::mnuTimeUnit_Click() {
  const auto answer = forms::Env().Dialogs().AskText(
      "Enter Time Interval Between Data Points - Normally 60 seconds", kIdentTitle, "60");
  // An answer that yields no interval is reported and then replaced by the default, so
  // DataInterval is set on every path, whatever it held before.
  const auto seconds = TimeUnitAnswer(answer);
  if (!seconds) Tell("Invalid Time Interval - Defaulting To 60 seconds", ui::Icon::Stop);
  workbench_.controller.model.DataInterval = seconds.value_or(kDefaultDataInterval);
}

void IdentificationScreen::mnuUsageTips_Click() {
  std::string text;
  for (const char* line : kUsageTips) {
    if (!text.empty()) text += common::CrLf;
    text += line;
  }
  Tell(text, ui::Icon::Information);
}

void IdentificationScreen::mnuIdentification_Click() {
  screens::ShowHelpTopic(*this, kIdentHelpTopic, workbench_.state.OfflineDir / "torve.hlp");
}

void IdentificationScreen::mnuAnalysis_Click() {
  Tell(JoinLines({"To Get Tag/Variable Analysis, Double Click On The Plot",
                  "Outside The Green Grid, And Between The X-axis Value Points. ",
                  "To Hide The Displayed Analysis, Press OK on the Message Box"}),
       ui::Icon::Information);
}

void IdentificationScreen::CursorVal_Click() {
  Tell(PointValueHelpText(), ui::Icon::Information);
}

void IdentificationScreen::Zoom1_Click() {
  Tell(ZoomHelpText(), ui::Icon::Information);
}

// The data-file frame.

void IdentificationScreen::mnuSelectData_Click() {
  // The frame is shown first and its contents are filled in afterwards; the progress controls stay
  // hidden here because nothing is being read yet.
  ShowDataFileFrame();
  lblCsvInfo.SetCaption(
      JoinLines({"Notes:", "1) Data File Should Be of .csv format",
                 "2) Tag Names Should be Row 1 Column Headers - No blanks or '.' Allowed",
                 "3) Rows 2 and 3 for comments/descriptions - Columns Should Not Be Blank",
                 // The import's own column limit, so that the note promises what it reads.
                 "4) Maximum of " + textio::FormatNumber(kMaxCsvColumns - 1, "#0") +
                     " Tags (excluding Column 1 for Time) and 20000 Rows"}));
  readProgressLabel.SetVisible(false);
  readProgress.SetVisible(false);
  dataFileList.Move(dataFileList.Left(), dataFolderList.Top(), dataFileList.Width(),
                    dataFolderList.Height());
  dataFileList.SetPattern("*.csv");
  // The order matters: the file list takes its path from the folder list, so the folder has to be
  // set first. Later folder changes reach the file list through dataFolderList_Change.
  dataFolderList.SetPath(workbench_.state.ActiveControllerFolder());
  dataFileList.SetPath(dataFolderList.Path());
}

void IdentificationScreen::mnuConvertHistory_Click() {
  // Shares the progress label and bar of the data-file frame with the csv import, and writes its
  // status to lblStatusShow as the import does.
  LabelBarProgress progress(readProgressLabel, readProgress, &lblStatusShow);
  HistoryConversionContext context{
      forms::Env().Dialogs(),     progress,
      workbench_.state.OnlineDir, workbench_.state.ActiveControllerFolder(),
      ControllerName(),           HistoryNoteShown};
  ConvertHistoryMdb(context);
}

void IdentificationScreen::dataFolderList_Change() {
  dataFileList.SetPattern("*.csv");
  dataFileList.SetPath(dataFolderList.Path());
}

void IdentificationScreen::cmdOK_Click() {
  // While an import runs, the prompt for a missing selection is skipped and ImportSelectedFile
  // returns at once, so a click during the import has no effect.
  if (!importing_ && dataFileList.ListIndex() < 0) {
    ui::MsgBox(forms::Env().Dialogs(), kChooseDataFileText, ui::Buttons::OK, ui::Icon::Exclamation,
               "TORVE");
    dataFileList.SetFocus();
    return;
  }
  ImportSelectedFile();
}

// Return on the list imports its current file, as a double click does.
void IdentificationScreen::dataFileList_KeyPress(int& keyAscii) {
  if (keyAscii != forms::key::Return) return;
  // The key is passed by reference, so zeroing it marks Return as used up before the import
  // starts.
  keyAscii = 0;
  if (dataFileList.ChooseCurrentEntry()) ImportSelectedFile();
}

void IdentificationScreen::dataFileList_DblClick() {
  ImportSelectedFile();
}

// Imports nothing: it hides the frame and releases the charts and menus, leaving the loaded data
// as it was.
void IdentificationScreen::cmdCancel_Click() {
  EnablePlotMenus();
}

// OKAY, Return and a double click all end up here. The guard covers both a running import and an
// empty file name, so callers need not check either. Whatever the outcome of the import, the frame
// is closed at the end.
void IdentificationScreen::ImportSelectedFile() {
  if (importing_ || dataFileList.FileName().empty()) return;
  // Set before anything that can let events run, because a second call is turned away by this
  // flag.
  importing_ = true;
  // The import pauses with events running: the frame's controls wait until it ends, so that a
  // second import cannot start inside the first.
  for (forms::Control* control :
       std::initializer_list<forms::Control*>{&dataFolderList, &dataFileList, &cmdOK, &cmdCancel}) {
    control->SetEnabled(false);
  }
  LabelBarProgress progress(readProgressLabel, readProgress, &lblStatusShow);
  CsvImportContext context{forms::Env().Dialogs(), progress,
                           workbench_.state.ActiveControllerFolder(), TagCount()};
  // Only a written import changes the data on disk that matters here, so the other outcomes keep
  // the loaded data and the plot range. The import is given the active controller's folder, the
  // same one LoadData reads from.
  if (ImportCsvData(dataFolderList.Path() / dataFileList.FileName(), context) ==
      CsvImportOutcome::Written) {
    LoadData(progress);
    // The new data may have another number of points, so the old start and end can't be kept.
    Page.ResetPlotRange();
  }
  forms::SetHourglass(false);
  for (forms::Control* control :
       std::initializer_list<forms::Control*>{&dataFolderList, &dataFileList, &cmdOK, &cmdCancel}) {
    control->SetEnabled(true);
  }
  // Cleared after the controls are enabled again. A return added between setting the flag and this
  // point would leave the frame locked and further imports refused.
  importing_ = false;
  EnablePlotMenus();
}

// Locks what could replot or change the page while a file is being chosen. EnablePlotMenus has to
// undo exactly this set, so a menu added to one list belongs in the other too.
void IdentificationScreen::ShowDataFileFrame() {
  for (int i = 0; i < 3; ++i) dataCharts[i].SetEnabled(false);
  for (forms::Menu* menu : {&mnuFile, &mnuEdit, &Plot, &Next1, &mnuModels, &mnuTimeUnit}) {
    menu->SetEnabled(false);
  }
  dataFileFrame.SetVisible(true);
  dataFileFrame.ZOrder(0);
  // The frame takes the keys: the file list is where the choice begins.
  dataFileList.SetFocus();
}

// Counterpart of ShowDataFileFrame, reached by cancelling and at the end of every import that was
// started. It covers charts 0 to 2, the same three that were disabled.
void IdentificationScreen::EnablePlotMenus() {
  for (int i = 0; i < 3; ++i) dataCharts[i].SetEnabled(true);
  for (forms::Menu* menu : {&mnuFile, &mnuEdit, &Plot, &Next1, &mnuModels, &mnuTimeUnit}) {
    menu->SetEnabled(true);
  }
  dataFileFrame.SetVisible(false);
}

void RegisterIdentificationScreen(workbench::Workbench& workbench,
                                  std::function<void()> openModelPlot) {
  // The view callback holds the slot by shared pointer, so the slot lives as long as the
  // registration. The factory keeps a reference to the workbench, which must therefore outlive it,
  // and sets OpenModelPlot before handing the screen over, so the screen can't be shown without
  // it.
  auto slot = std::make_shared<forms::FormSlot<IdentificationScreen>>([&workbench, openModelPlot] {
    auto screen = std::make_unique<IdentificationScreen>(workbench);
    screen->OpenModelPlot = openModelPlot;
    return screen;
  });
  workbench.views.Register(workbench::kIdentificationView, [slot] { (*slot)->Show(); });
}

}  // namespace torve::identification
