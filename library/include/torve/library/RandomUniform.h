#pragma once
// The library's one uniform random-number generator: the minimal-standard multiplicative
// congruential generator with multiplier 48271 and modulus 2^31 - 1, computed by Schrage's method.
// Its state (ControllerCommon::RANDOM_STATE) is shared by the simulated-process noise, the complex
// method and the pre-solve, and lives as long as the data area.

#include <cstdint>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

inline constexpr std::int32_t kRandomModulus = 2147483647;  // 2^31 - 1

// Sets the state to `value`.
void ReseedGenerator(ControllerCommon& cc, std::int32_t value);

// Advances the state once and returns it (1 .. 2^31 - 2). A state of 0 is taken as -1.
std::int32_t NextRandomState(ControllerCommon& cc);

// When `seed` holds 1: reseeds with 1 and sets `seed` to -1; any other value leaves the sequence
// running. Then draws once and returns state x 2^-31 as a 32-bit float, above 0 and at most 1.
float RANDOM_UNIFORM(ControllerCommon& cc, std::int32_t& seed);

// The pre-solve's form of a draw: the next state divided by 2^31 - 1 as a 64-bit float, strictly
// between 0 and 1.
double RandomUniformDouble(ControllerCommon& cc);

}  // namespace torve::library
