// SET_WEIGHTS: the weights vector of the move-plan objective. All arithmetic in 32-bit floats, in
// the order the products are written below.

#include <algorithm>
#include <cmath>

#include "optimiser/WeightLayout.h"
#include "torve/library/MovePlanOptimiser.h"

namespace torve::library {
namespace {

// The tuning entry nearest to trajectory time t: the last k whose integer midpoint between
// TRAJ_TIME(k) and TRAJ_TIME(k + 1) is at most t decides; a time at a midpoint takes the later
// entry, a time before the first midpoint entry 1.
int NearestTuningEntry(const ControllerCommon& cc, int t) {
  int entry = 1;
  for (int k = 1; k <= cc.NP - 1; ++k) {
    if ((cc.TRAJ_TIME(k) + cc.TRAJ_TIME(k + 1)) / 2 <= t) entry = k + 1;
  }
  return entry;
}

// Cost factor of move j: 1 for the first move, then 0.8 - 0.05 j (0.7 for the second move).
float MoveCostFactor(int j) { return j == 1 ? 1.0f : 0.8f - 0.05f * static_cast<float>(j); }

}  // namespace

void SET_WEIGHTS(ControllerCommon& cc) {
  const WeightLayout w(cc);
  const int nm = cc.NM;
  auto& W = cc.OBJ_WEIGHTS;
  for (int e = 1; e <= w.RestBlockStart() - 1; ++e) W(e) = 0.0f;

  // A controller without move variables or CV points has nothing to weigh; zero scale factors
  // keep every weight 0 instead of dividing by zero.
  const float rows = static_cast<float>(w.b + 2 * w.N);
  const float sMv = w.N > 0 ? 5.0f * rows / static_cast<float>(w.N) : 0.0f;
  const float sCv = w.b > 0 ? 0.1f * rows / static_cast<float>(w.b) : 0.0f;

  for (int i = 1; i <= cc.NMV; ++i) {
    for (int j = 1; j <= nm; ++j) {
      W(w.Cost((i - 1) * nm + j)) = cc.MV_MOVE_COST(i) * sMv * MoveCostFactor(j);
    }
  }

  for (int c = 1; c <= cc.NCV; ++c) {
    const Word& status = cc.CV_STATUS(c);
    const float on = (status.View() == "ON  " || status.View() == "CALC") ? 1.0f : 0.0f;
    for (int p = 1; p <= cc.NP; ++p) {
      const float penalty = cc.TRAJ_PENALTY(NearestTuningEntry(cc, cc.TRAJEC(c, p)));
      const int m = (c - 1) * cc.NP + p;
      W(w.BelowLow(m)) = cc.CV_PEN_LO(c) * penalty * sCv * on;
      W(w.AboveHigh(m)) = cc.CV_PEN_HI(c) * penalty * sCv * on;
    }
  }

  for (int i = 1; i <= cc.NMV; ++i) {
    const float suppression = cc.MV_MOVE_PENALTY(i) * sMv;
    for (int j = 1; j <= nm; ++j) {
      const int k = (i - 1) * nm + j;
      W(w.MoveDown(k)) = suppression;
      W(w.MoveUp(k)) = suppression;
    }
    // The first move in the direction that lowers the cost is suppressed less, and not at all
    // when the set-point lies within one move size of a limit.
    const float cost = cc.MV_MOVE_COST(i);
    if (cost == 0.0f) continue;
    const float relief = (cc.MOVE_SUP_TYPE == 1 ? 0.5f : 1.25f) * std::abs(cost);
    const int reduced = cost < 0.0f ? w.MoveUp((i - 1) * nm + 1) : w.MoveDown((i - 1) * nm + 1);
    W(reduced) = std::min(suppression, relief);
    const float size = cc.MV_MOVE_SIZE(i);
    if (std::abs(cc.MV_SP(i) - cc.MV_LO(i)) <= size || std::abs(cc.MV_HI(i) - cc.MV_SP(i)) <= size) {
      W(reduced) = 0.0f;
    }
  }

  for (int i = 1; i <= cc.NMV; ++i) {
    const bool rests = cc.MV_STATUS(i).View() == "ON  " && cc.MV_MODE(i).View() == "COMP" &&
                       cc.MV_REST_POINT(i).View() == "YES ";
    W(w.Rest(i)) = rests ? static_cast<float>(2 * nm) * cc.MV_MOVE_PENALTY(i) * sMv : 0.0f;
  }
}

}  // namespace torve::library
