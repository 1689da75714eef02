#pragma once
// Reduction of one input's full step response to a single first-order-plus-dead-time term by a
// derivative-free least-squares search (Powell's method for sums of squares).
#include <functional>

namespace torve::identify {

struct FirstOrder {
  float K = 0.0f;  // gain
  float T = 0.0f;  // time constant, data intervals
  float D = 0.0f;  // dead time, data intervals
};

// Step response of the first-order term at b (no settling cut; T shifted by 0.00001).
float first_order_point(const FirstOrder& x, int b);

// Fits (K, T, D) to S(1..NH) (S[0] unused, NH 1..480) whose first D0 values are the leading
// zeros. Starts at (S(NH), 0.2 x (NH - D0), D0); line-search trials stay within
// |K| <= 10 x max|S|, 0 <= T <= 5 x NH, 0 <= D <= NH. Always returns finite values. All arithmetic
// is single precision; nothing is allocated.
FirstOrder FIRST_ORDER_FIT(const float* S, int D0, int NH);

// How a line search ended.
enum class LineSearchEnd {
  kDone,                 // the predicted minimum lies within the accuracy of the last step
  kBracketCannotShrink,  // the next trial would repeat a step already seen
  kBudgetSpent,          // maxTrials values asked, or value() allowed no further trial
};

// One-dimensional minimisation along a line from step 0 (value f0): asks value(step) for at most
// maxTrials steps (up to 15), the first at firstStep. A first trial higher than f0 is mirrored;
// while the values fall it extrapolates along the falling side until the minimum is bracketed,
// then predicts the minimum by a quadratic through the best point and its two neighbours
// (replaced by the middle of the bracket's wider half when the prediction leaves the bracket).
// It is done when the prediction lies within absAcc or relAcc x |predicted step| of the last
// step. The caller keeps the best points it is shown.
[[nodiscard]] LineSearchEnd LINE_MINIMUM(
    float f0, float firstStep, int maxTrials, float absAcc, float relAcc,
    const std::function<bool(float step, float& value)>& value);

}  // namespace torve::identify
