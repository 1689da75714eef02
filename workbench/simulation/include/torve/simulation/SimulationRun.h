#pragma once
// One press of "Start Simulation" or "Continue Simulation" on the tuning screen: the grids are
// saved, the controller's files checked, the previous run's output cleared, the computation
// library called once in the controller's folder, and either its error line shown in red or its
// results taken in (final values carried into the tuning data, result files read, grids refreshed)
// and the summary results shown.

#include <string>

#include "torve/common/ComputationLibrary.h"

namespace torve::simulation {

class TuningScreen;

inline constexpr const char* SolverMissingText = "Unable to Find Controller Solver File - ";
inline constexpr const char* SolverCallFailedText = "Error in Calling Solver TORVENTX, # ";
inline constexpr const char* BeginSoundFile = "begin.wav";
inline constexpr const char* EndSoundFile = "end.wav";
inline constexpr const char* FailureSoundFile = "mcitest.wav";

// The report of a solution file that holds fewer intervals than the run asked for: "Solution File
// - <name>.TV9 Holds <read> Of <asked> Intervals; Run Time Error In TORVENTX Suspected".
std::string ShortSolutionText(const std::string& name, int read, int asked);

// Runs the active controller once: index 0 Start, 1 Continue. Everything it reports goes to
// message boxes, the screen's labels and the controller's run state. A press while a run is under
// way, or on a screen without data, does nothing. A run that ends before its results were taken
// in leaves the run counters as they were before the press; so does a solution file that holds
// fewer intervals than asked for (ShortSolutionText, stop icon), and no summary follows.
void RunSimulation(TuningScreen& screen, int index, common::ComputationLibrary& library);

// Shows the summary results of the last run modally and then, when asked for there, the result
// charts in place of the tuning screen.
void ShowSummaryResults(TuningScreen& screen);

}  // namespace torve::simulation
