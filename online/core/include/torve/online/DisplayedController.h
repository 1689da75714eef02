#pragma once
// The controller the main window displays, QueueName(0), owned by the online core: its tag, model,
// tuning and process tables, its results and predictions, the versions of its files its readers
// took last and its flags. Every part reads it through Context() (OnlineState::Displayed()).
// Only the online core's routines below change it (DisplayedController.cpp), each named for what
// happens: another controller displayed, its files read or written by the online readers and
// writers, the plant's values taken from the link or the lab update, an operator's edit
// (OperatorEdit.h), a script's run (ScriptedController.h). The other modules ask the core through
// them: the main window and its cycles (online/console), the trend window (online/history), the
// link (online/processlink) and the scripts (online/scripting). A context of another queue entry
// (the history's, the scheduler's) is its reader's own and not this.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "torve/online/ControllerContext.h"
#include "torve/online/OperatorEdit.h"
#include "torve/online/PlantValues.h"
#include "torve/online/ScriptedController.h"

namespace torve::online {

struct OnlineState;

class DisplayedController {
 public:
  const ControllerContext& Context() const { return context_; }

  // Another controller is displayed: `fresh` as MakeContext made it (none of its files read, so
  // every gated reader reads afresh), or as a caller filled it (the start-up, a test's set-up).
  void Load(ControllerContext fresh) { context_ = std::move(fresh); }

 private:
  // The routines below reach the context through it (DisplayedController.cpp).
  friend struct DisplayedControllerOwner;
  ControllerContext context_;
};

// Another controller is displayed: `name`'s context in the online folder, none of its files read
// and in no queue entry yet.
void DisplayController(OnlineState& state, std::string_view name);
// The displayed controller was found at queue entry `entry`: it runs there, and its tuning and
// process-data files are read afresh (their defaults first) at their next read.
void PlaceDisplayedInQueue(OnlineState& state, int entry);
// The first point of every CV's predicted trajectory holds `mark`: no prediction read yet.
void MarkNoPrediction(OnlineState& state, float mark);

// Its files read into it and written from it by the online readers and writers (TagModelFiles.h,
// ContextTuningFile.h, ContextProcessDataFile.h, Results.h).
void ReadDisplayedTags(OnlineState& state);
void ReadDisplayedModel(OnlineState& state);
// The model file, then the model horizon in run steps at the run frequency shown (RunSettings).
void ReadDisplayedModelInRunSteps(OnlineState& state);
void ReadDisplayedTuning(OnlineState& state);
void ReadDisplayedProcessData(OnlineState& state);
void ReadDisplayedResults(OnlineState& state, int& result);
void WriteDisplayedTuning(OnlineState& state);
void WriteDisplayedProcessData(OnlineState& state);
// The date and time of the controller's file the link just read or wrote; one not given stays as
// it was.
void StampDisplayedFile(OnlineState& state, const std::optional<std::string>& date,
                        const std::optional<std::string>& time);

// The plant's values: CV j's value as the lab update or the display pass takes it into its process
// value, and the values the link mapped onto its variables (PlantValues.h).
void TakeCvPlantValue(OnlineState& state, int j, float value);
void TakePlantValues(OnlineState& state, const PlantValues& values);
// An operator's edit in the grids or the menus.
void EditDisplayed(OnlineState& state, const OperatorEdit& edit);
// A script's load or run on the displayed controller, or a call of the scripts' host object
// outside a run: `run` reaches it as a script may change it.
void RunScriptOnDisplayed(OnlineState& state, const std::function<void(ScriptedController&)>& run);

}  // namespace torve::online
