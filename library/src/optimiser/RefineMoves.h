#pragma once
// REFINE_MOVES: single-variable bracketing searches that improve the best plan of the optimisation
// passes one move at a time.

#include <array>

#include "optimiser/MovePlanProblem.h"
#include "torve/library/ControllerCommon.h"

namespace torve::library {

// The order in which REFINE_MOVES visits the MVs (1-based MV numbers; the first NMV entries are
// used): MVs whose first-move cost weight is 0 first, in MV order, then the others by falling
// magnitude of that weight, equal magnitudes in MV order.
std::array<int, kMaxMv> RefineOrder(const ControllerCommon& cc);

// Improves the best plan XB (held in MOVE_PLAN, stored value `fbest`) in place by upward and
// downward bracketing searches of one move at a time, using vertex `working` as the trial vertex.
// Makes at most min(NMV, 5) sweeps and stops when a sweep changes fbest by at most 0.75 %
// relatively. On return the working vertex holds XB with the value fbest.
void REFINE_MOVES(ControllerCommon& cc, MovePlanWork& work, float& fbest, int working);

}  // namespace torve::library
