/*
 * Climbs from the plan in MOVE_PLAN to plans of larger value by changing one move at a time on a
 * working vertex. MoveRefiner takes the MV order from RefineOrder and sweeps the moves; for each
 * one it writes a trial, has it corrected by MAKE_FEASIBLE, then valued by EVAL_OBJECTIVE, and
 * stores it if it gains. MOVE_PLAN and fbest are the record and must match on entry, while the
 * vertex is scratch that is reloaded from the record.
 */
#include "optimiser/RefineMoves.h"

#include <algorithm>
#include <cmath>

#include "optimiser/PassRules.h"
#include "optimiser/WeightLayout.h"

namespace torve::library {
namespace {

// Counted per direction, so one coordinate can take up to 40 probes when the upward search ends
// without returning.
constexpr int kMaxProbes = 20;
constexpr float kGolden = 0.618f;

class MoveRefiner {
 public:
  MoveRefiner(ControllerCommon& cc, MovePlanWork& work, float& fbest, int working)
      : cc_(cc), work_(work), fbest_(fbest), v_(working) {}

  void Run() {
    LoadBest();
    const auto order = RefineOrder(cc_);
    const int sweeps = RefineSweepLimit(cc_.NMV);
    float previous = fbest_;
    for (int sweep = 1; sweep <= sweeps; ++sweep) {
      // Move j of every MV is refined before move j + 1 of any, so the first moves settle first.
      for (int j = 1; j <= work_.nm; ++j) {
        for (int n = 0; n < cc_.NMV; ++n) Refine((order[static_cast<std::size_t>(n)] - 1) * work_.nm + j);
      }
      // The small addend keeps the division defined when fbest is 0. A rise from 100 to 100.5
      // gives about 0.005 and ends the sweeps, as does a sweep without gain.
      if (std::abs(fbest_ - previous) / (std::abs(fbest_) + 1.0e-5f) <= 0.0075f) break;
      previous = fbest_;
    }
    // The last probe may have left a rejected trial in the vertex, so plan and value are both
    // restored.
    LoadBest();
    cc_.VERTEX_F(v_) = fbest_;
  }

 private:
  void LoadBest() {
    for (int k = 1; k <= work_.N; ++k) cc_.VERTEX_X(v_, k) = cc_.MOVE_PLAN(k);
  }
  void KeepAsBest(float value) {
    // The whole vertex is copied, because the correction may have changed other moves besides the
    // probed one.
    for (int k = 1; k <= work_.N; ++k) cc_.MOVE_PLAN(k) = cc_.VERTEX_X(v_, k);
    fbest_ = value;
  }

  // One probe: move coordinate k to `trial`, correct the vertex (the other coordinates stay as
  // the previous probe's correction left them) and report the corrected coordinate.
  bool Probe(int k, float trial, float& corrected) {
    cc_.VERTEX_X(v_, k) = trial;
    const bool feasible = MAKE_FEASIBLE(cc_, work_, v_) == kFeasible;
    corrected = cc_.VERTEX_X(v_, k);
    return feasible;
  }

  void Refine(int k) {
    LoadBest();
    // The floor takes over when the upper bound is below 0.25 in magnitude. For bounds of -1 and 1
    // the tolerance is 0.002 and the first step 0.05.
    const float tol = std::max(0.002f * std::abs(cc_.VAR_HIGH(k)), 0.0005f);
    const float range = cc_.VAR_HIGH(k) - cc_.VAR_LOW(k);
    const float step = 0.025f * range;
    // Skips a move whose bounds coincide or nearly do; the negated test also skips a range that is
    // not a number.
    if (!(2.0f * tol < range)) return;
    float xk = cc_.VERTEX_X(v_, k);
    float up = cc_.VAR_HIGH(k);
    float lo = cc_.VAR_LOW(k);

    // Upward: a probe that improves moves the bracket's lower end up; one that does not closes
    // the bracket from above.
    float trial = xk + step;
    for (int probes = 1;; ++probes) {
      float xt;
      // An infeasible correction abandons this move altogether, including the downward search.
      if (!Probe(k, trial, xt)) return;
      // The correction pushed the trial back to the start or below, so there is no room upward.
      if (xt <= xk) break;
      EVAL_OBJECTIVE(cc_, work_, v_);
      const float ft = cc_.VERTEX_F(v_);
      if (ft > fbest_) {
        KeepAsBest(ft);
        xk = xt;
        const float d = up - xt;
        if (d <= tol || probes >= kMaxProbes) return;  // no downward search after a gain
        trial = xt + kGolden * d;
      } else {
        up = xt;
        const float d = xt - xk;
        if (d <= tol || probes >= kMaxProbes) break;
        trial = xk + kGolden * d;
      }
    }

    // Reached only when the upward loop broke off; xk already includes any gain made there.
    trial = xk - step;
    for (int probes = 1;; ++probes) {
      float xt;
      if (!Probe(k, trial, xt) || xt >= xk) return;
      EVAL_OBJECTIVE(cc_, work_, v_);
      const float ft = cc_.VERTEX_F(v_);
      float d;
      if (ft > fbest_) {
        KeepAsBest(ft);
        xk = xt;
        d = xt - lo;
        trial = xt - kGolden * d;
      } else {
        lo = xt;
        d = xk - xt;
        trial = xk - kGolden * d;
      }
      if (d <= tol || probes >= kMaxProbes) return;
    }
  }

  ControllerCommon& cc_;
  MovePlanWork& work_;
  float& fbest_;
  const int v_;
};

}  // namespace

std::array<int, kMaxMv> RefineOrder(const ControllerCommon& cc) {
  const WeightLayout w(cc);
  std::array<int, kMaxMv> order{};
  std::array<float, kMaxMv> key{};
  // The arrays hold kMaxMv entries, so a larger count is cut off here.
  const int nmv = std::min(cc.NMV, kMaxMv);
  for (int i = 1; i <= nmv; ++i) key[static_cast<std::size_t>(i - 1)] =
      std::abs(cc.OBJ_WEIGHTS(w.Cost((i - 1) * cc.NM + 1)));
  // Rank of a key: zero keys before every other key, others by falling magnitude. Insertion sort
  // keeps equal ranks in MV order.
  auto before = [&](int a, int b) {
    const float ka = key[static_cast<std::size_t>(a - 1)];
    const float kb = key[static_cast<std::size_t>(b - 1)];
    if (kb == 0.0f) return false;
    return ka == 0.0f || ka > kb;
  };
  // Cost weights 3, 0, -5, 0 give the order 2, 4, 3, 1.
  for (int i = 1; i <= nmv; ++i) {
    int pos = i - 1;
    while (pos > 0 && before(i, order[static_cast<std::size_t>(pos - 1)])) {
      order[static_cast<std::size_t>(pos)] = order[static_cast<std::size_t>(pos - 1)];
      --pos;
    }
    order[static_cast<std::size_t>(pos)] = i;
  }
  return order;
}

void REFINE_MOVES(ControllerCommon& cc, MovePlanWork& work, float& fbest, int working) {
  MoveRefiner(cc, work, fbest, working).Run();
}

}  // namespace torve::library
