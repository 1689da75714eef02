// The main window's menu bar and the small frames beside it: printing, the tag set-up, the
// download of predictions, the link items, the debug views, the error finder, help and the
// solution options.

#include <stdexcept>

#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/console/ErrorFinder.h"
#include "torve/console/MenuTexts.h"
#include "torve/console/OnlineFormHelpers.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/Messages.h"
#include "torve/online/OpenDialogs.h"
#include "torve/online/Report.h"
#include "torve/online/Results.h"

namespace torve::console {
namespace {

// Held at the end of a screen print, while the busy note and the hourglass still stand.
constexpr float PrintSettleSeconds = 2.0f;

// Notes nothing in state.Dialogs itself, so a handler that calls it holds its own DialogOpen for
// as long as the box is up.
ui::Answer ShowBox(const std::string& text, ui::Icon icon, ui::Buttons buttons = ui::Buttons::OK) {
  return ui::MsgBox(forms::Env().Dialogs(), text, buttons, icon, online::OnlineTitle);
}

}  // namespace

void OnlineMainWindow::BindMenus() {
  TORVE_BIND(PSetup, Click);
  TORVE_BIND(PrintScreen, Click);
  TORVE_BIND(PrintFile, Click);
  TORVE_BIND(Interface, Click);
  TORVE_BIND(Download, Click);
  TORVE_BIND(LinkStatus, Click);
  TORVE_BIND(LinkFreq, Click);
  TORVE_BIND(mnuLinkDebug, Click);
  TORVE_BIND(ResetPred, Click);
  TORVE_BIND(mnuDbgFiles, Click);
  TORVE_BIND(mnuDbgProcessID, Click);
  TORVE_BIND(mnuDebugScript, Click);
  TORVE_BIND(mnuErrorFind, Click);
  TORVE_BIND(Online2, Click);
  TORVE_BIND(FileSumm, Click);
  TORVE_BIND(FileInt, Click);
  TORVE_BIND(chkAlphabetical, Click);
  TORVE_BIND(cmdHide2, Click);
  TORVE_BIND(solutionOptions, Click);
  TORVE_BIND(moveSuppressionOptions, Click);
}

void OnlineMainWindow::PSetup_Click() {
  // Held until the handler returns. While a dialog is noted open, the display pass updates at most
  // the status labels and leaves the grids alone.
  const online::DialogOpen busy(state.Dialogs, online::Dialog::Busy);
  screens::ShowPrinterSetup();
}

void OnlineMainWindow::PrintScreen_Click() {
  const online::DialogOpen busy(state.Dialogs, online::Dialog::Busy);
  const forms::HourglassPointer hourglass;
  try {
    // A runtime_error from the printing ends in a message here and does not leave the handler; the
    // settling wait below follows either way.
    forms::Env().Printing().PrintForm(*this);
  } catch (const std::runtime_error& error) {
    ShowPrintError(screens::kPrinterErrorNumber, error.what());
  }
  Wait(PrintSettleSeconds);
}

void OnlineMainWindow::PrintFile_Click() {
  const online::DialogOpen busy(state.Dialogs, online::Dialog::Busy);
  SaveScreenImage(*this, state);
}

void OnlineMainWindow::Interface_Click() {
  // Checked before anything changes: without the hook the window would be hidden with nothing
  // shown in its place.
  if (!hooks.ShowTagSetup) return;
  // The tag set-up notes its closing.
  state.Dialogs.NoteOpened(online::Dialog::Busy);
  const forms::HourglassPointer hourglass;
  state.Display.ReadTuning(state);
  Hide();
  // The member keeps this path after the handler ends, and the help items further down open
  // whatever it holds.
  HelpFile = state.StartUp().OfflineDir / "torve_opc_dde.hlp";
  hooks.ShowTagSetup(*this);
}

void OnlineMainWindow::Download_Click() {
  const online::DialogOpen busy(state.Dialogs, online::Dialog::Busy);
  // -1 means the download is on; any other value is treated as off. The question therefore matches
  // the present state, and Yes flips it: -1 becomes 0, and 0 becomes -1.
  const char* question = state.DownloadPredictions == -1 ? DownloadOnQuestion : DownloadOffQuestion;
  if (ShowBox(question, ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes) {
    state.DownloadPredictions = state.DownloadPredictions == -1 ? 0 : -1;
  }
}

void OnlineMainWindow::LinkStatus_Click() {
  if (hooks.Link != nullptr) hooks.Link->StartLink();
}

void OnlineMainWindow::LinkFreq_Click() {
  // The link period's questions and rewrite hold the window as the item's work.
  const online::DialogOpen busy(state.Dialogs, online::Dialog::Busy);
  if (hooks.Link != nullptr) hooks.Link->ChangeLinkPeriod();
}

// Switches link debugging by the kind of link program. A checked item is switched off without a
// question. Otherwise the link library asks first and is told the new mode, the two OPC programs
// show the link frame instead, and any other program gets a notice and stays off.
void OnlineMainWindow::mnuLinkDebug_Click() {
  const online::DialogOpen busy(state.Dialogs, online::Dialog::Busy);
  const std::string program = LinkProgramKey();
  // Reads LinkDebugMode at the moment of the call, so the mode has to be set before debugMode()
  // runs.
  const auto debugMode = [this] {
    if (hooks.LinkLibraryDebugMode) hooks.LinkLibraryDebugMode(LinkDebugMode);
  };
  if (mnuLinkDebug.Checked()) {
    LinkDebugMode = 0;
    mnuLinkDebug.SetChecked(false);
    frameLink.SetVisible(false);
    // Only the link library is told of the mode; for the other programs hiding the frame and
    // clearing the mode is enough.
    if (program == LinkLibraryName) debugMode();
    return;
  }
  if (program == LinkLibraryName) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    const std::string question = std::string(LinkDebugWarning) + "\r\n" + LinkDebugProceed;
#pragma GCC diagnostic pop
    // Any answer but Yes leaves the mode, the check mark and the library as they were.
    if (ShowBox(question, ui::Icon::Exclamation, ui::Buttons::YesNo) == ui::Answer::Yes) {
      LinkDebugMode = -1;
      mnuLinkDebug.SetChecked(true);
      debugMode();
    }
    return;
  }
  if (program == "TORVEOPC" || program == "RTPOPC") {
    frameLink.SetVisible(true);
    if (hooks.RefreshLinkDebug) hooks.RefreshLinkDebug(*this);
    LinkDebugMode = -1;
    mnuLinkDebug.SetChecked(true);
    return;
  }
  // With no link the name stays empty and the notice is still shown.
  const std::string name = hooks.Link != nullptr ? common::ToUpper(hooks.Link->LinkProgram()) : "";
  ShowBox(LinkDebugNotValidPrefix + name + "\r\n" + LinkDebugNotValidSuffix, ui::Icon::Information);
  LinkDebugMode = 0;
  mnuLinkDebug.SetChecked(false);
}

void OnlineMainWindow::ResetPred_Click() {
  // Only an answer of No keeps the predictions; any other goes on to the reset.
  if (Ask(online::Dialog::Message, online::WithLineBreaks(state, online::ResetQuestionText),
          ui::Icon::Stop, ui::Buttons::YesNo) != ui::Answer::No) {
    online::ResetPredictions(state, state.Displayed());
  }
}

void OnlineMainWindow::mnuDbgFiles_Click() {
  if (debugList.Visible()) {
    debugList.SetVisible(false);
    lblDebug.SetVisible(false);
    return;
  }
  // The list is filled by the hook before it appears, and only on showing; hiding it needs no
  // refresh.
  if (hooks.DebugList) hooks.DebugList(*this);
  debugList.SetVisible(true);
  lblDebug.SetVisible(true);
}

void OnlineMainWindow::mnuDbgProcessID_Click() {
  DestListBox.SetVisible(!DestListBox.Visible());
}

void OnlineMainWindow::mnuDebugScript_Click() {
  forms::ListBox& list = operatorGrids.lstDebugScript;
  if (list.Visible()) {
    list.SetVisible(false);
    return;
  }
  // Emptied on each showing, so lines left from the last time do not come back; hiding keeps them
  // until then.
  list.Clear();
  list.SetVisible(true);
}

// Checks the displayed controller's limits and shows the text found. A failure shows its own
// message instead, so one choice of the item ends in one box.
void OnlineMainWindow::mnuErrorFind_Click() {
  std::string problems;
  try {
    const int q = state.Queue.Index();
    if (q < 0 || q > online::MaxQueueEntries) {
      // Thrown inside the try so that a bad index takes the same path to the operator as a failure
      // of the search itself, and before Mode(q) is asked for.
      throw std::out_of_range("the controller is not in the queue");
    }
    problems = FindLimitErrors({state.Displayed().Tags, state.Displayed().Tuning,
                                state.Displayed().Process, state.RunSettings.Mode(q), state.CrLf});
  } catch (const std::exception& error) {
    Ask(online::Dialog::Busy, ErrorFindFailurePrefix + std::string(error.what()),
        ui::Icon::Information, ui::Buttons::OK);
    return;
  }
  Ask(online::Dialog::Busy, problems, ui::Icon::Information, ui::Buttons::OK);
}

void OnlineMainWindow::Online2_Click() {
  screens::ShowHelpTopic(*this, OnlineHelpTopic, HelpFile);
}

void OnlineMainWindow::FileSumm_Click() {
  screens::ShowHelpTopic(*this, FilesSummaryHelpTopic, HelpFile);
}

void OnlineMainWindow::FileInt_Click() {
  screens::ShowHelpTopic(*this, InterfaceFilesHelpTopic, HelpFile);
}

void OnlineMainWindow::chkAlphabetical_Click() {
  // Has the link debug view rebuilt at once, not at its next refresh.
  if (hooks.RefreshLinkDebug) hooks.RefreshLinkDebug(*this);
}

void OnlineMainWindow::cmdHide2_Click() {
  frameLink.SetVisible(false);
  // With the check cleared, the next choice of the debug item takes its switching-on path and can
  // show the frame again.
  mnuLinkDebug.SetChecked(false);
}

void OnlineMainWindow::solutionOptions_Click(int index) {
  auto& options = operatorGrids.solutionOptions;
  // A click on a button that does not end up chosen changes nothing, so one choice makes one edit.
  if (!options[index].Value()) return;
  // Button 0 gives pass 1 and any other button gives 0. The value is captured by copy, so the edit
  // does not depend on the buttons when it is applied.
  const int pass = options[0].Value() ? 1 : 0;
  state.Display.TakeOperatorEdit(
      [pass](common::TuningData& tuning, common::ProcessData&) { tuning.SolutionPass = pass; });
}

void OnlineMainWindow::moveSuppressionOptions_Click(int index) {
  auto& options = operatorGrids.moveSuppressionOptions;
  if (!options[index].Value()) return;
  // Button 0 stores -1 and any other stores 1; 0 is never written from here.
  const int type = options[0].Value() ? -1 : 1;
  state.Display.TakeOperatorEdit([type](common::TuningData& tuning, common::ProcessData&) {
    tuning.MoveSuppressionType = type;
  });
}

}  // namespace torve::console
