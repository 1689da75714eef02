/*
 * Runs the main console window from loading to closing. Form_Load reads the tags, model, tuning,
 * results and process data through the shared online state, may start the link, loads the scripts
 * and only then enables the timers. After that the timers and most menus hand their work to the
 * console hooks, which may be empty and are therefore tested before the call. Reads can end the
 * program, so state.Ended is checked before the load goes further. Other data windows are opened
 * through two helpers that note the dialog and hide this window.
 */
#include "torve/console/OnlineMainWindow.h"

#include <algorithm>

#include "torve/common/Helpers.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/console/ControllerModes.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Report.h"
#include "torve/online/Results.h"
#include "torve/online/TagModelFiles.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console {
namespace {

constexpr int LinkDisplayFirstInterval = 20000;
// Together with the one-second wait in the loop, this makes a warm boot hold the load for about
// ten seconds.
constexpr int WarmBootWaits = 10;
constexpr int WarmBootBarValue = 10;

}  // namespace

void OnlineMainWindow::Wait(float seconds) {
  common::WaitSeconds(forms::Env().Clock(), seconds);
}

void SoundDevice::Play(forms::PlayRange range) const {
  forms::Env().Media().PlaySound(file_, range);
}

OnlineMainWindow::OnlineMainWindow(online::OnlineState& s, ConsoleHooks h,
                                   online::OnlineSplash* splash)
    : Form("OnlineMainWindow"),
      state(s),
      hooks(std::move(h)),
      HelpFile(s.StartUp().OfflineDir / "torve.hlp"),
      splash_(splash) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Activate);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(About, Click);
  TORVE_BIND(cmdOkay, Click);
  TORVE_BIND(cmdControl, Click);
  TORVE_BIND(cmdPredict, Click);
  TORVE_BIND(cmdStop, Click);
  TORVE_BIND(cmdTune, Click);
  TORVE_BIND(controllerList, Click);
  TORVE_BIND(runFrequencyBox, LostFocus);
  TORVE_BIND(Trend1, Click);
  TORVE_BIND(PredictPlot, Click);
  TORVE_BIND(Service1, Click);
  TORVE_BIND(PredError, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuPreProcess, Click);
  TORVE_BIND(mnuPostProcess, Click);
  TORVE_BIND(mnuPreProcessExe, Click);
  TORVE_BIND(mnuPostProcessExe, Click);
  TORVE_BIND(mnuLabModelStatus, Click);
  TORVE_BIND(mnuLabModelDetails, Click);
  TORVE_BIND(linkDisplayTimer, Timer);
  TORVE_BIND(controlTimer, Timer);
  TORVE_BIND(linkStartTimer, Timer);
  BindMenus();
  Layout();
}

// The dialog stays noted as open for as long as the box waits for its answer, because the guard
// lives until the return.
ui::Answer OnlineMainWindow::Ask(online::Dialog dialog, const std::string& text, ui::Icon icon,
                                 ui::Buttons buttons) {
  const online::DialogOpen open(state.Dialogs, dialog);
  return ui::MsgBox(forms::Env().Dialogs(), text, buttons, icon, online::OnlineTitle);
}

// Trimmed and upper-cased so that padding or letter case cannot upset the comparison with
// LinkLibraryName. Without a link the key is empty.
std::string OnlineMainWindow::LinkProgramKey() const {
  if (hooks.Link == nullptr) return {};
  return common::ToUpper(common::TrimRight(hooks.Link->LinkProgram()));
}

void OnlineMainWindow::ClearLinkLists() {
  lstRead.Clear();
  lstWrite.Clear();
  lstLinkMsg.Clear();
}

void OnlineMainWindow::AddLinkMessage(const std::string& line) {
  lstLinkMsg.AddItem(line);
}

void OnlineMainWindow::UncheckLinkStatus() {
  LinkStatus.SetChecked(false);
}

void OnlineMainWindow::ShowBusy(bool busy) {
  forms::SetHourglass(busy);
}

void OnlineMainWindow::WriteQueue() {
  online::WriteOnlineQueue(state);
}

void OnlineMainWindow::ShowMode() {
  modeLabel.SetCaption(std::string(ModePrefix) +
                       common::FixedWidth(state.RunSettings.Mode(state.Queue.Index()), ModeWidth));
}

