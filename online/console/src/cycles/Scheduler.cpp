#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

#include "PassHelpers.h"
#include "torve/common/ControllerRunFinding.h"
#include "torve/common/Text.h"
#include "torve/console/CycleTexts.h"
#include "torve/console/CycleTiming.h"
#include "torve/console/Cycles.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/CyclePass.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/QueueChanges.h"
#include "torve/online/Report.h"
#include "torve/online/Results.h"
#include "torve/online/RunEvents.h"
#include "torve/online/RunOutcome.h"
#include "torve/online/ServiceNotes.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console {
namespace {

constexpr int NoRunPending = 1000;
// The computation library's mode of a call from the online program.
constexpr std::int32_t OnlineMode = 1;
// A countdown is a 16-bit number of seconds; a longer fall ends it all the same.
constexpr double MaxCountdownFall = 32767.0;
constexpr const char* FileNotTakenInfix = " Not Run - Its File Not Taken: ";
constexpr const char* NotRunInfix = " Not Run - ";

// Deletes the entry's state file when it is empty; a file that cannot be deleted is left.
void DeleteEmptyStateFile(const online::ControllerContext& own) {
  const auto stateFile = fs::FindFile(own.PathOf(".tvs"));
  if (!stateFile) return;
  std::error_code error;
  if (std::filesystem::file_size(*stateFile, error) == 0 && !error) {
    (void)fs::DeleteFile(*stateFile);
  }
}

bool HasProcessData(const online::ControllerContext& own) {
  return !own.Folder.empty() && fs::FileExists(own.PathOf(".tv4"));
}

// Reports why entry `name` was not run (in the banner, as every report of a pass) and holds the
// reason for the debug list and the banner until the entry runs or is stopped.
void ReportNotRun(online::OnlineState& state, const std::string& name, const std::string& text,
                  ui::Icon icon) {
  online::Report(state, text, icon);
  online::ListServiceNote(state, online::SchedulerSubject(name), state.Diagnostics.AlarmMessage());
}

void ReportMissingProcessData(online::OnlineState& state, const std::string& name) {
  ReportNotRun(state, name, InputMissingPrefix + name + InputMissingSuffix, ui::Icon::Exclamation);
}

// The note of a controller file of `name` that the program did not take (refused, or naming
// another controller), while one is held.
const std::string* FileNotTakenNote(const online::OnlineState& state, const std::string& name) {
  for (const char* extension : {".tv1", ".tv2", ".tv3", ".tv4"}) {
    const auto held = state.ServiceNotes.find(online::ForeignFileSubject(name, extension));
    if (held != state.ServiceNotes.end()) return &held->second;
  }
  return nullptr;
}

// Whether entry `name` can be run on its files; when it cannot, says why: the library is not
// called on a file the program was told is not taken, whose tuning changes never reach it, nor on
// files it would refuse to run on.
bool RunnableOrSaid(online::OnlineState& state, int i, const std::string& name,
                    const online::ControllerContext& own) {
  if (!HasProcessData(own)) {
    ReportMissingProcessData(state, name);
    return false;
  }
  if (const std::string* note = FileNotTakenNote(state, name)) {
    ReportNotRun(state, name, name + FileNotTakenInfix + *note, ui::Icon::Exclamation);
    return false;
  }
  // Files taken that the library would not run on: said as every program says them.
  if (const auto finding =
          common::ControllerRunFinding(own.Folder, name, OnlineMode, state.Queue.Period(i))) {
    ReportNotRun(state, name, name + NotRunInfix + finding->Text(), ui::Icon::Exclamation);
    return false;
  }
  return true;
}

// One call of the library for entry i in its own folder, with its own name and period.
void RunEntry(online::OnlineState& state, CycleHost& host, Solver& solver, int i,
              const online::ControllerContext& own, const char* startMode) {
  const ui::WallTime now = forms::Env().Clock().Now();
  state.QueueLastRun[i] = textio::FormatTime(textio::LocalFields(now));
  state.Running.Begin(state.Queue.Name(i));
  host.SetStatus(ExecPrefix + state.Running.Name());

  const common::ComputationCall call{
      .name = own.Name,
      .command = state.Queue.PredictFlag(i) == 1 ? "PREDICT " : "CONTROL ",
      .startMode = startMode,
      .platform = "AX",
      .mode = OnlineMode,
      .callerTime = static_cast<std::int32_t>(std::lround(SecondsSinceMidnight(now))),
      .interval = state.Queue.Period(i),
  };
  std::int32_t status = 0;
  online::ClearServiceNote(state, online::SchedulerSubject(own.Name));
  state.RunCalledAt[i] = forms::Env().Clock().Monotonic();
  const common::CallOutcome outcome =
      own.Folder.empty() ? common::CallOutcome::FolderMissing
                         : solver.Call(own.Folder, call, state.SolverMvResults.Data(),
                                       state.SolverCvResults.Data(), status);
  switch (outcome) {
    case common::CallOutcome::Ran:
      state.SolverStatus[i] = static_cast<std::int16_t>(status);
      if (state.SolverStatus[i] == 0) online::RepackSimulationArrays(state);
      break;
    case common::CallOutcome::LibraryMissing:
      // The later entries' start and stop requests are still served and the queue written.
      state.SolverStatus[i] = FailedCallStatus;
      ReportNotRun(state, own.Name, SolverMissingPrefix + solver.LibraryFile().string(),
                   ui::Icon::Stop);
      break;
    case common::CallOutcome::FolderMissing:
      state.SolverStatus[i] = FailedCallStatus;
      ReportNotRun(
          state, own.Name,
          SolverCallErrorPrefix + std::to_string(PathNotFoundError) + ": " + PathNotFoundText,
          ui::Icon::Exclamation);
      break;
  }
  host.PlayRunSound();
}

// The time between an entry's runs while the passes come at the tick: its period rounded up to
// whole ticks.
int RunSpacing(int period, int tick) {
  const int ticks = std::max(1, (std::max(period, 1) + tick - 1) / tick);
  return ticks * tick;
}

// Whether entry i's run, coming due in the pass that started at `pass`, comes in place of one that
// did not happen: a whole run spacing or more after its due time, a spacing after the pass in which
// its last run came due, on the monotonic clock. However long the runs take, a period without a
// run is found; a pass that ran nothing (one that gave up waiting for the activity record)
// changes nothing.
bool MissedARun(const online::OnlineState& state, int i, int spacing,
                std::chrono::steady_clock::time_point pass) {
  const auto& last = state.LastRunDue[i];
  return last && pass - *last >= std::chrono::seconds(2 * spacing);
}

// The displayed entry, running, stopped because its plant values were not taken makes no run in
// this pass: the link judges the moves it would have sent (held back, with the cause) and tells the
// plant so, and the pass owes the history the record of that judgement.
void TellRunHeldBack(online::OnlineState& state, int i) {
  online::RunOutcome held{.heldBack = online::MovesHeldBack::PlantValuesNotTaken};
  if (state.Hooks.Link != nullptr) {
    if (const std::optional<online::OutputFailure> failure = state.Hooks.Link->WriteOutputs(0)) {
      held.heldBack = failure->reason;
      held.where = failure->target;
      held.found = failure->found;
    }
  }
  online::NoteRunHeldBack(state, i, held);
  online::OweHistoryRecords(state, i, 1);
}

// The plant of the displayed entry is told that its due run was not made: the judgement of that
// period (the one decision of the service factor), the no-run status with a service factor of 0.
void TellNoRun(online::OnlineState& state, const online::ControllerContext& own) {
  if (own.Entry != state.Queue.Index() || state.Hooks.Link == nullptr) return;
  const std::optional<online::RunVerdict> verdict = online::UpdateServiceFactor(state, own);
  // Nothing meant for the plant goes with it: a write that fails is said by the writer, and the
  // period's record says no run whatever became of the write.
  if (verdict) (void)state.Hooks.Link->WriteOutputs(verdict->status);
}

// A due run of the entry of `own` that cannot be made (no process data, or a controller file not
// taken): its records say so, not what an earlier run left, and so does the plant.
void TellRunNotMade(online::OnlineState& state, const online::ControllerContext& own) {
  online::NoteRunNotMade(state, own.Entry);
  TellNoRun(state, own);
}

// The countdown of entry i, running with no request pending, falls by `countdownFall`; when it
// ends, its run is due: the countdown starts again, its moves are marked due and the history is
// owed its records (two after a period without a run), also when the run cannot be made: they
// show the time as not controlled. True when the run is due.
bool RunComesDue(online::OnlineState& state, CycleHost& host, int i, int countdownFall,
                 std::chrono::steady_clock::time_point pass) {
  if (!online::CountDownToRun(state, i, countdownFall)) return false;
  const bool missed =
      MissedARun(state, i, RunSpacing(state.Queue.Period(i), host.SchedulerTick()), pass);
  online::NoteRunCalled(state, i);
  online::OweHistoryRecords(state, i, missed ? 2 : 1);
  return true;
}

void ServeEntry(online::OnlineState& state, CycleHost& host, Solver& solver, int i,
                int countdownFall, std::chrono::steady_clock::time_point pass) {
  const std::string name = common::TrimRight(state.Queue.Name(i));
  const online::ControllerContext own = online::MakeContext(state.StartUp().OnlineDir, name, i);
  if (!own.Folder.empty()) DeleteEmptyStateFile(own);

  if (online::TakeStopForInputNotTaken(state, i) && state.Queue.StartFlag(i) == -1 &&
      i == state.Queue.Index())
    TellRunHeldBack(state, i);
  if (state.Queue.StartFlag(i) == -1) {
    online::ClearServiceNote(state, online::SchedulerSubject(name));
    online::EndControllerNotes(state, name);
    online::NoteEntryStopped(state, i);
    state.LastRunDue[i].reset();
    online::StopController(1);
    online::ServeStopRequest(state, i);
  }
  if (RunComesDue(state, host, i, countdownFall, pass)) {
    if (RunnableOrSaid(state, i, name, own)) {
      RunEntry(state, host, solver, i, own, "CONTINUE");
    } else {
      TellRunNotMade(state, own);
    }
    state.LastRunDue[i] = pass;
  }
  if (state.Queue.StartFlag(i) == 1) {
    online::TakeStartRequest(state, i);
    if (!HasProcessData(own)) {
      ReportMissingProcessData(state, name);
      online::StopCountdown(state, i);
    } else if (!RunnableOrSaid(state, i, name, own)) {
      // Held back: tried again a period later, once the file may be one that is taken.
      online::NoteRunCalled(state, i);
      online::OweHistoryRecords(state, i, 1);
      TellRunNotMade(state, own);
      online::RestartCountdown(state, i);
      state.LastRunDue[i] = pass;
    } else {
      online::NoteRunCalled(state, i);
      RunEntry(state, host, solver, i, own, "START   ");
      online::OweHistoryRecords(state, i, 1);
      online::RestartCountdown(state, i);
      state.LastRunDue[i] = pass;
    }
  }
}

// The seconds every running countdown falls in the pass beginning at `now` after the pass that
// began at `last`: the time between them on the monotonic clock, rounded to whole seconds, and
// never less than one tick. Passes that follow each other at the tick fall by the tick, so the
// period rounds up to whole ticks; a pass held up by slow calls counts the whole time that has
// passed, so the period holds.
int CountdownFall(const std::optional<std::chrono::steady_clock::time_point>& last,
                  std::chrono::steady_clock::time_point now, int tick) {
  if (!last) return tick;
  const double seconds = std::chrono::duration<double>(now - *last).count();
  return static_cast<int>(std::clamp<double>(std::round(seconds), tick, MaxCountdownFall));
}

// A scheduler pass: when it began on the monotonic clock, and how far every running countdown
// falls in it.
struct SchedulerPass {
  std::chrono::steady_clock::time_point at;
  int countdownFall = 0;
};

// Begins a scheduler pass now: it becomes the last pass, and no history record is owed yet.
SchedulerPass BeginPass(online::OnlineState& state, const CycleHost& host) {
  const auto now = forms::Env().Clock().Monotonic();
  const SchedulerPass pass{now, CountdownFall(state.LastSchedulerPass, now, host.SchedulerTick())};
  state.LastSchedulerPass = now;
  online::ForgetHistoryRecordsDue(state);
  return pass;
}

}  // namespace

