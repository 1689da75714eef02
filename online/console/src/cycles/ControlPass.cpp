#include "PassHelpers.h"
#include "torve/console/CycleTexts.h"
#include "torve/console/CycleTiming.h"
#include "torve/console/Cycles.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/CyclePass.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Results.h"

namespace torve::console {
namespace {

constexpr int ControlLooks = 3;

// Looks for a free record up to three times, 1 s apart, and takes it; false after the third wait.
bool TakeRecord(CycleHost& host) {
  for (int look = 1; look <= ControlLooks; ++look) {
    if (host.ActivityLog()[1].activity == NoActivity) {
      WriteActivity(host.ActivityLog(), ControlActivity, PresentDate());
      host.BusyWaitText().clear();
      return true;
    }
    WaitSeconds(1.0f);
    host.BusyWaitText() = PresentDate() + ControlWaitNote;
  }
  return false;
}

// The work of a pass that took the record, up to the debug list; false when the program is
// ending.
bool ServeQueue(online::OnlineState& state, CycleHost& host, Solver& solver) {
  host.SetDebugPoint("Timer2 - 2");
  host.SetDebugPoint("Timer2 - 3");
  online::FindOnlineController(state);
  if (state.Ended) return false;
  const bool displayed = state.Queue.Index() >= 1;

  host.SetDebugPoint("Timer2 - 6");
  if (displayed && host.GridEditPending() == -1) {
    online::WriteDisplayedTuning(state);
    online::WriteDisplayedProcessData(state);
    host.GridEditPending() = 0;
  }
  host.SetDebugPoint("Timer2 - 7");
  // The run whose moves the last pass left on their way is judged before a new one is made.
  online::SettleMovesOnTheirWay(state);
  RUN_TORVEON(state, host, solver);
  host.SetDebugPoint("Timer2 - 8");
  if (displayed) ReadResultsKeepingHeldNote(state);
  host.SetDebugPoint("Timer2 - 9");
  WriteActivity(host.ActivityLog(), NoActivity, PresentDate());
  host.SetDebugPoint("Timer2 - 10");
  host.SetServiceFactorItemEnabled(false);
  host.ShowHourglass(true);
  online::UpdateHistoryDatabase(state);
  host.ShowHourglass(false);
  host.SetServiceFactorItemEnabled(true);
  host.SetDebugPoint("Timer2 - 11");
  host.DebugList();
  return true;
}

}  // namespace

void ControlPass(online::OnlineState& state, CycleHost& host, Solver& solver) {
  host.Disarm(CycleTimer::Control);
  host.ControlCycleBusy() = -1;
  const auto start = PresentMonotonic();
  host.SetDebugPoint("Timer2 - 1");
  const online::CyclePass bookkeeping(state);
  enum class Outcome { GaveUp, Ending, Served } outcome = Outcome::Served;
  const bool completed = RunGuarded(state, host, ControlActivity, ControlFailedNote, [&] {
    if (!TakeRecord(host)) {
      outcome = Outcome::GaveUp;
      return;
    }
    if (!ServeQueue(state, host, solver)) outcome = Outcome::Ending;
  });
  if (outcome == Outcome::Ending) return;
  if (outcome == Outcome::GaveUp) {
    // The display cycle holds the record (a link program restart, or another wait inside it): the
    // runs due now are not made, and are told so in this pass. ControlCycleBusy stays -1, so the
    // display cycle skips its work until a control pass completes.
    RunGuarded(state, host, ControlActivity, ControlFailedNote, [&] {
      online::SettleMovesOnTheirWay(state);
      TellDueRunsNotMade(state, host);
      online::UpdateHistoryDatabase(state);
    });
    host.DebugList();
    host.Arm(CycleTimer::Control, host.SchedulerTick() * 1000);
    return;
  }
  if (!completed) {
    // A failure part-way leaves nothing held: the controls and the pointer as between passes.
    host.SetSchedulerControlsEnabled(true);
    host.ShowHourglass(false);
    host.SetServiceFactorItemEnabled(true);
  }
  const int interval =
      ControlInterval(host.SchedulerTick(), PassSeconds(start, PresentMonotonic()));
  host.ControlCycleBusy() = 0;
  host.Arm(CycleTimer::Control, interval);
  host.SetDebugPoint("Exit Timer2");
}

}  // namespace torve::console
