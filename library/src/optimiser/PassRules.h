#pragma once
// Small rules of the optimisation passes, kept apart so that each can be checked on its own.

#include <algorithm>
#include <cmath>

namespace torve::library {

// The final clean-up of one move: 0 when it is at most 1 % of its single-move upper bound or when
// that bound is below 1e-7 (an MV that may not move); then rounded to 5 decimals, halves away
// from zero. The rounding works on the float itself, so a move of any size is rounded safely.
inline float CleanMove(float move, float singleMoveHigh) {
  if (std::abs(move) <= 0.01f * singleMoveHigh || singleMoveHigh < 1.0e-7f) move = 0.0f;
  return std::round(move * 100000.0f) * 1.0e-5f;
}

// The plan of the run without CV terms replaces the best plan when its full value reaches
// 0.9999 x the best value (ties accepted).
inline bool ThirdRunAccepted(float value, float fbest) { return value >= 0.9999f * fbest; }

// REFINE_MOVES makes at most this many sweeps for NMV MVs.
inline int RefineSweepLimit(int nmv) { return std::min(nmv, 5); }

}  // namespace torve::library
