#include "torve/online/Results.h"

#include <algorithm>
#include <optional>

#include "ControllerFileHelpers.h"
#include "ItemStream.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/FileAccess.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/LabBiasValues.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/WholeNumber.h"

namespace torve::online {
namespace {

using common::MaxCV;
using common::MaxDV;
using common::MaxMV;

// A read error is retried every 0.5 s while this many seconds of waiting have not passed.
constexpr float RetryLimit = 15.0f;
constexpr float RetryStep = 0.5f;
constexpr std::size_t SolverLogLineWidth = 80;

int NumCV(const ControllerContext& c) {
  return std::clamp(c.Tags.NumCV, 0, MaxCV);
}
int NumMV(const ControllerContext& c) {
  return std::clamp(c.Tags.NumMV, 0, MaxMV);
}
int NumDV(const ControllerContext& c) {
  return std::clamp(c.Tags.NumDV, 0, MaxDV);
}

std::string Now() {
  return GeneralDate(forms::Env().Clock().Now());
}

bool IsOn(const std::string& linkSwitch) {
  return common::TrimRight(linkSwitch) == "ON";
}

// The service factor of the displayed controller's MVs and mode, which its run's outcome keeps.
float MvFactor(const OnlineState& state, const ControllerContext& context) {
  return ServiceFactorOf(context.Process, context.Tags.NumMV,
                         state.RunSettings.Mode(state.Queue.Index()));
}

// Sends the outputs while the link switch is ON or was ON at the last write. Returns why the
// values meant for the plant did not reach it: the link's answer, or a link switched off while the
// entry is in CONTROL (in PREDICT no move is meant for the plant). The service factor sent with
// them is the run's judgement: 0 for a failed cycle, which controls nothing; else the factor of
// its MVs and mode, which the plant gets only with moves that reach it.
std::optional<OutputFailure> SendOutputs(OnlineState& state, const ControllerContext& context,
                                         int abort) {
  const int entry = state.Queue.Index();
  JudgeServiceFactor(state, entry, {.failedCycleCode = abort}, context);
  if (!IsOn(state.LastLinkSwitch[entry]) && !IsOn(state.LinkControl.Switch(entry))) {
    if (state.Queue.PredictFlag(entry) == 1) return std::nullopt;
    return OutputFailure{LinkSwitchTarget, {}, MovesHeldBack::LinkOff};
  }
  std::optional<OutputFailure> failure;
  if (state.Hooks.Link != nullptr) failure = state.Hooks.Link->WriteOutputs(abort);
  state.LastLinkSwitch[entry] = state.LinkControl.Switch(entry);
  return failure;
}

enum class Step { Done, Retry, Leave };

// The solver log: a new file's line 4 sets or clears the alarm.
Step TakeSolverLog(OnlineState& state, ControllerContext& context,
                   const std::filesystem::path& path, const FileVersion& version, bool& alarm,
                   int& result) {
  const auto lines = OpenForInput(state, path);
  if (!lines) return Step::Leave;
  ItemStream items(*lines);
  const auto name = items.NextItem();
  const auto date = items.NextItem();
  const auto time = items.NextItem();
  const auto line4 = items.NextLine();
  if (!name || !date || !time || !line4) return Step::Retry;
  CheckControllerName(state, *name, context.Name, path);
  context.FileDate = common::FixedWidth(*date, 10);
  context.FileTime = common::FixedWidth(*time, 8);
  const std::string line = common::FixedWidth(*line4, SolverLogLineWidth);
  if (common::Columns(line, 3, 7) == "ERROR") {
    alarm = true;
    SayAlarm(state, Now() + line);
    result = SolverError;
  } else {
    ClearAlarm(state);
  }
  context.Gates.SolverLog = version;
  return Step::Done;
}

// Stores `value` at `step` of a trajectory; false when the step lies beyond the tables.
bool Put(PredictionTable& table, int variable, int step, float value) {
  if (step < 0 || step > MaxPredictionStep) return false;
  table(variable, step) = value;
  return true;
}

}  // namespace

void HoldMvValues(ControllerContext& context) {
  for (int i = 1; i <= NumMV(context); ++i) {
    const float setpoint = context.Process.Mv[i].MvSetpointInitial;
    context.Results.MvNewSetpoint[i] = setpoint;
    context.Results.MvLastMove[i] = 0.0f;
    context.Results.MvSteadyState[i] = setpoint;
  }
}

void HoldCvValues(ControllerContext& context) {
  for (int j = 1; j <= NumCV(context); ++j) {
    const float value = context.Process.Cv[j].CvProcessValue;
    context.Results.CvPredError[j] = 0.0f;
    context.Results.CvSteadyState[j] = value;
    context.Results.CvModelValue[j] = value;
  }
}

OutputRead ReadSimulationOutput(OnlineState& state, ControllerContext& context,
                                const std::filesystem::path& file,
                                const std::vector<std::string>& lines) {
  ItemStream items(lines);
  const auto name = items.NextItem();
  const auto date = items.NextItem();
  const auto time = items.NextItem();
  if (!name || !date || !time) return OutputRead::ReadError;
  CheckControllerName(state, *name, context.Name, file);
  context.FileDate = common::FixedWidth(*date, 10);
  context.FileTime = common::FixedWidth(*time, 8);
  SolverResults& r = context.Results;
  const auto failure = [&] {
    return items.RefusedNonFinite() ? OutputRead::NotFinite : OutputRead::ReadError;
  };
  for (int i = 1; i <= NumMV(context); ++i) {
    const auto a = items.NextFloat();
    const auto b = items.NextFloat();
    const auto c = items.NextFloat();
    if (items.RefusedNonFinite()) return OutputRead::NotFinite;
    if (a && b && c) {
      r.MvNewSetpoint[i] = *a;
      r.MvLastMove[i] = *b;
      r.MvSteadyState[i] = *c;
    }
    if (items.AtEnd()) {
      HoldMvValues(context);
      break;
    }
    if (!(a && b && c)) return failure();
  }
  for (int j = 1; j <= NumCV(context); ++j) {
    const auto a = items.NextFloat();
    const auto b = items.NextFloat();
    const auto c = items.NextFloat();
    if (a && b && c) {
      r.CvPredError[j] = *a;
      r.CvSteadyState[j] = *b;
      r.CvModelValue[j] = *c;
      continue;
    }
    if (!items.AtEnd() || items.RefusedNonFinite()) return failure();
    HoldCvValues(context);
    break;
  }
  return OutputRead::Read;
}

void ReadPredictions(OnlineState& state, ControllerContext& context,
                     const std::filesystem::path& file, const std::vector<std::string>& lines) {
  ItemStream items(lines);
  Predictions& p = context.Prediction;
  const auto name = items.NextItem();
  const auto date = items.NextItem();
  const auto time = items.NextItem();
  if (!name || !date || !time) return;
  CheckControllerName(state, *name, context.Name, file);
  context.FileDate = common::FixedWidth(*date, 10);
  context.FileTime = common::FixedWidth(*time, 8);
  const auto span = items.NextFloat();
  const auto horizon = items.NextFloat();
  if (!span || !horizon) return;
  // A horizon the trajectories cannot hold ends the reading, as a value that cannot be read does.
  const auto checked = textio::RoundedWithin(*horizon, 1, MaxSolutionHorizon);
  if (!checked) return;
  const int h = static_cast<int>(*checked);
  context.ModelHorizon = h;
  const int last = 2 * h + 1;
  const int numCV = NumCV(context), numMV = NumMV(context), numDV = NumDV(context);
  // Every value goes through `take`, which ends the reading at a value that cannot be read or
  // would lie past the tables.
  auto take = [&](PredictionTable& table, int variable, int step) {
    const auto value = items.NextFloat();
    return value && Put(table, variable, step, *value);
  };
  for (int k = 1; k <= h + 1; ++k) {
    for (int c = 1; c <= numCV; ++c) {
      if (!take(p.PredCvValue, c, k)) return;
    }
  }
  for (int m = 1; m <= numMV; ++m) {
    if (!take(p.PredMvValue, m, 1)) return;
  }
  int b = 0;
  while (!items.AtEnd()) {
    const std::string line = items.NextLine().value_or("");
    if (common::TrimRight(line) == "SIMULATION RESULTS:") {
      items.NextLine();
      break;
    }
    for (int skip = 1; skip < numMV; ++skip) items.NextLine();
    if (++b > MaxPredictionStep) return;
    for (int c = 1; c <= numCV; ++c) {
      if (!take(p.PredCvHighLimit, c, b) || !take(p.PredCvLowLimit, c, b)) return;
    }
    for (int m = 1; m <= numMV; ++m) {
      if (!take(p.PredMvHighLimit, m, b) || !take(p.PredMvLowLimit, m, b)) return;
    }
    for (int d = 1; d <= numDV; ++d) {
      if (!items.NextFloat()) return;
    }
  }
  for (int k = b; k <= std::min(last, MaxPredictionStep); ++k) {
    for (int c = 1; c <= numCV; ++c) {
      p.PredCvHighLimit(c, k) = p.PredCvHighLimit(c, b);
      p.PredCvLowLimit(c, k) = p.PredCvLowLimit(c, b);
    }
    for (int m = 1; m <= numMV; ++m) {
      p.PredMvHighLimit(m, k) = p.PredMvHighLimit(m, b);
      p.PredMvLowLimit(m, k) = p.PredMvLowLimit(m, b);
    }
  }
  for (int k = 2; k <= last; ++k) {
    for (int c = 1; c <= numCV; ++c) {
      if (!take(p.PredCvValue, c, k)) return;
    }
  }
  for (int k = 2; k <= last; ++k) {
    for (int m = 1; m <= numMV; ++m) {
      if (!take(p.PredMvValue, m, k)) return;
    }
  }
}

namespace {

// Results not taken from `file`, what was found there, and the cycle's code: a run that failed
// failed whatever file it left or did not leave.
RunOutcome KeptBack(int cycleCode, const std::filesystem::path& file, std::string found) {
  return {.failedCycleCode = cycleCode,
          .heldBack = MovesHeldBack::ResultsNotTaken,
          .where = file.string(),
          .found = std::move(found)};
}

// What became of the displayed controller's newest results in one reading: sent to the plant, or
// kept back, with the file (or the link that did not carry them), what was found there and why.
RunOutcome TakeResults(OnlineState& state, ControllerContext& context, int& result) {
  const int q = state.Queue.Index();
  float waited = 0.0f;
  // The library's status of the run, until the reading below finds the cycle's.
  const int libraryStatus = state.SolverStatus[q];
  // A folder that is gone holds no results; it is named rather than its first file.
  if (!fs::FolderExists(context.Folder)) {
    return KeptBack(libraryStatus, context.Folder, NoFolderCause);
  }
  for (;;) {
    result = ResultsRead;
    bool alarm = false;
    std::filesystem::path failed;

    const auto log = context.PathOf(".tv8");
    const FileVersionSlot logVersion = VersionOf(log);
    if (!logVersion) {
      ClearAlarm(state);
      result = NoSolverLog;
      return KeptBack(libraryStatus, log, NoFileCause);
    }
    if (logVersion != context.Gates.SolverLog) {
      const Step step = TakeSolverLog(state, context, log, *logVersion, alarm, result);
      if (step == Step::Leave) return KeptBack(libraryStatus, log, NotOpenedCause);
      if (step == Step::Retry) failed = log;
    }

    if (failed.empty()) {
      const auto solution = context.PathOf(".tv9");
      const FileVersionSlot solutionVersion = VersionOf(solution);
      if (!solutionVersion) {
        result = NoSolution;
        return KeptBack(libraryStatus, solution, NoFileCause);
      }
      if (solutionVersion != context.Gates.Solution) {
        const auto lines = OpenForInput(state, solution);
        if (!lines) return KeptBack(libraryStatus, solution, NotOpenedCause);
        if (lines->empty()) {
          Report(state, EmptySolutionText, ui::Icon::Stop);
          StopController(1);
          state.RunSettings.ShowOff(q);
          return KeptBack(libraryStatus, solution, EmptyFileCause);
        }
        ReadPredictions(state, context, solution, *lines);
        context.Gates.Solution = solutionVersion;
      }

      int abort = libraryStatus;
      // Says a failed script in the banner's alarm.
      const auto scriptFailed = [&](const char* text, int error) {
        alarm = true;
        SayAlarm(state, Now() + text + textio::FormatNumber(error, "##0"));
      };
      if (state.Scripts.Pre().Failed()) {
        abort = 30 + state.Scripts.Pre().Error();
        scriptFailed(PreScriptErrorText, state.Scripts.Pre().Error());
      }
      const auto output = context.PathOf(".tvo");
      if (abort <= 0) {
        const FileVersionSlot outputVersion = VersionOf(output);
        if (!outputVersion) {
          result = NoSimulationOutput;
          return KeptBack(abort, output, NoFileCause);
        }
        if (outputVersion == context.Gates.SimulationOutput) {
          return KeptBack(abort, output, NoNewResultsCause);
        }
        const auto lines = OpenForInput(state, output);
        if (!lines) return KeptBack(abort, output, NotOpenedCause);
        const OutputRead read = ReadSimulationOutput(state, context, output, *lines);
        if (read == OutputRead::NotFinite) {
          // Reading it again cannot help: a failed cycle, taken once.
          abort = NotFiniteResultsAbort;
          alarm = true;
          SayAlarm(state, Now() + NotFiniteResultsNote + output.string());
          context.Gates.SimulationOutput = outputVersion;
        } else if (read == OutputRead::ReadError) {
          failed = output;
        } else {
          if (!state.Scripts.Post().Text().empty() && state.Scripts.Post().Enabled() != 0 &&
              state.Hooks.RunPostScript) {
            state.Hooks.RunPostScript(state, context);
            if (state.Scripts.Post().Failed()) {
              abort = 40 + state.Scripts.Post().Error();
            }
          }
          if (state.Scripts.Pre().Enabled() != 0 || state.Scripts.Post().Enabled() != 0) {
            ClearCvResetFlags(context);
          }
          if (abort <= 0) {
            const std::optional<OutputFailure> failure = SendOutputs(state, context, abort);
            // Results taken are not taken again: a failed write keeps this run's moves back, and
            // the next run's results are sent afresh.
            context.Gates.SimulationOutput = outputVersion;
            RunOutcome sent{.failedCycleCode = abort, .mvFactor = MvFactor(state, context)};
            if (failure) {
              sent.heldBack = failure->reason;
              sent.where = failure->target;
              sent.found = failure->found;
            }
            return sent;
          }
          scriptFailed(PostScriptErrorText, state.Scripts.Post().Error());
        }
      }
      if (failed.empty()) {
        if (abort > 0 && alarm) {
          HoldMvValues(context);
          HoldCvValues(context);
          SendOutputs(state, context, abort);
        }
        return KeptBack(abort, output, {});
      }
    }

    waited += RetryStep;
    WaitSeconds(RetryStep);
    if (waited > RetryLimit) {
      NoteFileEof(state, failed);
      return KeptBack(libraryStatus, failed, NotReadCause);
    }
  }
}

// The reading's outcome becomes the run's (Runs.Last), whose judgement the record keeps. Results
// sent end the note of the controller's moves. Results kept back after a run are said in the
// banner, with the file (or the link) and the judged cause, until a later run's moves are sent.
void NoteDelivery(OnlineState& state, const ControllerContext& context, const RunOutcome& outcome) {
  const int q = state.Queue.Index();
  // Moves on their way leave the banner as it is until what became of them is known.
  if (outcome.heldBack == MovesHeldBack::MovesOnTheirWay) {
    state.Runs.NoteOutcome(q, outcome);
    return;
  }
  // A reading that takes no results while the run's moves are still on their way says nothing of
  // that run: their answer alone decides it, and the records the run holds stay with it.
  if (state.Runs.Last(q).heldBack == MovesHeldBack::MovesOnTheirWay &&
      outcome.heldBack == MovesHeldBack::ResultsNotTaken)
    return;
  const std::string subject = MovesSubject(context.Name);
  const RunVerdict verdict = Judge(outcome);
  const bool sent = verdict.reached;
  if (!sent && !state.Runs.MovesDue(q)) return;
  // A reading that finds nothing new after the run leaves the outcome, and the note, that say
  // why the run's moves did not reach the plant.
  if (!sent && outcome.found == NoNewResultsCause && HoldsBannerNote(state, subject)) return;
  state.Runs.NoteOutcome(q, outcome);
  if (sent) {
    state.Runs.NoteDelivered(q);
    EndBannerNote(state, subject);
    return;
  }
  HoldBannerNote(state, subject,
                 Now() + " " + MovesNotSentPrefix + outcome.where + " - " + verdict.cause);
}

}  // namespace

void SettleMovesOnTheirWay(OnlineState& state) {
  for (int i = 1; i <= MaxQueueEntries && !state.Ended; ++i) {
    const RunOutcome& run = state.Runs.Last(i);
    if (run.heldBack != MovesHeldBack::MovesOnTheirWay) continue;
    const bool answered = state.Hooks.Link == nullptr || state.Hooks.Link->AwaitMovesOnTheirWay();
    const std::optional<OutputFailure> failure = state.Hooks.Link != nullptr
                                                     ? state.Hooks.Link->SettleMovesOnTheirWay()
                                                     : OutputFailure{run.where, run.found};
    state.Runs.NoteMovesSettled(i, failure ? failure->reason : MovesHeldBack::None,
                                failure ? failure->target : std::string(),
                                failure ? failure->found : std::string());
    const bool displayed = i == state.Queue.Index();
    // Judged with the factor of the mode it ran in (mvFactor), whatever the mode is now.
    const RunVerdict verdict = Judge(run);
    const std::string subject = MovesSubject(state.Queue.Name(i));
    if (verdict.reached) {
      state.Runs.NoteDelivered(i);
      EndBannerNote(state, subject);
    } else {
      HoldBannerNote(state, subject,
                     Now() + " " + MovesNotSentPrefix + run.where + " - " + verdict.cause);
    }
    if (displayed) {
      state.Runs.NoteJudged(i, verdict);
      // The factor sent with the moves claimed control: once they are answered as not written,
      // the plant is told the run's own status and factor after them. Moves still unanswered
      // are followed by the outputs of the pass now beginning, with its own status and factor.
      if (!verdict.reached && answered && state.Hooks.Link != nullptr)
        (void)state.Hooks.Link->WriteOutputs(verdict.status);
    }
    WriteHeldRecords(state, i);
  }
}

void SettleAnsweredMovesOnTheirWay(OnlineState& state) {
  if (state.Hooks.Link != nullptr && !state.Hooks.Link->MovesOnTheirWayAnswered()) return;
  SettleMovesOnTheirWay(state);
}

void ReadResults(OnlineState& state, ControllerContext& context, int& result) {
  const int q = state.Queue.Index();
  if (state.Ended || q < 1 || q > MaxQueueEntries || context.Folder.empty()) return;
  SettleAnsweredMovesOnTheirWay(state);
  NoteDelivery(state, context, TakeResults(state, context, result));
  UpdateServiceFactor(state, context);
}

void ClearCvResetFlags(ControllerContext& context) {
  for (int i = 1; i <= NumCV(context); ++i) context.Tuning.Cv[i].CvResetFlag = 0;
}

void RepackSimulationArrays(OnlineState& state) {
  state.SolverMvResults.Repack();
  state.SolverCvResults.Repack();
}

void ResetPredictions(OnlineState& state, const ControllerContext& context) {
  if (const auto stateFile = fs::FindFile(context.PathOf(".tvs"))) {
    if (!fs::DeleteFile(*stateFile)) {
      WaitSeconds(2.0f);
      (void)fs::DeleteFile(*stateFile);
    }
  }
  state.LabBiases.ClearCvs(NumCV(context));
}

}  // namespace torve::online
