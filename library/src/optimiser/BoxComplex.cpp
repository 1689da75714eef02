#include "optimiser/BoxComplex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "torve/library/RandomUniform.h"

namespace torve::library {
namespace {

constexpr float kExpansion = 2.0f;
constexpr float kContraction = 0.5f;
constexpr float kShrink = 0.5f;
constexpr float kFlatSpread = 1.0e-4f;
constexpr float kRelativeOffset = 0.001f;  // added to the worst value in the relative test

// One run of the method. The centroid of all vertices but the worst is taken from a running sum
// of all vertices kept in double precision: the sum is formed afresh after the initial evaluation
// and after every shrink, and updated by removing a vertex before it moves and adding it back
// after. The centroid is that sum less the worst vertex, divided by K - 1, rounded to a 32-bit
// float.
class ComplexRun {
 public:
  ComplexRun(ControllerCommon& cc, MovePlanWork& work, ComplexWork& scratch,
             const ComplexSettings& settings)
      : cc_(cc), work_(work), scratch_(scratch), s_(settings), n_(work.N) {}

  ComplexResult Run() {
    if (!BuildRandomVertices()) return Finish();
    for (int v = 1; v <= s_.vertices; ++v) EVAL_OBJECTIVE(cc_, work_, v);
    if (work_.firstRun) ScaleObjective();

    int counter = 1;
    for (;;) {  // full sort, flat test and a new sum: at the start and after every shrink
      if (SortIsFlat()) {
        best_ = 1;
        return Finish();
      }
      RecomputeSum();
      for (;;) {
        const int second = SecondWorst();
        const float spread = F(best_) - F(worst_);
        if (spread <= s_.absTolerance ||
            spread / std::abs(F(worst_) + kRelativeOffset) <= s_.relTolerance) {
          if (++counter >= s_.gamma) return Finish();
        } else {
          counter = 1;
        }

        float oldWorst = F(worst_);
        FormCentroid(worst_);
        RemoveFromSum(worst_);
        for (int k = 1; k <= n_; ++k) {
          X(worst_, k) = (1.0f + s_.alpha) * Xc(k) - s_.alpha * X(worst_, k);
        }
        if (!Correct(worst_)) return Finish();
        EVAL_OBJECTIVE(cc_, work_, worst_);
        const int moved = worst_;
        const float reflected = F(moved);

        if (reflected > F(best_)) {
          best_ = moved;
          worst_ = second;
          Expand(moved, reflected);
        } else if (reflected > F(second)) {
          worst_ = second;
        } else {
          oldWorst = std::max(oldWorst, reflected);
          SaveVertex(moved);
          for (int k = 1; k <= n_; ++k) X(moved, k) = (Xc(k) + Saved(k)) * kContraction;
          if (!Correct(moved)) return Finish();
          EVAL_OBJECTIVE(cc_, work_, moved);
          if (F(moved) > oldWorst) {
            if (F(moved) > F(second)) worst_ = second;
            if (F(moved) > F(best_)) best_ = moved;
          } else {
            RestoreVertex(moved, reflected);
            if (!Shrink(moved)) return Finish();
            if (++iterations_ <= s_.maxIterations) break;
            ++iterations_;
            return Finish();
          }
        }
        AddToSum(moved);
        if (++iterations_ > s_.maxIterations) return Finish();
      }
    }
  }

 private:
  float& X(int v, int k) { return cc_.VERTEX_X(v, k); }
  float& F(int v) { return cc_.VERTEX_F(v); }
  float Xc(int k) const { return scratch_.centroid[static_cast<std::size_t>(k - 1)]; }
  float& Saved(int k) { return scratch_.saved[static_cast<std::size_t>(k - 1)]; }

  ComplexResult Finish() {
    ComplexResult r;
    r.iterations = iterations_;
    r.best = best_;
    r.status = status_;
    return r;
  }

  bool Correct(int v) {
    status_ = MAKE_FEASIBLE(cc_, work_, v);
    return status_ == kFeasible;
  }

  // All (K - 3) sets of NM numbers are drawn before the first vertex is built, so a run consumes
  // the same draws whether or not its vertices can be corrected; the last set is not used. Every
  // MV takes the same number for the same move position.
  bool BuildRandomVertices() {
    const int nm = work_.nm;
    const int sets = s_.vertices - 3;
    std::int32_t seed = 0;
    for (int q = 0; q < sets * nm; ++q) scratch_.draws[static_cast<std::size_t>(q)] =
        RANDOM_UNIFORM(cc_, seed);
    for (int set = 1; set <= s_.vertices - 4; ++set) {
      const int v = 4 + set;
      for (int i = 1; i <= work_.nmv; ++i) {
        for (int j = 1; j <= nm; ++j) {
          const int k = (i - 1) * nm + j;
          const float u = scratch_.draws[static_cast<std::size_t>((set - 1) * nm + j - 1)];
          X(v, k) = cc_.VAR_LOW(k) + u * (cc_.VAR_HIGH(k) - cc_.VAR_LOW(k));
        }
      }
      if (!Correct(v)) return false;
    }
    return true;
  }

