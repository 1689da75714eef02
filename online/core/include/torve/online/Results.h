#pragma once
// The displayed controller's solver results: the solver log, solution and simulation output files
// the computation library leaves after a run, the post-process script on fresh results, the
// outputs to the plant, and the reset of the predictions.

#include "torve/online/ControllerContext.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

// What ReadResults found; when several apply the later one counts.
enum ResultsCode : int {
  ResultsRead = 0,
  NoSolverLog = 1,         // no .tv8 (the alarm text is cleared)
  SolverError = 2,         // a new .tv8 reports "ERROR" in characters 3 to 7 of line 4
  NoSolution = 3,          // no .tv9
  NoSimulationOutput = 4,  // no .tvo while the cycle was not aborted
};

// Reads the displayed controller's result files that changed since they were read last (each by
// its own gate): the .tv8's error line into the alarm text, the .tv9 into the predictions, and,
// while the cycle's abort code (the solver status, 30 + code after a failed pre-script) is not
// positive, the .tvo into the results, after which the post-process script runs (a failure gives
// 40 + its code and takes the same .tvo again next time) and the outputs go to the link while its
// switch is or was ON. A failed cycle found in this call sends hold values. A .tvo holding a value
// that is not finite is a failed cycle at once (NotFiniteResultsAbort, banner, hold values sent,
// its file time recorded so it is not taken again). A read error in the .tv8 or .tvo is retried
// 0.5 s apart for 15.5 s, then noted in FileEofText. A .tv9 reaching past
// step 5761 is read up to there. After a run of the controller (Runs.MovesDue), results sent end
// the banner note of its moves; results kept back (no result file, none new, a failed library
// status or script, a file that cannot be read, outputs the link did not carry to the plant or that
// reached none: the link switched off, the plant in standby, the link program not running, plant
// values past the input age limit) hold it, naming the file or the link and the cause, and leave
// Runs.MovesDue set; a reading that finds nothing new leaves a note already held. Moves the link
// left on their way leave the banner as it is: the run is judged once the link tells what became of
// them (SettleAnsweredMovesOnTheirWay, which the reading calls before it looks at new results;
// SettleMovesOnTheirWay at the latest, when the next pass begins); until then a reading that
// takes no results leaves that run, and the records it holds, as they are. What the reading found
// becomes the run's outcome (Runs.Last), which its history record keeps as Judge
// decides it; the banner's note says the judged cause. The outputs carry the run's service factor:
// 0 for a failed cycle. Nothing happens while the controller is not queued.
void ReadResults(OnlineState& state, ControllerContext& context, int& result);

// Asks the link what became of moves it left on their way (Runs.Last MovesOnTheirWay, at most one
// run's), and judges that run by its own moves alone: its banner note held or ended, the plant
// told its status and factor when they did not reach it, and the records it holds written.
// Moves still unanswered count as not carried. A control pass calls it before its scheduler makes
// a new run; the exit, the link's switch-off and a queue that takes the entry's place call it
// before they stop the link or change the entry.
void SettleMovesOnTheirWay(OnlineState& state);
// The same, once the link has the moves' answer; moves still unanswered stay on their way until
// their answer or the next control pass, whichever comes first. ReadResults calls it first.
void SettleAnsweredMovesOnTheirWay(OnlineState& state);

// Reads the lines of the solution file `file` into the prediction trajectories and the horizon.
void ReadPredictions(OnlineState& state, ControllerContext& context,
                     const std::filesystem::path& file, const std::vector<std::string>& lines);

// What ReadSimulationOutput found.
enum class OutputRead {
  Read,
  ReadError,  // a name or value that cannot be read before the end of the file
  NotFinite,  // a value that spells NaN, an infinity or a number beyond the float range
};

// The abort code of a cycle whose simulation output holds a value that is not finite: hold values
// are sent with it, as for a failed solver call.
inline constexpr int NotFiniteResultsAbort = 22;

// Reads the lines of the simulation output file `file` into the context's results: an MV part that
// reaches the end of the file gives every MV its hold value, a CV part cut short by it every CV.
OutputRead ReadSimulationOutput(OnlineState& state, ControllerContext& context,
                                const std::filesystem::path& file,
                                const std::vector<std::string>& lines);

// The hold values: each MV's new setpoint and steady state its present setpoint and its last move
// 0; each CV's steady state and model value its process value and its prediction error 0.
void HoldMvValues(ControllerContext& context);
void HoldCvValues(ControllerContext& context);

// Takes back every CV's request to reset its prediction (CvResetFlag 0 for CVs 1..NumCV).
void ClearCvResetFlags(ControllerContext& context);

// Puts the library's result blocks where their elements find them.
void RepackSimulationArrays(OnlineState& state);

// Deletes the controller's state file <NAME>.tvs (once more after 2 s when that fails) and clears
// the lab biases of its CVs. The main window's menu item "&Reset" asks first.
void ResetPredictions(OnlineState& state, const ControllerContext& context);

}  // namespace torve::online
