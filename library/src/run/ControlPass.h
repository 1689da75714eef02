#pragma once
// The steps of one control pass that follow the optimisation: the move plan spread over the steps,
// the forecast of every CV with the planned moves, the first move implemented, and one step of the
// simulated process with its noise. All in model units, in place on the data area; no allocation.

#include <cstdint>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

// STEP_MOVES(i, 1..MAXSS) = 0, then the plan's move j of MV i at step MOVE_TIMES(j).
void SpreadMovePlan(ControllerCommon& cc);

// CV_FORECAST(c, k) = FREE_PRED(c, k) plus the response at step k to the first `moves` planned
// moves of every MV (those made at or before step k).
void ForecastCvs(ControllerCommon& cc, int moves);

// Moves every MV by its first planned move (MV_HOLD keeps the setpoint before it) and writes the
// MV trajectory rows PASS_NO .. 2 x MAXSS: the setpoint after each planned step, then held.
void ImplementFirstMove(ControllerCommon& cc);

// One step of the simulated process: every CV takes its one-step forecast plus its noise (one draw
// per CV, in CV order), rounded to 0.00001, and its trajectory rows PASS_NO .. 2 x MAXSS; then
// every feedforward takes its noise (one draw each). The noise bias is added once and then cleared.
void SimulateProcessStep(ControllerCommon& cc);

}  // namespace torve::library