  void ScaleObjective() {
    float largest = -1.0e-30f;
    for (int v = 1; v <= s_.vertices; ++v) largest = std::max(largest, std::abs(F(v)));
    cc_.OBJ_SCALE = largest > 0.0f ? 100.0f / largest : 1.0f;
    for (int v = 1; v <= s_.vertices; ++v) F(v) = F(v) * cc_.OBJ_SCALE;
    work_.firstRun = false;
  }

  // Worst and best vertex, ties keeping the lower number; true when the complex is flat.
  bool SortIsFlat() {
    worst_ = 1;
    best_ = 1;
    for (int v = 2; v <= s_.vertices; ++v) {
      if (F(worst_) > F(v)) {
        worst_ = v;
      } else if (F(best_) < F(v)) {
        best_ = v;
      }
    }
    return F(best_) - F(worst_) <= kFlatSpread;
  }

  // The vertex other than the worst with the lowest value, ties going to the higher number.
  int SecondWorst() {
    int second = 0;
    for (int v = 1; v <= s_.vertices; ++v) {
      if (v == worst_) continue;
      if (second == 0 || F(v) <= F(second)) second = v;
    }
    return second;
  }

  // Each variable's sum adds the vertices in order.
  void RecomputeSum() {
    std::fill_n(scratch_.vertexSum.begin(), n_, 0.0);
    for (int v = 1; v <= s_.vertices; ++v) AddToSum(v);
  }
  void RemoveFromSum(int v) {
    for (int k = 1; k <= n_; ++k) scratch_.vertexSum[static_cast<std::size_t>(k - 1)] -= X(v, k);
  }
  void AddToSum(int v) {
    for (int k = 1; k <= n_; ++k) scratch_.vertexSum[static_cast<std::size_t>(k - 1)] += X(v, k);
  }
  void FormCentroid(int excluded) {
    const double others = static_cast<double>(s_.vertices - 1);
    for (int k = 1; k <= n_; ++k) {
      const double sum = scratch_.vertexSum[static_cast<std::size_t>(k - 1)];
      scratch_.centroid[static_cast<std::size_t>(k - 1)] =
          static_cast<float>((sum - X(excluded, k)) / others);
    }
  }

  void SaveVertex(int v) {
    for (int k = 1; k <= n_; ++k) Saved(k) = X(v, k);
  }
  void RestoreVertex(int v, float value) {
    for (int k = 1; k <= n_; ++k) X(v, k) = Saved(k);
    F(v) = value;
  }

  // The reflected point improved on the best vertex: try twice its distance from the centroid.
  // A failed correction is not an error here; the reflected point is kept, and the status word
  // keeps the failure until the next correction.
  void Expand(int v, float reflected) {
    SaveVertex(v);
    for (int k = 1; k <= n_; ++k) X(v, k) = Xc(k) + kExpansion * (Saved(k) - Xc(k));
    if (!Correct(v)) {
      RestoreVertex(v, reflected);
      return;
    }
    EVAL_OBJECTIVE(cc_, work_, v);
    if (F(v) < reflected) RestoreVertex(v, reflected);
  }

  // Every vertex but `kept` moves halfway toward the best vertex (which itself stays), in rising
  // order; false when one cannot be corrected.
  bool Shrink(int kept) {
    for (int v = 1; v <= s_.vertices; ++v) {
      if (v == kept) continue;
      for (int k = 1; k <= n_; ++k) X(v, k) = (X(best_, k) + X(v, k)) * kShrink;
      if (!Correct(v)) return false;
      EVAL_OBJECTIVE(cc_, work_, v);
    }
    return true;
  }

  ControllerCommon& cc_;
  MovePlanWork& work_;
  ComplexWork& scratch_;
  const ComplexSettings& s_;
  const int n_;
  int iterations_ = 1;
  int best_ = 1;
  int worst_ = 1;
  std::int32_t status_ = kFeasible;
};

}  // namespace

ComplexWork::ComplexWork(int vertices, int n, int nm)
    : draws(static_cast<std::size_t>(std::max(0, (vertices - 3) * nm))),
      vertexSum(static_cast<std::size_t>(n)),
      centroid(static_cast<std::size_t>(n)),
      saved(static_cast<std::size_t>(n)) {}

ComplexResult BOX_COMPLEX(ControllerCommon& cc, MovePlanWork& work, ComplexWork& scratch,
                          const ComplexSettings& settings) {
  return ComplexRun(cc, work, scratch, settings).Run();
}

}  // namespace torve::library
