#pragma once
// A move-plan problem set up by hand in a fresh data area: counts, the dynamic matrix with its
// sparse row copy, the bounds rows and the weights, so that each optimiser routine can be run on
// a problem small enough to check by hand.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "torve/library/ControllerCommon.h"
#include "torve/library/RandomUniform.h"

namespace torve::library::testing {

class OptimiserFixture {
 public:
  OptimiserFixture(int nmv, int ncv, int np, int nm) : cc_(CreateControllerCommon()) {
    ControllerCommon& cc = *cc_;
    cc.NMV = nmv;
    cc.NCV = ncv;
    cc.NP = np;
    cc.NM = nm;
    cc.MOVE_SUP_TYPE = -1;
    cc.OBJ_SCALE = 1.0f;
    ReseedGenerator(cc, 1);
  }

  ControllerCommon& cc() { return *cc_; }
  int N() const { return cc_->NMV * cc_->NM; }
  int b() const { return cc_->NCV * cc_->NP; }

  // The CV point rows of the dynamic matrix from entry(row, column) (1-based), the MV position
  // rows (row b + (i - 1) NM + j sums the first j moves of MV i), and the row-indexed sparse copy
  // with entries below 1e-6 in magnitude left out.
  void SetMatrix(const std::function<float(int row, int column)>& entry) {
    ControllerCommon& cc = *cc_;
    const int n = b() + N();
    for (int col = 1; col <= N(); ++col) {
      for (int row = 1; row <= n; ++row) cc.MATRIX_A(row, col) = 0.0f;
    }
    for (int row = 1; row <= b(); ++row) {
      for (int col = 1; col <= N(); ++col) cc.MATRIX_A(row, col) = entry(row, col);
    }
    for (int i = 1; i <= cc.NMV; ++i) {
      for (int j = 1; j <= cc.NM; ++j) {
        for (int m = 1; m <= j; ++m) cc.MATRIX_A(b() + (i - 1) * cc.NM + j, (i - 1) * cc.NM + m) = 1.0f;
      }
    }
    int k = 0;
    cc.MATRIX_A_IDX(1) = n + 2;
    for (int row = 1; row <= n; ++row) {
      for (int col = 1; col <= N(); ++col) {
        if (std::abs(cc.MATRIX_A(row, col)) >= 0.000001f) {
          ++k;
          cc.MATRIX_A_VAL(n + 1 + k) = cc.MATRIX_A(row, col);
          cc.MATRIX_A_IDX(n + 1 + k) = col;
        }
      }
      cc.MATRIX_A_IDX(row + 1) = n + 2 + k;
    }
  }

  // Bounds rows of MV i: every single move within -size .. +size, and the position after each of
  // its moves within low .. high (as a change from the present set-point).
  void SetMoveBounds(int i, float size, float low, float high) {
    ControllerCommon& cc = *cc_;
    for (int j = 1; j <= cc.NM; ++j) {
      const int k = (i - 1) * cc.NM + j;
      cc.RHS_LOW(b() + 2 * N() + k) = -size;
      cc.RHS_HIGH(b() + 2 * N() + k) = size;
      cc.RHS_LOW(b() + k) = low;
      cc.RHS_HIGH(b() + k) = high;
    }
  }

  // Target range of CV c's predicted change at every one of its points, hard limits `margin`
  // outside it, penalties of the soft and hard limits.
  void SetCvRange(int c, float low, float high, float margin, float softPenalty, float hardPenalty) {
    ControllerCommon& cc = *cc_;
    for (int p = 1; p <= cc.NP; ++p) {
      const int m = (c - 1) * cc.NP + p;
      cc.RHS_LOW(m) = low;
      cc.RHS_HIGH(m) = high;
    }
    cc.CV_LO(c) = 0.0f;
    cc.CV_HI(c) = 0.0f;
    cc.CV_LOLO(c) = -margin;
    cc.CV_HIHI(c) = margin;
    cc.CV_PEN_LO(c) = softPenalty;
    cc.CV_PEN_HI(c) = softPenalty;
    cc.CV_PEN_LOLO(c) = hardPenalty;
    cc.CV_PEN_HIHI(c) = hardPenalty;
  }

  // Weights: every CV point row `cvWeight` on both sides, every move `suppression` in both
  // directions, every cost weight `cost`, rest weights 0.
  void SetUniformWeights(float cvWeight, float suppression, float cost) {
    ControllerCommon& cc = *cc_;
    for (int k = 1; k <= N(); ++k) {
      cc.OBJ_WEIGHTS(k) = cost;
      cc.OBJ_WEIGHTS(N() + 2 * b() + 2 * k - 1) = suppression;
      cc.OBJ_WEIGHTS(N() + 2 * b() + 2 * k) = suppression;
    }
    for (int m = 1; m <= b(); ++m) {
      cc.OBJ_WEIGHTS(N() + 2 * m - 1) = cvWeight;
      cc.OBJ_WEIGHTS(N() + 2 * m) = cvWeight;
    }
    for (int i = 1; i <= cc.NMV; ++i) cc.OBJ_WEIGHTS(3 * N() + 2 * b() + i) = 0.0f;
  }

 private:
  std::unique_ptr<ControllerCommon> cc_;
};

// A problem whose optimum is easy to see: CV c's change at point p is
// gain(c, i) x (p / NP) x (1 - 0.05 (j - 1)) per unit move j of MV i, with gain(c, i) = 1 / (c + i - 1);
// every CV is asked to change by low .. high (hard limits 1 outside, penalties 1 and 10) at every
// point; every MV may move `size` a move and `reach` in all; CV weights 1, move suppression 0.05.
inline void SetTargetProblem(OptimiserFixture& f, float low, float high, float size, float reach) {
  ControllerCommon& cc = f.cc();
  f.SetMatrix([&](int row, int col) {
    const int c = (row - 1) / cc.NP + 1, p = (row - 1) % cc.NP + 1;
    const int i = (col - 1) / cc.NM + 1, j = (col - 1) % cc.NM + 1;
    return 1.0f / static_cast<float>(c + i - 1) * static_cast<float>(p) /
           static_cast<float>(cc.NP) * (1.0f - 0.05f * static_cast<float>(j - 1));
  });
  for (int i = 1; i <= cc.NMV; ++i) f.SetMoveBounds(i, size, -reach, reach);
  for (int c = 1; c <= cc.NCV; ++c) f.SetCvRange(c, low, high, 1.0f, 1.0f, 10.0f);
  f.SetUniformWeights(1.0f, 0.05f, 0.0f);
}

// The generator's float draws from a given state, as RANDOM_UNIFORM makes them.
class DrawReplica {
 public:
  explicit DrawReplica(std::int32_t state) : s_(state) {}
  float Next() {
    s_ = s_ * 48271 % 2147483647;
    return static_cast<float>(static_cast<double>(s_) * 0x1p-31);
  }

 private:
  std::int64_t s_;
};

// Number of draws the generator made between two of its states (at most `limit`; -1 beyond).
inline long DrawsBetween(std::int32_t before, std::int32_t after, long limit = 10000000) {
  std::int64_t s = before == 0 ? -1 : before;
  if (s < 0) s += 2147483647;
  for (long n = 0; n <= limit; ++n) {
    if (s == after) return n;
    s = s * 48271 % 2147483647;
  }
  return -1;
}

}  // namespace torve::library::testing
