// The mode buttons, the controller list and the run-frequency box of the main window.

#include <optional>

#include "torve/common/Text.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/console/ControllerModes.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/forms/Services.h"
#include "torve/online/AlarmReports.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/OpenDialogs.h"
#include "torve/online/QueueChanges.h"
#include "torve/online/Report.h"
#include "torve/online/Results.h"
#include "torve/online/RunSettings.h"
#include "torve/online/TagModelFiles.h"
#include "torve/processlink/PlantLink.h"
#include "torve/scripting/ScriptSwitches.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console {
// Each handler re-reads the queue first; a current controller no longer queued (reported there,
// the exit offered and declined) ends the handler before any entry is touched.
int OnlineMainWindow::EntryForModeChange() {
  if (RefusedWhileLinkSwitches()) return 0;
  online::FindOnlineController(state);
  const int q = state.Queue.Index();
  if (state.Ended || q < 1) return 0;
  if (state.LinkInput.Status(q) == 1) {
    Ask(online::Dialog::Message, LinkActiveText, ui::Icon::Exclamation, ui::Buttons::OK);
    return 0;
  }
  return q;
}

bool OnlineMainWindow::RefusedWhileLinkSwitches() {
  if (!state.LinkControl.Switching()) return false;
  Ask(online::Dialog::Message, LinkSwitchingText, ui::Icon::Exclamation, ui::Buttons::OK);
  return true;
}

void OnlineMainWindow::cmdControl_Click() {
  const int q = EntryForModeChange();
  if (q == 0) return;
  if (ModeOf(state, q) == "ON") return;
  const forms::HourglassPointer hourglass;
  if (ModeOf(state, q) == "PREDICT") {
    const std::string question =
        TurnOnPrefix + common::FixedWidth(state.Queue.Name(0), ModeWidth) + TurnOnSuffix;
    if (Ask(online::Dialog::Busy, question, ui::Icon::None, ui::Buttons::YesNo) !=
        ui::Answer::Yes) {
      return;
    }
    TurnOn(state, q);
  }
  if (ModeOf(state, q) == "OFF") {
    Ask(online::Dialog::Message, PredictNoticeText, ui::Icon::Information, ui::Buttons::OK);
    RequestPredictStart(state, q);
  }
  ShowMode();
}

void OnlineMainWindow::cmdPredict_Click() {
  const int q = EntryForModeChange();
  if (q == 0) return;
  if (ModeOf(state, q) == "PREDICT") return;
  const forms::HourglassPointer hourglass;
  if (state.Queue.Countdown(q) < 1) {
    RequestPredictStart(state, q);
  } else {
    PredictFromRunning(state, q);
  }
  ShowMode();
}

void OnlineMainWindow::cmdStop_Click() {
  if (RefusedWhileLinkSwitches()) return;
  Exit(online::ExitCause::Operator);
}

void OnlineMainWindow::StopFromSystem() {
  Exit(online::ExitCause::System);
}

void OnlineMainWindow::Exit(online::ExitCause cause) {
  const bool operatorExit = cause == online::ExitCause::Operator;
  forms::HourglassPointer hourglass;
  {
    // A stop from the system asks nothing: what the queue's check would ask goes to the banner.
    std::optional<online::AlarmReports> unasked;
    if (!operatorExit) unasked.emplace(state);
    online::FindOnlineController(state);
  }
  const int q = state.Queue.Index();
  if (state.Ended || (q < 1 && operatorExit)) return;
  state.Dialogs.NoteOpened(online::Dialog::Busy);
  const bool linkLibrary = LinkProgramKey() == LinkLibraryName;
  if (operatorExit && !linkLibrary && state.LinkInput.Status(q) == 1 &&
      ui::MsgBox(forms::Env().Dialogs(), StopWarningText, ui::Buttons::OKCancel,
                 ui::Icon::Exclamation, online::OnlineTitle) == ui::Answer::Cancel) {
    state.Dialogs.NoteClosed(online::Dialog::Busy);
    return;
  }
  linkDisplayTimer.SetEnabled(false);
  controlTimer.SetEnabled(false);
  Wait(0.25f);
  // A run whose moves are still on their way is judged and recorded now, in its own mode, while
  // the link and the history it needs are there.
  online::SettleMovesOnTheirWay(state);
  if (linkLibrary) {
    hooks.Link->StopCommunications();
    Wait(1.0f);
  }
  if (q >= 1 && ModeOf(state, q) != "OFF") {
    RequestStop(state, q);
    online::StopController(0);
  }
  state.Dialogs.NoteOpened(online::Dialog::Busy);
  online::ExitToOffline(state, cause);
  if (state.Ended) return;
  if (state.ExitConfirmed == -1) {
    Unload();
    online::EndProgram(state);
    return;
  }
  state.Dialogs.NoteClosed(online::Dialog::Busy);
  // The exit was declined: the controllers are served again, and a link library whose
  // communication was stopped shows as off, so that nothing reads its frozen values.
  if (linkLibrary) {
    if (state.Hooks.LinkControl != nullptr) state.Hooks.LinkControl->SwitchOff(q);
    processlink::ForgetInputTaken(state.LinkInput, q);
  }
  linkDisplayTimer.SetEnabled(true);
  controlTimer.SetEnabled(true);
}