// The horizon is fitted to the run period only after the model has been read, and not at all if
// that read ended the program.
void OnlineMainWindow::ReadModelInRunSteps() {
  state.Display.ReadModel(state);
  if (state.Ended) return;
  state.Display.FitHorizonToRunPeriod(state.RunSettings.RunFrequency());
}

// Clearing the pointer makes a second call harmless, and the splash is unloaded only if it is
// still loaded.
void OnlineMainWindow::CloseSplash() {
  if (splash_ != nullptr && splash_->IsLoaded()) splash_->Unload();
  splash_ = nullptr;
}

void OnlineMainWindow::Form_Load() {
  // Both cycles stay off until the data they work on has been read; they are enabled at the very
  // end of the load.
  linkDisplayTimer.SetEnabled(false);
  controlTimer.SetEnabled(false);
  ControlCycleBusy = 0;
  LinkDebugMode = 0;
  mnuLinkDebug.SetChecked(false);
  SchedulerTick = 5;
  screens::FitFormToScreen(*this);
  ringSound.Open(state.StartUp().OfflineDir / "Ringin.wav");
  runSound.Open(state.StartUp().OfflineDir / "laser.wav");
  online::ClearAlarm(state);
  WriteInterfaceOnly = 0;

  // Must come first: it reads the tags and checks the variable counts before the model and the
  // link's interface file are read.
  Cntlinfo();
  if (state.Ended) return;
  if (hooks.Link != nullptr) hooks.Link->StartFromProcessValues();
  ReadModelInRunSteps();
  if (state.Ended) return;
  // Taken from the run frequency and kept in seconds; further down it limits the display timer's
  // interval.
  SuggestedLinkPeriod = SuggestedLinkPeriodFor(state.RunSettings.RunFrequency());
  state.Display.ReadTuning(state);
  Wait(0.1f);

  ActivityLog.fill({});
  // The log is emptied first, then its opening entry goes to index 1 with the current time and no
  // activity.
  ActivityLog[1] = {NoActivity, online::GeneralDate(forms::Env().Clock().Now())};
  online::ClearFileNotes(state);
  CycleWaitText.clear();
  delayedLabel.SetVisible(false);
  if (hooks.Link != nullptr) hooks.Link->ReadInterfaceFile();
  if (splash_ != nullptr) {
    splash_->warmBootLabel.SetVisible(false);
    splash_->warmBootBar.SetVisible(false);
  }

  if (state.StartUp().WarmBootFlag == 1) {
    if (splash_ != nullptr) {
      const std::string kind = hooks.Link != nullptr ? hooks.Link->InterfaceKind() : "";
      splash_->warmBootLabel.SetCaption(kind + WarmBootSuffix);
      splash_->warmBootLabel.SetVisible(true);
      splash_->warmBootBar.SetRange(0, 100);
      splash_->warmBootBar.SetValue(0);
      splash_->warmBootBar.SetVisible(true);
    }
    // The link is started before the waits, which gives it time to come up before the display and
    // control cycles begin.
    if (hooks.Link != nullptr) hooks.Link->StartLink();
    state.FinishWarmBoot();
    for (int i = 0; i < WarmBootWaits; ++i) {
      if (LinkProgramKey() != LinkLibraryName && splash_ != nullptr) {
        splash_->warmBootBar.SetValue(WarmBootBarValue);
      }
      Wait(1.0f);
    }
  }

  runFrequencyBox.SetText(textio::FormatNumber(state.RunSettings.RunFrequency(), "##0"));
  // Cntlinfo has set 20000, and the suggested period can only shorten it: 10 seconds gives 10000,
  // while 30 seconds leaves 20000.
  linkDisplayTimer.SetInterval(std::min(linkDisplayTimer.Interval(), SuggestedLinkPeriod * 1000));

  LoadScripts();

  chkAlphabetical.SetValue(0);
  chkTagsNotFound.SetValue(0);
  frameLink.SetVisible(false);
  // The debug views lie over the grids and panels when they are shown.
  frameLink.ZOrder(0);
  debugList.ZOrder(0);

  // The display cycle gets a second's start on the control cycle, and the splash stays up until
  // both are enabled.
  linkDisplayTimer.SetEnabled(true);
  Wait(1.0f);
  controlTimer.SetEnabled(true);
  CloseSplash();
  forms::SetHourglass(false);
}

