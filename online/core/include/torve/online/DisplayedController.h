#pragma once
// The controller the main window displays, QueueName(0), owned by the online core
// (DisplayedController.cpp): its tag, model, tuning and process tables, its results and
// predictions, the versions of its files its readers took last and its flags. Every part reads it
// through Context() (OnlineState::Displayed()) and changes it only through the calls below, each
// of which names what happens: another controller displayed, its files read or written by the
// online readers and writers, the plant's values taken from the link, an operator's edit, a
// script's run. A context of another queue entry (the history's, the scheduler's) is its
// reader's own and not this.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "torve/common/ProcessData.h"
#include "torve/common/TuningData.h"
#include "torve/online/ControllerContext.h"

namespace torve::online {

struct OnlineState;

class DisplayedController {
 public:
  const ControllerContext& Context() const { return context_; }

  // Another controller is displayed: `fresh` as MakeContext made it (none of its files read, so
  // every gated reader reads afresh), or as a caller filled it.
  void Load(ControllerContext fresh) { context_ = std::move(fresh); }
  // The displayed controller was found at queue entry `entry`: it runs there, and its tuning and
  // process-data files are read afresh (their defaults first) at their next read.
  void PlaceInQueue(int entry);
  // The first point of every CV's predicted trajectory holds `mark`: no prediction read yet.
  void MarkNoPrediction(float mark);
  // The model horizon in run steps for a run period of `runFrequency` seconds.
  void FitHorizonToRunPeriod(int runFrequency);

  // Its files read into it and written from it by the online readers and writers (TagModelFiles.h,
  // ContextTuningFile.h, ContextProcessDataFile.h, Results.h).
  void ReadTags(OnlineState& state);
  void ReadModel(OnlineState& state);
  void ReadTuning(OnlineState& state);
  void ReadProcessData(OnlineState& state);
  void ReadResults(OnlineState& state, int& result);
  void WriteTuning(OnlineState& state);
  void WriteProcessData(OnlineState& state);
  // The date and time of the controller's file just read or written by the link; one not given
  // stays as it was.
  void StampFile(const std::optional<std::string>& date, const std::optional<std::string>& time);

  // Changes of its tuning and process tables.
  using TableEdit = std::function<void(common::TuningData&, common::ProcessData&)>;
  // The plant's values as the link maps them, or the lab update takes them.
  void TakePlantValues(const TableEdit& take) { take(context_.Tuning, context_.Process); }
  // An operator's edit of a tuning or process value in the grids or the menus.
  void TakeOperatorEdit(const TableEdit& edit) { edit(context_.Tuning, context_.Process); }
  // A script's load or run on the displayed controller, which may change any of its tables and
  // raise its change flags.
  void RunScript(const std::function<void(ControllerContext&)>& run) { run(context_); }

 private:
  ControllerContext context_;
};

}  // namespace torve::online
