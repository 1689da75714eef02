/*
 * Gives the rest of the program named operations on the one controller context held in
 * state.Display. Each operation reaches it through Shown and either passes it to a file reader or
 * writer or changes a few of its fields. DisplayController loads a fresh context, after which the
 * separate read calls fill in tags, model, tuning, process data and results. Operator edits and
 * plant values change only the tables in memory; the write calls put them in the files.
 */
#include "torve/online/DisplayedController.h"

#include <variant>

#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/OnlineState.h"
#include "torve/online/Results.h"
#include "torve/online/TagModelFiles.h"

namespace torve::online {

// The single doorway to the context inside state.Display; code outside this file goes through the
// functions below instead of holding the reference.
struct DisplayedControllerOwner {
  static ControllerContext& Of(OnlineState& state) { return state.Display.context_; }
};

namespace {

ControllerContext& Shown(OnlineState& state) {
  return DisplayedControllerOwner::Of(state);
}

// Joins several lambdas into one object whose call operator is chosen by argument type, as
// std::visit needs in EditDisplayed.
template <class... Kinds>
struct Overloaded : Kinds... {
  using Kinds::operator()...;
};
// Spelled out for the compilers that do not deduce an aggregate's template arguments yet (clang).
template <class... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

// The word of variable `index` of `block` in the tuning or the process table: its field `cv`, `mv`
// or `dv`.
template <class Table, class CvRow, class MvRow, class DvRow>
std::string& WordOf(Table& table, VariableBlock block, int index, std::string CvRow::*cv,
                    std::string MvRow::*mv, std::string DvRow::*dv) {
  // Dv leaves the switch and is served by the last return, so the function returns a reference on
  // every path. The index goes straight to the row, so it must be one the table has.
  switch (block) {
    case VariableBlock::Cv:
      return table.Cv[index].*cv;
    case VariableBlock::Mv:
      return table.Mv[index].*mv;
    case VariableBlock::Dv:
      break;
  }
  return table.Dv[index].*dv;
}

}  // namespace

void DisplayController(OnlineState& state, std::string_view name) {
  // The context starts with entry -1, which is no queue position; PlaceDisplayedInQueue gives it a
  // real one.
  state.Display.Load(MakeContext(state.StartUp().OnlineDir, name, -1));
}

void PlaceDisplayedInQueue(OnlineState& state, int entry) {
  ControllerContext& shown = Shown(state);
  shown.Entry = entry;
  // Both gates are emptied along with the change of entry, so neither carries over what it held
  // under the former entry.
  shown.Gates.Tuning.reset();
  shown.Gates.Process.reset();
}

void MarkNoPrediction(OnlineState& state, float mark) {
  // CV rows count from 1, and every row up to MaxCV gets the mark in column 1, not just the rows
  // the controller uses.
  for (int cv = 1; cv <= common::MaxCV; ++cv) Shown(state).Prediction.PredCvValue(cv, 1) = mark;
}

void ReadDisplayedTags(OnlineState& state) {
  ReadTagFile(state, Shown(state));
}

void ReadDisplayedModel(OnlineState& state) {
  ReadModelFile(state, Shown(state));
}

void ReadDisplayedModelInRunSteps(OnlineState& state) {
  ReadDisplayedModel(state);
  // Once the program has ended, the horizon is left as it was and not worked out from the model
  // just read.
  if (state.Ended) return;
  ControllerContext& shown = Shown(state);
  shown.ModelHorizon = ModelHorizonInRunSteps(shown.Model, state.RunSettings.RunFrequency());
}

void ReadDisplayedTuning(OnlineState& state) {
  ReadTuningFile(state, Shown(state));
}

void ReadDisplayedProcessData(OnlineState& state) {
  ReadProcessDataFile(state, Shown(state));
}

void ReadDisplayedResults(OnlineState& state, int& result) {
  ReadResults(state, Shown(state), result);
}

void WriteDisplayedTuning(OnlineState& state) {
  WriteTuningFile(state, Shown(state));
}

void WriteDisplayedProcessData(OnlineState& state) {
  WriteProcessDataFile(state, Shown(state));
}

void StampDisplayedFile(OnlineState& state, const std::optional<std::string>& date,
                        const std::optional<std::string>& time) {
  // An absent value leaves that stamp alone, so date and time can be set separately.
  if (date) Shown(state).FileDate = *date;
  if (time) Shown(state).FileTime = *time;
}

void TakeCvPlantValue(OnlineState& state, int j, float value) {
  Shown(state).Process.Cv[j].CvProcessValue = value;
}

void TakePlantValues(OnlineState& state, const PlantValues& values) {
  ApplyPlantValues(values, Shown(state).Tuning, Shown(state).Process);
}

void EditDisplayed(OnlineState& state, const OperatorEdit& edit) {
  common::TuningData& tuning = Shown(state).Tuning;
  common::ProcessData& process = Shown(state).Process;
  // The edit's type picks the lambda. A kind of edit added to OperatorEdit without a lambda that
  // accepts it does not compile, so none can be dropped unnoticed.
  std::visit(
      Overloaded{
          [&](const TuningValueEdit& e) { TuningValueOf(tuning, e.field, e.index) = e.value; },
          [&](const StatusEdit& e) {
            WordOf(process, e.block, e.index, &common::CvProcess::CvStatus,
                   &common::MvProcess::MvStatus, &common::DvProcess::DvStatus) = e.word;
          },
          [&](const CriticalEdit& e) {
            WordOf(tuning, e.block, e.index, &common::CvTuning::CvCritical,
                   &common::MvTuning::MvCritical, &common::DvTuning::DvCritical) = e.word;
          },
          [&](const MvActionEdit& e) { tuning.Mv[e.mv].MvAction = e.action; },
          [&](const MvRestPointEdit& e) { tuning.Mv[e.mv].MvRestPoint = e.word; },
          [&](const SolutionPassEdit& e) { tuning.SolutionPass = e.pass; },
          [&](const MoveSuppressionEdit& e) { tuning.MoveSuppressionType = e.type; },
      },
      edit);
}

void RunScriptOnDisplayed(OnlineState& state, const std::function<void(ScriptedController&)>& run) {
  // The wrapper lives only for this call, so the script must not keep a reference to it.
  ScriptedController scripted(Shown(state));
  run(scripted);
}

}  // namespace torve::online
