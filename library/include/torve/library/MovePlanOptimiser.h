#pragma once
// The optimiser of the move plan: the objective weights of a control step, the pre-solve that gives
// a good starting plan, and the passes of Box's complex method that turn it into the step's plan.
// The run driver calls, once per control step and after the bounds rows (RHS_LOW, RHS_HIGH) of the
// step are built: SET_WEIGHTS; then, with optimiser code 2, PRESOLVE and BOX_OPTIMIZE.
//
// Everything works in model units on the one data area. None of these routines is re-entrant; they
// share the library's one random-number generator with the simulated process.

#include <cstdint>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

// Status words of the optimiser: 0 = a plan was found; 2 = a vertex could not be made feasible
// (the run driver reports 10 + status, error 12, incompatible hard constraints).
inline constexpr std::int32_t kOptimiserOk = 0;
inline constexpr std::int32_t kOptimiserInfeasible = 2;

// Fills OBJ_WEIGHTS (3N + 2b + NMV elements, N = NMV x NM, b = NCV x NP) from the tuning,
// statuses, modes, limits and set-points of the step. Reads library data only, writes only
// OBJ_WEIGHTS; allocates nothing. Counts of 0 give zero weights instead of a division by zero.
void SET_WEIGHTS(ControllerCommon& cc);

// Pre-solves the step by differential evolution over one total move per MV and leaves the split,
// front-loaded plan in MOVE_PLAN. Also leaves VAR_LOW, VAR_HIGH, the margin rows and OBJ_SCALE as
// it computed them. Never fails: `status` is set to 0. Allocates its work arrays on entry and
// releases them on return. Consumes random draws of the library's generator.
void PRESOLVE(ControllerCommon& cc, std::int32_t& status);

// Optimises the plan in MOVE_PLAN (the pre-solve's result) by three runs of the complex method,
// simplification trials, single-move refinement, zeroing trials and the final clean-up; returns
// the optimised plan in MOVE_PLAN. `status` receives 0, or 2 when the starting vertices cannot be
// made feasible (then MOVE_PLAN is all zeros) or when the last zeroing trial failed its
// correction. Writes VERTEX_X, VERTEX_F, OBJ_SCALE, VAR_LOW, VAR_HIGH and the margin rows.
// Allocates its work arrays once on entry (nothing inside the search loops).
void BOX_OPTIMIZE(ControllerCommon& cc, std::int32_t& status);

}  // namespace torve::library
