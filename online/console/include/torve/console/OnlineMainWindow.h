#pragma once
// The online program's main window "TORVE-S ONLINE": its load and shutdown, the loading of the
// displayed controller, the mode buttons, the controller list, the run-frequency box and the menu
// bar with its debug views. The cycles, grids, link, scripts and the windows the menus open come
// in through ConsoleHooks.

#include <array>
#include <filesystem>
#include <string>

#include "torve/console/ActivityLog.h"
#include "torve/console/ConsoleServices.h"
#include "torve/console/LabModelFrame.h"
#include "torve/console/grids/OperatorGrids.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/Services.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/OnlineSplash.h"
#include "torve/online/OnlineState.h"
#include "torve/online/OpenDialogs.h"
#include "torve/processlink/OpcLinkWindow.h"
#include "torve/ui/Dialogs.h"

namespace torve::console {

// A wave file the window keeps ready to play, as its hidden sound controls did.
class SoundDevice {
 public:
  void Open(std::filesystem::path file) { file_ = std::move(file); }
  const std::filesystem::path& File() const { return file_; }
  // Plays the file (from `range`) through the media service without waiting.
  void Play(forms::PlayRange range = {}) const;

 private:
  std::filesystem::path file_;
};

// The window is also where the OPC client modules show their connection: the Link Debug frame's
// lists, the Link Status tick and the pointer.
class OnlineMainWindow : public forms::Form, public processlink::OpcLinkWindow {
 public:
  // `splash` is the start-up's splash, which the load closes; it may be null.
  OnlineMainWindow(online::OnlineState& state, ConsoleHooks hooks, online::OnlineSplash* splash);

  online::OnlineState& state;
  ConsoleHooks hooks;

  // Values of the window and its cycles.
  int ControlCycleBusy = 0;
  // -1 while the link debug item is ticked.
  int LinkDebugMode = 0;
  int SchedulerTick = 5;
  int SuggestedLinkPeriod = 5;
  int WriteInterfaceOnly = 0;
  int PreScriptLoadError = 0;
  int PostScriptLoadError = 0;
  ActivityLogTable ActivityLog{};
  std::string CycleWaitText;
  // The last fault that a handler reported, with its time; the debug list shows it.
  std::string FaultText;
  // The progress of a link start in percent, which linkStartTimer shows.
  float LinkPercent = 0.0f;
  SoundDevice ringSound;
  SoundDevice runSound;
  // The help file the help items open; the tag set-up switches it while it is open.
  std::filesystem::path HelpFile;

  forms::Timer linkDisplayTimer{*this, "linkDisplayTimer", 15000};
  forms::Timer controlTimer{*this, "controlTimer", 10000};
  forms::Timer linkStartTimer{*this, "linkStartTimer", 500, false};