// Both scripts go through one routine that differs only in the loader, slot, menu tick and error
// text passed in. Each starts switched off, so a missing loader leaves it disabled and unticked
// without a message.
void OnlineMainWindow::LoadScripts() {
  const auto loadScript = [this](const std::function<ScriptLoad(OnlineMainWindow&)>& loader,
                                 int& loadError, online::ScriptSlot& script, forms::Menu& tick,
                                 const char* errorText) {
    loadError = 0;
    script.SetEnabled(0);
    tick.SetChecked(false);
    if (!loader) return;
    const ScriptLoad load = loader(*this);
    // Flags use -1 for true. A failed load sets the error to -1, shows its text and leaves the
    // script off, even if the loader also reported it as enabled.
    loadError = load.loadError ? -1 : 0;
    if (load.loadError) {
      ui::MsgBox(forms::Env().Dialogs(), errorText, ui::Buttons::OK, ui::Icon::Exclamation,
                 online::OnlineTitle);
      return;
    }
    script.SetEnabled(load.enabled ? -1 : 0);
    tick.SetChecked(load.enabled);
  };
  loadScript(hooks.LoadPreScript, PreScriptLoadError, state.Scripts.Pre(), mnuPreProcessExe,
             PreScriptLoadErrorText);
  loadScript(hooks.LoadPostScript, PostScriptLoadError, state.Scripts.Post(), mnuPostProcessExe,
             PostScriptLoadErrorText);
}

void OnlineMainWindow::Form_Resize() {
  if (State() == forms::WindowState::Minimized) return;
  // Pending events are handled before the redraw; a minimized window has already returned.
  forms::Env().Clock().ProcessEvents();
  // Puts the box back to the height that Layout gives it, whatever the resize did to it.
  runFrequencyBox.SetHeight(300);
  UpdateDisplay();
}

// Each time the window is shown: at the start, and again as a monitoring window that hid it
// closes. The display cycle leaves a hidden window alone, so its clock and values are brought up
// to date now rather than at the next link pass, up to a link period later.
void OnlineMainWindow::Form_Activate() {
  if (State() == forms::WindowState::Minimized) return;
  UpdateDisplay();
}

// Only a confirmed exit, marked by -1, lets the window close. Any other attempt sets cancel to -1
// and tells the user that closing was refused.
void OnlineMainWindow::Form_Unload(int& cancel) {
  if (state.ExitConfirmed == -1) {
    cancel = 0;
    // The timers stop before the short wait, so no further pass is started while the window goes
    // away.
    linkDisplayTimer.SetEnabled(false);
    controlTimer.SetEnabled(false);
    Wait(0.2f);
    return;
  }
  cancel = -1;
  Ask(online::Dialog::Busy, CloseRefusedText, ui::Icon::Stop, ui::Buttons::OK);
}

void OnlineMainWindow::About_Click() {
  state.CrLf = "\r\n";
  const std::string& br = state.CrLf;
  std::string text = std::string(AboutPrefix) + TORVE_VERSION + br + br + online::CompanyText + br +
                     AboutAddressText + br + AboutContactText + br + br;
  if (hooks.Link != nullptr) {
    hooks.Link->GetLinkVersion();
    // Interface kind and client details are added only when the link program is something other
    // than the link library.
    if (LinkProgramKey() != LinkLibraryName) {
      text += hooks.Link->InterfaceKind() + ClientInfoText + hooks.Link->LinkClientInfo();
    }
  }
  Ask(online::Dialog::Busy, text, ui::Icon::Information, ui::Buttons::OK);
}

void OnlineMainWindow::cmdOkay_Click() {
  forms::SetHourglass(false);
  // The tuning is saved before the frame disappears. Esc arrives here as well, because Layout
  // makes OKAY the cancel button, so leaving with Esc also saves.
  SaveTuning();
  tuningFrame.SetVisible(false);
  // The keys go back to the button that opened the frame.
  if (cmdTune.IsReachable()) cmdTune.SetFocus();
  forms::SetHourglass(false);
}