void OnlineMainWindow::controllerList_Click() {
  const std::string chosen = common::TrimRight(controllerList.Text().substr(0, ModeWidth));
  if (chosen == common::TrimRight(state.Queue.Name(0))) return;
  if (RefusedWhileLinkSwitches()) return;
  linkDisplayTimer.SetEnabled(false);
  controllerList.SetEnabled(false);
  Wait(0.5f);
  const auto resume = [this] {
    controllerList.SetEnabled(true);
    linkDisplayTimer.SetEnabled(true);
  };
  online::EndControllerNotes(state, state.Queue.Name(0));
  online::ChooseCurrentController(state, chosen);
  online::DisplayController(state, chosen);
  // The scripts loaded so far belong to the controller left: their failures do not count here.
  scripting::ForgetScriptRuns(state);
  online::ReadDisplayedTags(state);
  if (state.Ended) return;
  WriteQueue();
  online::FindOnlineController(state);
  if (state.Ended) return;
  const int q = state.Queue.Index();
  if (q < 1) {
    resume();
    return;
  }
  // The chosen controller runs at its own period, and its horizon and link are its own.
  online::PlaceDisplayedInQueue(state, q);
  online::TakeUpController(state, q);
  runFrequencyBox.SetText(textio::FormatNumber(state.RunSettings.RunFrequency(), "##0"));
  online::ReadDisplayedModelInRunSteps(state);
  if (state.Ended) return;
  online::ReadDisplayedTuning(state);
  Wait(0.5f);
  if (hooks.Link != nullptr) hooks.Link->ReadInterfaceFile();
  Cntlinfo();
  if (state.Ended) return;
  // The chosen controller's own scripts, so that no script runs on another controller's values.
  LoadScripts();
  resume();
}

void OnlineMainWindow::runFrequencyBox_LostFocus() {
  const int q = state.Queue.Index();
  if (q < 1) return;
  const std::optional<int> value =
      ParseRunFrequency(runFrequencyBox.Text(), state.LinkControl.Period(q));
  const auto showPresent = [this] {
    runFrequencyBox.SetText(textio::FormatNumber(state.RunSettings.RunFrequency(), "#00"));
  };
  if (!value) {
    Ask(online::Dialog::Busy,
        FrequencyRangePrefix + textio::FormatNumber(state.LinkControl.Period(q), "##0") +
            FrequencyRangeSuffix,
        ui::Icon::Exclamation, ui::Buttons::OK);
    showPresent();
    return;
  }
  if (*value == state.RunSettings.RunFrequency()) return;
  state.Dialogs.NoteOpened(online::Dialog::Busy);
  if (ui::MsgBox(forms::Env().Dialogs(), FrequencyQuestionText, ui::Buttons::YesNo,
                 ui::Icon::Question, online::OnlineTitle) != ui::Answer::Yes) {
    state.Dialogs.NoteClosed(online::Dialog::Busy);
    showPresent();
    return;
  }
  online::ResetPredictions(state, state.Displayed());
  online::ChooseRunFrequency(state, *value);
  showPresent();
  if (!online::ReadOnlineQueue(state)) return;
  online::ChooseRunPeriod(state, q, state.RunSettings.RunFrequency());
  WriteQueue();
  online::ReadDisplayedModelInRunSteps(state);
  if (state.Ended) return;
  forms::SetHourglass(false);
  state.Dialogs.NoteClosed(online::Dialog::Busy);
}

}  // namespace torve::console
