#include <chrono>
#include <optional>
#include <utility>

#include "PassHelpers.h"
#include "torve/common/Text.h"
#include "torve/console/ControllerModes.h"
#include "torve/console/CycleTexts.h"
#include "torve/console/CycleTiming.h"
#include "torve/console/Cycles.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/CyclePass.h"
#include "torve/online/LabBias.h"
#include "torve/online/Results.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console {
namespace {

// Takes the record when it is free. After 1.5 x the interval of waiting a left-over "RUN TIMER"
// is reset to "NONE" (no shift, its time kept) and taken; any other holder is worked around: the
// pass goes on without the record and frees it at its end.
void TakeRecord(CycleHost& host) {
  int waits = 0;
  for (;;) {
    ActivityLogTable& log = host.ActivityLog();
    if (log[1].activity == NoActivity) {
      WriteActivity(log, DisplayActivity, PresentDate());
      host.BusyWaitText().clear();
      return;
    }
    WaitSeconds(1.0f);
    host.BusyWaitText() = PresentDate() + DisplayWaitNote;
    ++waits;
    if (DisplayMayWaitAgain(waits, host.Interval(CycleTimer::Display))) continue;
    if (log[1].activity != ControlActivity) return;
    host.BusyWaitText() = PresentDate() + ResetBusyNote;
    host.DebugList();
    WaitSeconds(1.0f);
    host.ActivityLog()[1].activity = NoActivity;
  }
}

// The CVs' process values from the link, through the lab-sample bias update while the lab
// option is on, as read while the link is on, else as the process-data file gave them.
void TakePlantValues(online::OnlineState& state, CycleHost& host, int q) {
  const online::ProcessLink* link = state.Hooks.Link;
  if (link != nullptr && link->LabModelOption()) {
    host.SetDebugPoint("Timer1 - 8");
    host.UpdateLabBias();
    return;
  }
  if (state.LinkControl.IsOn(q)) online::TakeCvPlantValuesWithoutLabUpdate(state);
}

// Steps on the displayed controller, which is entry q: its files in, the plant, the script step,
// its files out for the next library call.
void ServeDisplayed(online::OnlineState& state, CycleHost& host, int q) {
  host.SetDebugPoint("Timer1 - 2");
  if (host.GridEditPending() == -1) {
    online::WriteDisplayedTuning(state);
    online::WriteDisplayedProcessData(state);
    host.GridEditPending() = 0;
  }
  host.SetDebugPoint("Timer1 - 3");
  online::ReadDisplayedTuning(state);
  host.SetDebugPoint("Timer1 - 4");
  online::ReadDisplayedProcessData(state);
  host.SetDebugPoint("Timer1 - 5");
  ReadResultsKeepingHeldNote(state);
  host.SetDebugPoint("Timer1 - 6");
  const std::string program = host.LinkProgramKey();
  if (program != "TORVELNK" && program != "TORVEOPC" && program != "RTPOPC") host.Check_Link();
  host.SetDebugPoint("Timer1 - 7");
  if (state.Hooks.Link != nullptr) state.Hooks.Link->Read_DDEFile();
  TakePlantValues(state, host, q);
  host.PreScriptStep();
  online::WriteDisplayedProcessData(state);
  online::WriteDisplayedTuning(state);
}

// A look again at a plant input not yet taken reads the input only; values it takes go into the
// displayed controller's process data for its next run, as the pass's own would.
void LookAgain(online::OnlineState& state, CycleHost& host) {
  if (host.ControlCycleBusy() == -1 || state.Hooks.Link == nullptr) return;
  const online::CyclePass bookkeeping(state);
  RunGuarded(state, host, DisplayActivity, DisplayFailedNote, [&] {
    TakeRecord(host);
    state.Hooks.Link->Read_DDEFile();
    const int q = state.Queue.Index();
    if (q >= 1 && state.LinkInput.Status(q) == 1) {
      TakePlantValues(state, host, q);
      online::WriteDisplayedProcessData(state);
    }
    WriteActivity(host.ActivityLog(), NoActivity, PresentDate());
  });
}

}  // namespace

void LinkAndDisplayPass(online::OnlineState& state, CycleHost& host) {
  host.Disarm(CycleTimer::Display);
  const auto start = PresentMonotonic();
  host.SetDebugPoint("Timer1 - 1");
  const bool lookAgain = std::exchange(state.LookAgainArmed, false);
  if (lookAgain) {
    LookAgain(state, host);
  } else if (host.ControlCycleBusy() != -1) {
    const online::CyclePass bookkeeping(state);
    RunGuarded(state, host, DisplayActivity, DisplayFailedNote, [&] {
      TakeRecord(host);
      if (state.Queue.Index() >= 1) {
        ServeDisplayed(state, host, state.Queue.Index());
      } else if (state.Hooks.Link != nullptr) {
        // No displayed entry: the link still serves the queue's switches.
        state.Hooks.Link->Read_DDEFile();
      }
      host.SetDebugPoint("Timer1 - 9");
      WriteActivity(host.ActivityLog(), NoActivity, PresentDate());
    });
    // Also after a failure, so that the banner shows it. Behind a dialog or another window of
    // the program the status labels are kept up to date; the grids wait until it closes.
    RunGuarded(state, host, DisplayActivity, DisplayFailedNote, [&] {
      if (state.Queue.Index() < 1) return;
      if (state.Dialogs.AnyOpen()) {
        if (!host.Minimised()) host.RefreshStatus();
        return;
      }
      host.ShowHourglass(true);
      if (!host.Minimised()) {
        host.SetDebugPoint("Timer1 - 10");
        host.Refresh();
      }
      host.ShowHourglass(false);
    });
    host.ShowHourglass(false);
  }
  host.SetDebugPoint("Timer1 - 11");
  UpdateControllerModes(state);
  host.SetDebugPoint("Timer1 - 12");
  host.DebugList();

  const int q = state.Queue.Index();
  const int period = q >= 1 && q <= online::MaxQueueEntries ? state.LinkControl.Period(q) : 0;
  std::optional<int> recheckInMs;
  if (state.Hooks.Link != nullptr) {
    if (const auto in = state.Hooks.Link->InputRecheckIn())
      recheckInMs = static_cast<int>(in->count());
  }
  // The next regular pass comes a link period after this one began (less this pass, at least
  // the minimum pause), or when the regular pass whose look began the looks again set it.
  const auto end = PresentMonotonic();
  if (!lookAgain || !state.NextRegularLinkPass)
    state.NextRegularLinkPass =
        end + std::chrono::milliseconds(DisplayInterval(period, PassSeconds(start, end)));
  const auto untilRegular =
      std::chrono::ceil<std::chrono::milliseconds>(*state.NextRegularLinkPass - end);
  const DisplayArming next = NextDisplayArming(static_cast<int>(untilRegular.count()), recheckInMs);
  state.LookAgainArmed = next.lookAgain;
  host.Arm(CycleTimer::Display, next.intervalMs);
  host.SetDebugPoint("Exit Timer1");
}

void LinkStartProgress(online::OnlineState& state, CycleHost& host) {
  host.DisarmBoth();
  if (host.LinkProgramKey() == "TORVELNK") {
    if (const auto percent = host.LinkLibraryPercent()) host.LinkPercent() = *percent;
  }
  host.SetLinkLabel(LinkPercentPrefix + textio::FormatNumber(host.LinkPercent(), "##0") + "%");
  if (state.StartUp().WarmBootFlag == 1) host.ShowWarmBootProgress(host.LinkPercent());
}

}  // namespace torve::console
