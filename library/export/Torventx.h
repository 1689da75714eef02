#pragma once
// The one export of the computation library libtorventx.so. One call runs one controller execution
// (mode 1, online) or one simulation run of SIMTIM intervals (mode -1, workbench) for the
// controller whose files lie in the current folder.
//
// Arguments (texts are fixed-length buffers without terminator; the library never writes them):
//
//   name8       controller name, blank-padded to 8; leading blanks are moved to the end
//   command8    "CONTROL " computes and implements moves; anything else runs in predict mode
//   startMode8  "START   " or "CONTINUE" (only a workbench "CONTINUE" keeps the previous data)
//   platform2   "HP", "AX" or "  "; anything else counts as "PC"
//   mode        -1 workbench, 1 online
//   callerTime  accepted and ignored
//   interval    control interval in seconds
//   version8    "6.1.1   " or "6.1.1_H "; anything else ends the call with status 20
//   mvBlock90   out: 3 rows of 30 floats (row r of MV i at [(r - 1) * 30 + i - 1])
//   cvBlock120  out: 3 rows of 40 floats (row r of CV c at [(r - 1) * 40 + c - 1])
//   status      out: 0 success, -1 stopped (platform "HP"), or an error number
//
// Error numbers: 1 tag file, 2 model or step-response file, 3 tuning file (syntax, limits,
// scaling, no move size), 4 no MV on computer control, 5 critical variable or validity limits,
// 6 no valid held values, 7 optimiser code, 8 simulation or process file in the wrong mode,
// 9 dynamic matrix, 10 numeric failure (a prediction, plan or result that is not finite),
// 11 the final values could not be written, 12 hard constraints not met, 13 a simulation run
// longer than the trajectory tables, 14 process value not transformable, 15 process file syntax,
// 16 unusable controller name (nothing written) or, on "HP" without a usable torvedbs.tvx, a
// command other than "CONTROL " or "PREDICT ", 20 version.
//
// The result blocks are refilled after every call: zeros beyond the controller's counts. They
// hold this run's results only on success (status 0); after a failure, status 11 included, they
// hold what the library held before the run: zeros after a clearing call, the previous results
// after a failing "CONTINUE" call.
// Not re-entrant: calls must not overlap.

#include <cstdint>

extern "C" void TORVENTX(const char* name8, const char* command8, const char* startMode8,
                         const char* platform2, std::int32_t mode, std::int32_t callerTime,
                         std::int32_t interval, const char* version8, float* mvBlock90,
                         float* cvBlock120, std::int32_t* status);