void OnlineMainWindow::Cntlinfo() {
  state.Display.ReadTags(state);
  if (state.Ended) return;
  const common::TagTable& tags = state.Displayed().Tags;
  // At least one manipulated and one controlled variable are needed, but disturbances may be
  // absent: 2 MV, 3 CV and 0 DV pass, while 0 MV is refused.
  if (tags.NumMV <= 0 || tags.NumCV <= 0 || tags.NumDV < 0) {
    Ask(online::Dialog::Message, InvalidVariablesText, ui::Icon::Exclamation, ui::Buttons::OK);
    Unload();
    forms::SetHourglass(false);
    return;
  }
  state.Display.ReadTuning(state);
  // The code is not looked at here, so absent results do not stop the load; Trend1_Click reads
  // them again and does check it.
  int resultsCode = 0;
  state.Display.ReadResults(state, resultsCode);
  state.Display.ReadProcessData(state);
  if (state.Ended) return;
  InitGrids();
  state.Dialogs.NoteAllClosed();
  // A starting value that Form_Load may lower once the run frequency is known.
  linkDisplayTimer.SetInterval(LinkDisplayFirstInterval);
}

void OnlineMainWindow::UpdateControllerModes() {
  // The namespace is needed: the bare name would find this member, which takes no argument, and
  // hide the free function.
  console::UpdateControllerModes(state);
}

void OnlineMainWindow::SaveTuning() {
  state.Display.WriteTuning(state);
}

void OnlineMainWindow::SaveProcessData() {
  state.Display.WriteProcessData(state);
}

void OnlineMainWindow::InitGrids() {
  // Calling an empty std::function throws, so an uninstalled hook has to be skipped. The same
  // holds for the other hook calls.
  if (hooks.InitGrids) hooks.InitGrids(*this);
}

void OnlineMainWindow::UpdateDisplay() {
  if (hooks.UpdateDisplay) hooks.UpdateDisplay(*this);
}

void OnlineMainWindow::linkDisplayTimer_Timer() {
  if (hooks.LinkAndDisplayPass) hooks.LinkAndDisplayPass(*this);
}

void OnlineMainWindow::controlTimer_Timer() {
  if (hooks.ControlPass) hooks.ControlPass(*this);
}

void OnlineMainWindow::linkStartTimer_Timer() {
  if (hooks.LinkStartProgress) hooks.LinkStartProgress(*this);
}

// Places OKAY under the grid and then sizes the frame around both. The grid and button must
// already have their sizes; the frame keeps its own corner.
void OnlineMainWindow::FitTuningFrame() {
  // The frame's margins around its grid and the gap between the grid and OKAY, in twips.
  constexpr double kFrameWidthMargin = 85.5;
  constexpr double kFrameHeightMargin = 712.5;
  constexpr double kButtonGap = 114;
  const double widthMargin = kFrameWidthMargin * screens::ScreenScaleX;
  const double heightMargin = kFrameHeightMargin * screens::ScreenScaleY;
  const double gap = kButtonGap * screens::ScreenScaleY;
  const forms::Grid& grid = tuningGrid;
  // Centred on the grid: left 15, width 2880 and a button 1200 wide give 15 + 1440 - 600 = 855.
  cmdOkay.Move(grid.Left() + grid.Width() / 2 - cmdOkay.Width() / 2,
               grid.Top() + grid.Height() + gap, cmdOkay.Width(), cmdOkay.Height());
  // The height margin alone would leave OKAY on the frame's bottom edge.
  const double buttonBottom = cmdOkay.Top() + cmdOkay.Height();
  // The taller demand wins. At scale 1, a grid at top 225 and 4170 high puts OKAY at 4509 to 4884,
  // so 4998 is taken over 4882.5.
  tuningFrame.Move(tuningFrame.Left(), tuningFrame.Top(), grid.Width() + widthMargin,
                   std::max(grid.Height() + heightMargin, buttonBottom + gap));
}

// The frame takes the keys at once: a second Return goes to its grid, not to TUNING again.
void OnlineMainWindow::cmdTune_Click() {
  tuningFrame.SetVisible(true);
  tuningGrid.SetFocus();
}