std::string NextRunLabel(const online::OnlineState& state) {
  int next = NoRunPending;
  for (int i = 1; i <= state.Queue.Count(); ++i) {
    if (state.Queue.Countdown(i) > 0 && state.Queue.Countdown(i) < next) {
      next = state.Queue.Countdown(i);
    }
  }
  if (next == NoRunPending) return std::string(ExecPrefix) + WaitText;
  return NextPrefix + textio::FormatNumber(next, "#00") + NextSuffix;
}

void TellDueRunsNotMade(online::OnlineState& state, CycleHost& host) {
  const SchedulerPass pass = BeginPass(state, host);
  for (int i = 1; i <= state.Queue.Count(); ++i) {
    if (!RunComesDue(state, host, i, pass.countdownFall, pass.at)) continue;
    TellRunNotMade(state, online::MakeContext(state.StartUp().OnlineDir,
                                              common::TrimRight(state.Queue.Name(i)), i));
    state.LastRunDue[i] = pass.at;
  }
  online::WriteOnlineQueue(state);
  host.SetStatus(NextRunLabel(state));
}

void RUN_TORVEON(online::OnlineState& state, CycleHost& host, Solver& solver) {
  const online::CyclePass bookkeeping(state);
  host.SetSchedulerControlsEnabled(false);
  const SchedulerPass pass = BeginPass(state, host);
  for (int i = 1; i <= state.Queue.Count(); ++i) {
    ServeEntry(state, host, solver, i, pass.countdownFall, pass.at);
  }
  online::WriteOnlineQueue(state);
  state.Running.EndPass();
  host.SetStatus(NextRunLabel(state));
  host.SetSchedulerControlsEnabled(true);
}

}  // namespace torve::console
