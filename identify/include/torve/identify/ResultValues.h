#pragma once
// The values of a dependent's result file: model length and leading delay, and per input the full
// and the first-order step responses.
#include "torve/identify/FirstOrderFit.h"

namespace torve::identify {

struct ModelExtent {
  int length = 0;  // n: points of each step response
  int delay = 0;   // d0: leading zeros of the full responses
};

// n and d0 from the parameters of inputCount inputs (groups of nine).
ModelExtent model_extent(const float* params, int inputCount, int responseTime, int pointsUsed,
                         bool ramp);

// H(1..n) of one input: zeros up to d0, then the model's step response; for an integrating
// dependent a ramp whose slope is the sum of the input's three gains.
void full_step_response(const float* group, const ModelExtent& e, bool ramp, float* H);

// G(1..n) of a first-order term, without the settling cut.
void first_order_response(const FirstOrder& f, int n, float* G);

}  // namespace torve::identify
