#pragma once
// CALC_RHS: one pass of the prediction update. Brings every CV's free prediction up to date (the
// effect of the input changes since the previous execution, the bias between measurement and
// prediction, the shift one interval forward) and fills the bounds vectors RHS_LOW / RHS_HIGH of the
// move-plan problem. On the way it applies anti-windup to the MV limits, freezes MVs that are not on
// computer control and zeroes their move sizes; those adjustments stay in force for the call.
//
// Rows of the bounds vectors, with b = NCV * NP and N = NMV * NM:
//   1 .. b            change of CV c at its trajectory point p (row (c - 1) * NP + p)
//   b + 1 .. b + N    change of MV i from its setpoint after its first j moves
//   b + N + 1 .. 2N   cleared (low -0.0, high 0.0) and left for the optimiser
//   b + 2N + 1 .. 3N  single move j of MV i
//   b + 3N + i        total change that brings MV i to its rest value
//
// The update cannot fail. Works in place on the data area and allocates nothing.

#include <cstdint>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

// passNo: the driver's pass counter (1 on the first pass). mode: -1 workbench run, 1 online.
// startMode: "START   " or "CONTINUE" on the first pass, "OPENED  " later.
// keepValues: 1 when the call's version is "6.1.1_H " (the measured CV values of a continued
// workbench run stay in force), else 0.
void CALC_RHS(ControllerCommon& cc, std::int32_t passNo, std::int32_t mode, const Name8& startMode,
              std::int32_t keepValues);

}  // namespace torve::library
