#pragma once
// RUN_CONTROLLER: the body of one call of the library. Builds the controller's file names, checks
// the version, clears the data area unless a workbench run continues, runs the readers of the tag,
// model, tuning and process-data files, writes the input echo, and runs one pass (online) or SIMTIM
// passes (workbench) of the control calculation: dynamic matrix (first pass), prediction update,
// weights, optimisation (optimiser code 2), first move, forecast, simulated process step and state
// file. It ends with the solution file, the stop-request test and, after success, the final-values
// file and the result blocks. Every failure ends the run with an error number in RESULT_CODE and an
// error report in <NAME>.tv8. The output files are collected during the run and placed together
// before the final values decide its status, and at its end (OutputBatch in LibraryFiles.h).
//
// Uses CALL_NAME, RUN_COMMAND and START_MODE of the data area as the export left them. Every file
// is opened in ctx.folder. Not re-entrant: one data area, one call at a time.

#include <cstdint>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

// Statuses the driver itself gives: -1 stopped by the run flag (platform "HP"); 10 a numeric
// failure (a prediction, forecast, plan or result that is not finite); 11 the final values could
// not be written (or an unexpected failure left no results; <NAME>.tv8 then holds the open-failure
// note, not an error report); 13 a simulation run needing more trajectory rows than the tables
// hold; 16 an unusable controller name (empty, holding "/" or starting with ".": no file is
// written) or, on platform "HP" without a usable torvedbs.tvx, a command that is neither
// "CONTROL " nor "PREDICT "; 20 a wrong version.
inline constexpr std::int32_t kStoppedByRunFlag = -1;
inline constexpr std::int32_t kErrorNumericFailure = 10;
inline constexpr std::int32_t kErrorResultsNotWritten = 11;
inline constexpr std::int32_t kErrorRunTooLong = 13;
inline constexpr std::int32_t kErrorCommand = 16;
inline constexpr std::int32_t kErrorVersion = 20;

// platform: "PC", "HP", "AX" or "  "; mode: -1 workbench, 1 online; interval in seconds; version
// "6.1.1   " or "6.1.1_H ". Sets cc.RESULT_CODE.
void RUN_CONTROLLER(ControllerCommon& cc, const LibraryContext& ctx, const FixedText<2>& platform,
                    std::int32_t mode, std::int32_t interval, const Name8& version);

}  // namespace torve::library
