#pragma once
// The consistency checks and small fixes of the tuning values of one variable, as the tuning-file
// reader applies them to the values it has just read (plant units, before XFORM_LIMITS).
// "Negative" means below zero: -0.0 is not negative.

#include <cstdint>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

// Checks CV c: maximum deviations not negative, validity high not below high-high, high target
// not above high-high, targets in order (a high target below the low one is first raised by
// 0.0001), low target not below low-low, validity low not above low-low, penalties not negative.
// Fix: a zero high (low) penalty becomes 0.00001 when the high-high (low-low) penalty is positive.
// Returns true when a check failed.
bool CheckCvTuning(ControllerCommon& cc, int c);

// Checks MV i: validity high not below the high limit, limits in order, validity low not above the
// low limit, move size and move penalty not negative. Fix: equal limits are pulled 0.0001 apart.
// Returns true when a check failed.
bool CheckMvTuning(ControllerCommon& cc, int i);

// Checks feedforward f: validity high not below validity low. Returns true when it failed.
bool CheckFfTuning(const ControllerCommon& cc, int f);

// A tuning trajectory time of `minutes` in controller intervals: minutes x STEPS_PER_MIN as a
// 32-bit float product, truncated toward zero.
std::int32_t TrajectorySteps(std::int32_t minutes, float stepsPerMin);

}  // namespace torve::library
