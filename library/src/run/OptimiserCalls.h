#pragma once
// The optimisation steps of a control pass, which the run driver calls in this order on every
// pass: SET_WEIGHTS after the prediction update, then, with optimiser code 2, PRESOLVE and
// BOX_OPTIMIZE, which leave the move plan in MOVE_PLAN. A status of 2 or more from them ends the
// run with error 10 + status.

#include <cstdint>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

// Fills OBJ_WEIGHTS from the tuning and the pass's bounds. Never changes `status`.
void SET_WEIGHTS(ControllerCommon& cc, std::int32_t& status);

// The pre-solve: a starting move plan by differential evolution. `print` is accepted and unused.
void PRESOLVE(ControllerCommon& cc, std::int32_t print, std::int32_t& status);

// The optimisation passes of the move plan. `print` is accepted and unused. Status 0 or 2.
void BOX_OPTIMIZE(ControllerCommon& cc, std::int32_t print, std::int32_t& status);

}  // namespace torve::library