void OnlineMainWindow::mnuCopy_Click() {
  // Only grids 1 to 4 can be copied; with any other number the menu does nothing.
  if (ActiveGrid < 1 || ActiveGrid > 4) return;
  if (hooks.CopyGrid) hooks.CopyGrid(*this, ActiveGrid);
}

// The editor stays in front of the window, which stays usable and current behind it: the cycles
// go on refreshing it while the script is edited.
void OnlineMainWindow::mnuPreProcess_Click() {
  if (hooks.ShowPreProcessEditor) hooks.ShowPreProcessEditor(*this);
}

void OnlineMainWindow::mnuPostProcess_Click() {
  if (hooks.ShowPostProcessEditor) hooks.ShowPostProcessEditor(*this);
}

void OnlineMainWindow::mnuPreProcessExe_Click() {
  mnuPreProcessExe.SetChecked(!mnuPreProcessExe.Checked());
  // The slot is set from the new tick, so menu and script cannot disagree: ticked gives -1,
  // unticked 0.
  state.Scripts.Pre().SetEnabled(mnuPreProcessExe.Checked() ? -1 : 0);
  ui::MsgBox(forms::Env().Dialogs(), ScriptSwitchSaveText, ui::Buttons::OK, ui::Icon::Information,
             online::OnlineTitle);
}

void OnlineMainWindow::mnuPostProcessExe_Click() {
  mnuPostProcessExe.SetChecked(!mnuPostProcessExe.Checked());
  state.Scripts.Post().SetEnabled(mnuPostProcessExe.Checked() ? -1 : 0);
  ui::MsgBox(forms::Env().Dialogs(), ScriptSwitchSaveText, ui::Buttons::OK, ui::Icon::Information,
             online::OnlineTitle);
}

void OnlineMainWindow::Trend1_Click() {
  const forms::HourglassPointer hourglass;
  int resultsCode = 0;
  // Read again on each click, so the check below judges the results as they are now, not as they
  // were at the start.
  state.Display.ReadResults(state, resultsCode);
  // The folder is tested first, so no path is built without one. The read must also have succeeded
  // and the .TV9 file must exist.
  const bool haveData = !state.Displayed().Folder.empty() && resultsCode == online::ResultsRead &&
                        fs::FileExists(state.Displayed().PathOf(".TV9"));
  ShowDataWindow(haveData, NoTrendDataText, online::Dialog::Trends, hooks.ShowTrends);
}

// Missing data is reported before the hook is looked at, so the user gets that message even when
// no window is installed.
void OnlineMainWindow::ShowDataWindow(bool haveData, const char* noDataText, online::Dialog window,
                                      const std::function<void(OnlineMainWindow&)>& show) {
  if (!haveData) {
    Ask(online::Dialog::Message, noDataText, ui::Icon::Exclamation, ui::Buttons::OK);
    return;
  }
  if (!show) return;
  state.Dialogs.NoteOpened(window);
  // The window takes no input while the other one is being built. It is enabled again before it
  // hides, so that it is usable when shown next.
  SetEnabled(false);
  show(*this);
  SetEnabled(true);
  Hide();
}

void OnlineMainWindow::PredictPlot_Click() {
  const forms::HourglassPointer hourglass;
  // The solution file's first CV prediction holds its start mark until a prediction was read.
  constexpr float NoPredictionBelow = -999.9f;
  // The test is strict, so a value of exactly -999.9 still counts as no prediction.
  ShowDataWindow(state.Displayed().Prediction.PredCvValue(1, 1) > NoPredictionBelow,
                 NoPredictionDataText, online::Dialog::Predictions, hooks.ShowPredictions);
}

void OnlineMainWindow::Service1_Click() {
  ShowStatisticsWindow(hooks.ShowServiceFactors);
}

void OnlineMainWindow::PredError_Click() {
  ShowStatisticsWindow(hooks.ShowPredictionErrors);
}

// Unlike ShowDataWindow, this hides the main window before the other opens and makes no check for
// data.
void OnlineMainWindow::ShowStatisticsWindow(const std::function<void(OnlineMainWindow&)>& show) {
  const forms::HourglassPointer hourglass;
  if (!show) return;
  state.Dialogs.NoteOpened(online::Dialog::Statistics);
  Hide();
  show(*this);
}

}  // namespace torve::console