  // The menu bar, in its order.
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu PSetup{mnuFile, "PSetup", "&Print Setup..."};
  forms::Menu PrintScreen{mnuFile, "PrintScreen", "Print Sc&reen"};
  forms::Menu PrintFile{mnuFile, "PrintFile", "Print to &File..."};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuInterface{*this, "mnuInterface", "&OPC/DDE/API "};
  forms::Menu Interface{mnuInterface, "Interface", "OPC/DDE/API &Interface"};
  forms::Menu Download{mnuInterface, "Download", "Download &Predictions"};
  forms::Menu mnuScript{*this, "mnuScript", "&Script"};
  forms::Menu mnuPreProcess{mnuScript, "mnuPreProcess", "P&reProcess Text"};
  forms::Menu mnuPreProcessExe{mnuScript, "mnuPreProcessExe", "PreProcess Execute"};
  forms::Menu mnuPostProcess{mnuScript, "mnuPostProcess", "P&ostProcess Text"};
  forms::Menu mnuPostProcessExe{mnuScript, "mnuPostProcessExe", "PostProcess Execute"};
  forms::Menu mnuLink{*this, "mnuLink", "&Link"};
  forms::Menu LinkStatus{mnuLink, "LinkStatus", "Link&Status"};
  forms::Menu LinkFreq{mnuLink, "LinkFreq", "Link&Freq"};
  forms::Menu mnuLinkDebug{mnuLink, "mnuLinkDebug", "Link&Debug"};
  forms::Menu mnuLabModel{*this, "mnuLabModel", "La&bModel"};
  forms::Menu mnuLabModelStatus{mnuLabModel, "mnuLabModelStatus", "LabModel_&Status"};
  forms::Menu mnuLabModelDetails{mnuLabModel, "mnuLabModelDetails", "Show &Details"};
  forms::Menu mnuMonitoring{*this, "mnuMonitoring", "&Monitoring"};
  forms::Menu Trend1{mnuMonitoring, "Trend1", "&Trends"};
  forms::Menu PredictPlot{mnuMonitoring, "PredictPlot", "&Predictions"};
  forms::Menu Service1{mnuMonitoring, "Service1", "&Service Factor"};
  forms::Menu PredError{mnuMonitoring, "PredError", "Prediction &Errors"};
  forms::Menu ResetPred{*this, "ResetPred", "&Reset"};
  forms::Menu mnuDebug{*this, "mnuDebug", "&Debug"};
  forms::Menu mnuDbgFiles{mnuDebug, "mnuDbgFiles", "Debug &Files"};
  forms::Menu mnuDbgProcessID{mnuDebug, "mnuDbgProcessID", "Debug &ProgID"};
  forms::Menu mnuDebugScript{mnuDebug, "mnuDebugScript", "Debug &Script"};
  forms::Menu mnuErrorFind{*this, "mnuErrorFind", "Error_&Find"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  forms::Menu Online2{mnuHelp, "Online2", "&Online"};
  forms::Menu FileSumm{mnuHelp, "FileSumm", "&Files Summary"};
  forms::Menu FileInt{mnuHelp, "FileInt", "&Interface Files"};
  forms::Menu About{mnuHelp, "About", "&About..."};

  forms::Frame controllersFrame{*this, "controllersFrame"};  // controllers
  forms::ListBox controllerList{controllersFrame, "controllerList", -1, forms::ListStyle::Sorted};
  forms::Frame runFrequencyFrame{*this, "runFrequencyFrame"};  // run frequency
  forms::TextBox runFrequencyBox{runFrequencyFrame, "runFrequencyBox"};
  forms::Label secondsLabel{runFrequencyFrame, "secondsLabel"};
  forms::Frame statusFrame{*this, "statusFrame"};  // status
  forms::Label modeLabel{statusFrame, "modeLabel"};
  forms::Label execLabel{statusFrame, "execLabel"};
  forms::Label lastRunLabel{statusFrame, "lastRunLabel"};
  forms::Label linkStateLabel{statusFrame, "linkStateLabel"};
  forms::Label delayedLabel{*this, "delayedLabel"};
  forms::Frame modeButtonsFrame{*this, "modeButtonsFrame"};
  forms::CommandButton cmdStop{modeButtonsFrame, "cmdStop"};
  forms::CommandButton cmdControl{modeButtonsFrame, "cmdControl"};
  forms::CommandButton cmdPredict{modeButtonsFrame, "cmdPredict"};
  forms::CommandButton cmdTune{modeButtonsFrame, "cmdTune"};
  forms::Grid cvGrid{*this, "cvGrid"};
  forms::Grid mvGrid{*this, "mvGrid"};
  forms::Grid dvGrid{*this, "dvGrid"};
  forms::Frame tuningFrame{*this, "tuningFrame"};
  forms::Grid tuningGrid{tuningFrame, "tuningGrid"};
  forms::CommandButton cmdOkay{tuningFrame, "cmdOkay"};
  forms::Frame frameLink{*this, "frameLink"};
  forms::CheckBox chkAlphabetical{frameLink, "chkAlphabetical"};
  forms::CheckBox chkTagsNotFound{frameLink, "chkTagsNotFound"};
  forms::CommandButton cmdHide2{frameLink, "cmdHide2"};
  forms::Label lblReadTags{frameLink, "lblReadTags"};
  forms::Label lblWriteTags{frameLink, "lblWriteTags"};
  forms::ListBox lstRead{frameLink, "lstRead"};
  forms::ListBox lstWrite{frameLink, "lstWrite"};
  forms::ListBox lstR1{frameLink, "lstR1", -1, forms::ListStyle::Sorted};
  forms::ListBox lstW1{frameLink, "lstW1", -1, forms::ListStyle::Sorted};
  forms::ListBox lstLinkMsg{frameLink, "lstLinkMsg"};
  forms::Label lblLastRead{frameLink, "lblLastRead"};
  forms::Label lblLastWrite{frameLink, "lblLastWrite"};
  forms::ProgressBar ProgressBarRead{frameLink, "ProgressBarRead"};
  forms::ProgressBar ProgressBarWrite{frameLink, "ProgressBarWrite"};
  forms::Label lblCountRead{frameLink, "lblCountRead"};
  forms::Label lblCountWrite{frameLink, "lblCountWrite"};
  // The diagnostic views: the debug list with its routine label, and the running processes.
  forms::ListBox debugList{*this, "debugList"};
  forms::Label lblDebug{*this, "lblDebug"};
  forms::ListBox DestListBox{*this, "DestListBox"};

  // The operator grid last used (1..4), as the grid editing sets it.
  int ActiveGrid = 0;
  // The cell last clicked or under edit (rows 0 and 1 are headers, column 0 the fixed column).
  int EditRow = 0;
  int EditCol = 0;
  // -1 after a grid click, commit or check: the cycles save the tuning and process data and clear
  // it.
  int GridEditPending = 0;
  // The grids' editors, toggles and checks, and the labels the refresh writes.
  grids::OperatorGrids operatorGrids{*this};
  // The lab bias details frame and its grid.
  LabModelFrame labModel{*this};

  void Form_Load();
  void Form_Resize();
  void Form_Activate();
  void Form_Unload(int& cancel);
  void About_Click();
  void cmdOkay_Click();
  void cmdControl_Click();
  void cmdPredict_Click();
  void cmdStop_Click();
  // A stop from the system: the Exit path without its questions (Exit).
  void StopFromSystem();
  void cmdTune_Click();
  void controllerList_Click();
  void runFrequencyBox_LostFocus();
  void Trend1_Click();
  void PredictPlot_Click();
  void Service1_Click();
  void PredError_Click();
  void mnuCopy_Click();
  void mnuPreProcess_Click();
  void mnuPostProcess_Click();
  void mnuPreProcessExe_Click();
  void mnuPostProcessExe_Click();
  void mnuLabModelStatus_Click();
  void mnuLabModelDetails_Click();
  void linkDisplayTimer_Timer();
  void controlTimer_Timer();
  void linkStartTimer_Timer();
  void PSetup_Click();
  void PrintScreen_Click();
  void PrintFile_Click();
  void Interface_Click();
  void Download_Click();
  void LinkStatus_Click();
  void LinkFreq_Click();
  void mnuLinkDebug_Click();
  void ResetPred_Click();
  void mnuDbgFiles_Click();
  void mnuDbgProcessID_Click();
  void mnuDebugScript_Click();
  void mnuErrorFind_Click();
  void Online2_Click();
  void FileSumm_Click();
  void FileInt_Click();
  void chkAlphabetical_Click();
  void cmdHide2_Click();
  void solutionOptions_Click(int index);
  void moveSuppressionOptions_Click(int index);

  // Loads the displayed controller QueueName(0) into the window.
  void Cntlinfo();
  // Loads both scripts of the displayed controller (switches cleared first): a failed load is
  // reported and leaves its switch off; each execute item's check mark shows its switch.
  void LoadScripts();
  void UpdateControllerModes();
  void SaveTuning();
  void SaveProcessData();
  // The grids' layout and refresh, filled by the operator grids through the hooks.
  void InitGrids();
  // Places OKAY centred under the time-penalty grid and sizes the TUNING frame around the grid
  // and the button, both whole, with the frame's margins on the screen's scale.
  void FitTuningFrame();
  void UpdateDisplay();
  // The link program without trailing blanks, in upper case; empty without a link.
  std::string LinkProgramKey() const;

  void ClearLinkLists() override;
  void AddLinkMessage(const std::string& line) override;
  void UncheckLinkStatus() override;
  void ShowBusy(bool busy) override;
  // The start-up's splash while the window's load has not closed it; null otherwise.
  online::OnlineSplash* Splash() const { return splash_; }

 private:
  void Layout();
  // Binds the menu bar's and the small frames' handlers.
  void BindMenus();
  static void Wait(float seconds);
  // The current controller's entry after the queue is re-read, or 0 when it is no longer queued
  // or its link reads (refused with a message): the mode buttons then change nothing.
  int EntryForModeChange();
  // True, with a message, while the link switch turns a link on or off: the operator's stop,
  // controller change and mode buttons then change nothing, so that the switch's outcome is the
  // entry's it began for.
  bool RefusedWhileLinkSwitches();
  // Shows a message, noted as the dialog `dialog` open while it is.
  ui::Answer Ask(online::Dialog dialog, const std::string& text, ui::Icon icon,
                 ui::Buttons buttons);
  void WriteQueue();
  void ShowMode();
  void CloseSplash();
  // The Exit button's path: timers stopped, the controller stopped, the final outputs to the
  // plant and the queue left OFF (online::ExitToOffline), the window unloaded and the program
  // ended. The operator is asked first and may decline; the system is not asked.
  void Exit(online::ExitCause cause);
  // Opens a chart window through `show`, noted as the dialog `window` open, the main window
  // disabled meanwhile and hidden after; without data the message `noDataText` instead. The chart
  // window notes its closing.
  void ShowDataWindow(bool haveData, const char* noDataText, online::Dialog window,
                      const std::function<void(OnlineMainWindow&)>& show);
  // Hides the window and opens a statistics window through `show`.
  void ShowStatisticsWindow(const std::function<void(OnlineMainWindow&)>& show);

  online::OnlineSplash* splash_;
};

}  // namespace torve::console
