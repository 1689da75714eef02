// PRESOLVE: a starting move plan for the complex method from a differential-evolution search over
// one total move per MV.

#include "optimiser/Presolve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "optimiser/DifferentialEvolution.h"
#include "optimiser/MovePlanProblem.h"
#include "optimiser/WeightLayout.h"
#include "torve/library/MovePlanOptimiser.h"

namespace torve::library {
namespace {

// A larger magnitude at the lower bounds switches scaling on: a value of 50000 there gives the
// factor 100 / 50000 = 0.002, which brings that point to about 100. Exactly 10000 stays unscaled.
constexpr double kScaleThreshold = 10000.0;

// The argument must not be negative: the cast to an unsigned type would turn -1 into a huge index
// or size.
std::size_t Ix(int i) { return static_cast<std::size_t>(i); }

}  // namespace

PresolveObjective::PresolveObjective(const ControllerCommon& cc)
    : ncv_(cc.NCV),
      nmv_(cc.NMV),
      effect_(Ix(cc.NCV * cc.NMV)),
      low_(Ix(cc.NCV)),
      high_(Ix(cc.NCV)),
      llMargin_(Ix(cc.NCV)),
      hhMargin_(Ix(cc.NCV)),
      llFactor_(Ix(cc.NCV)),
      hhFactor_(Ix(cc.NCV)),
      belowWeight_(Ix(cc.NCV)),
      aboveWeight_(Ix(cc.NCV)),
      cost_(Ix(cc.NMV)),
      y_(Ix(cc.NCV)),
      term_(Ix(cc.NCV)) {
  const WeightLayout w(cc);
  for (int c = 1; c <= ncv_; ++c) {
    const int last = c * cc.NP;             // the CV's last trajectory point row
    const int first = (c - 1) * cc.NP + 1;  // its first point row, whose weights count
    const std::size_t at = Ix(c - 1);
    low_[at] = cc.RHS_LOW(last);
    high_[at] = cc.RHS_HIGH(last);
    llMargin_[at] = cc.LL_MARGIN(last);
    hhMargin_[at] = cc.HH_MARGIN(last);
    llFactor_[at] = cc.LL_FACTOR(last);
    hhFactor_[at] = cc.HH_FACTOR(last);
    belowWeight_[at] = cc.OBJ_WEIGHTS(w.BelowLow(first));
    aboveWeight_[at] = cc.OBJ_WEIGHTS(w.AboveHigh(first));
    for (int i = 1; i <= nmv_; ++i) {
      // Stored MV after MV with the CVs adjacent, the stride operator() walks: with 3 CVs, MV 2 at
      // CV 1 sits at index 3.
      effect_[Ix((i - 1) * ncv_ + c - 1)] = cc.MATRIX_A(last, (i - 1) * cc.NM + 1);
    }
  }
  for (int i = 1; i <= nmv_; ++i) cost_[Ix(i - 1)] = cc.OBJ_WEIGHTS(w.Cost((i - 1) * cc.NM + 1));
}

double PresolveObjective::operator()(std::span<const double> x) const {
  // The CV sums run MV after MV over all CVs at once; each CV's sum still takes its MVs in order.
  float* y = y_.data();
  // The scratch vectors are members reused by each call, so the previous sums must be cleared
  // first, and one object must not be evaluated from two threads at once.
  std::fill(y_.begin(), y_.end(), 0.0f);
  for (int i = 0; i < nmv_; ++i) {
    const double xi = x[Ix(i)];
    const float* a = effect_.data() + Ix(i * ncv_);
    for (int c = 0; c < ncv_; ++c) {
      y[c] = static_cast<float>(static_cast<double>(y[c]) + xi * static_cast<double>(a[c]));
    }
  }
  for (int c = 0; c < ncv_; ++c) {
    const float p1 = y[c] - low_[Ix(c)];
    const float p2 = y[c] - llMargin_[Ix(c)] - low_[Ix(c)];
    const float p3 = y[c] - high_[Ix(c)];
    const float p4 = y[c] - hhMargin_[Ix(c)] - high_[Ix(c)];
    const float wl = belowWeight_[Ix(c)];
    const float wh = aboveWeight_[Ix(c)];
    // With positive weights and factors a violation adds a positive amount that grows faster than
    // its distance. For low = 3 and y = 1, p1 is -2 and the second product adds (1 + 0.1) x 2 =
    // 2.2 times wl. On the allowed side of a limit min or max gives 0.
    term_[Ix(c)] = -((1.0f + 0.5f * std::abs(p2)) * llFactor_[Ix(c)] * std::min(p2, 0.0f) * wl) -
                   (1.0f + 0.05f * std::abs(p1)) * std::min(p1, 0.0f) * wl +
                   (1.0f + 0.05f * std::abs(p3)) * std::max(p3, 0.0f) * wh +
                   (1.0f + 0.5f * std::abs(p4)) * hhFactor_[Ix(c)] * std::max(p4, 0.0f) * wh;
  }
  float s = 0.0f;
  for (int c = 0; c < ncv_; ++c) s += term_[Ix(c)];
  for (int i = 0; i < nmv_; ++i) {
    s = static_cast<float>(static_cast<double>(s) + static_cast<double>(cost_[Ix(i)]) * x[Ix(i)]);
  }
  return static_cast<double>(s * scale_);
}

// The sign of `size` does not matter. A total of -5 with size 2 over four moves becomes -2, -2, -1
// and a zero move.
void SplitTotalMove(double total, float size, std::span<float> moves) {
  const double limit = std::abs(static_cast<double>(size));
  double remainder = total;
  for (float& move : moves) {
    double m = std::min(limit, std::abs(remainder));
    if (total < 0.0) m = -m;
    move = static_cast<float>(m);
    remainder = remainder - m;
  }
}

void PRESOLVE(ControllerCommon& cc, std::int32_t& status) {
  status = kOptimiserOk;
  // Set before the early return, so that a call without move variables also leaves the neutral
  // factor.
  cc.OBJ_SCALE = 1.0f;
  if (cc.NMV <= 0 || cc.NM <= 0) return;  // no move variables: nothing to pre-solve
  // The objective's constructor copies the margins once, so they must be in place before it runs;
  // the bounds are read again below for the search range.
  SetVariableBounds(cc);
  SET_LIMIT_MARGINS(cc);

  const int n = cc.NMV * cc.NM;
  std::vector<double> low(Ix(cc.NMV)), high(Ix(cc.NMV));
  for (int i = 1; i <= cc.NMV; ++i) {
    const int firstMove = (i - 1) * cc.NM + 1;
    const float moves = static_cast<float>(cc.NM);
    // The tighter of two bounds on the total: NM equal single moves, or the last entry of MV i in
    // the second block of variables. With NM = 3, a single-move low of -2 and a block entry of -4,
    // the total may fall to max(-6, -4) = -4.
    low[Ix(i - 1)] = std::max(moves * cc.VAR_LOW(firstMove), cc.VAR_LOW(n + i * cc.NM));
    high[Ix(i - 1)] = std::min(moves * cc.VAR_HIGH(firstMove), cc.VAR_HIGH(n + i * cc.NM));
  }

  PresolveObjective objective(cc);
  // Measured while the objective still has its initial factor of 1, so the threshold sees the
  // unscaled value.
  const double atLow = std::abs(objective(low));
  if (atLow > kScaleThreshold) {
    // The factor is formed in double and kept as the stored 32-bit OBJ_SCALE.
    cc.OBJ_SCALE = static_cast<float>(100.0 / atLow);
    objective.SetScale(cc.OBJ_SCALE);
  }

  // Passing a reference keeps the gathered arrays from being copied with the callable.
  const EvolutionResult best =
      DIFF_EVOLUTION(cc, std::cref(objective), low, high, PresolveEvolutionSettings(cc.NMV));

  for (int i = 1; i <= cc.NMV; ++i) {
    const int firstMove = (i - 1) * cc.NM + 1;
    // The lower bound serves as the move size because only its magnitude counts; a bound of 0
    // gives the MV no moves. The span relies on the MV's NM plan entries being contiguous.
    SplitTotalMove(best.best[Ix(i - 1)], cc.VAR_LOW(firstMove),
                   std::span<float>(&cc.MOVE_PLAN(firstMove), Ix(cc.NM)));
  }
}

}  // namespace torve::library
