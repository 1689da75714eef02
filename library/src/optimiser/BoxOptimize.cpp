// BOX_OPTIMIZE: the optimisation passes of one control step. Two runs of the complex method with
// the full objective, simplification trials, a run without the CV terms, single-move refinement,
// zeroing trials and the final clean-up. During the passes MOVE_PLAN holds the best plan found
// (XB) and `fbest_` its stored value.

#include <algorithm>
#include <cmath>
#include <vector>

#include "optimiser/BoxComplex.h"
#include "optimiser/MovePlanProblem.h"
#include "optimiser/PassRules.h"
#include "optimiser/RefineMoves.h"
#include "optimiser/WeightLayout.h"
#include "torve/library/MovePlanOptimiser.h"

namespace torve::library {
namespace {

constexpr int kFirstVertices = 4;  // starting slots the passes fill before each run

class OptimisationPasses {
 public:
  explicit OptimisationPasses(ControllerCommon& cc)
      : cc_(cc),
        work_(cc),
        n_(work_.N),
        scratch_(2 * n_, n_, work_.nm),
        settings_{2 * n_,  20 * n_ + 50, 1.3f,
                  0.0025f, 0.05f * std::sqrt(static_cast<float>(cc.NMV)), 3},
        savedWeights_(static_cast<std::size_t>(WeightLayout(cc).RestBlockStart() - 1 + cc.NMV)) {}

  std::int32_t Run() {
    SetUp();
    for (int run = 1; run <= 2; ++run) {
      SetBoundVertices(3, 4);
      for (int v = 1; v <= kFirstVertices; ++v) {
        if (MAKE_FEASIBLE(cc_, work_, v) != kFeasible) {
          for (int k = 1; k <= n_; ++k) cc_.MOVE_PLAN(k) = 0.0f;
          return kNotFeasible;
        }
      }
      const ComplexResult result = BOX_COMPLEX(cc_, work_, scratch_, settings_);
      status_ = result.status;
      for (int k = 1; k <= n_; ++k) cc_.MOVE_PLAN(k) = cc_.VERTEX_X(result.best, k);
      CopyVertex(cc_, result.best, 1, n_);
      fbest_ = cc_.VERTEX_F(1);
      working_ = 1;
    }
    SimplificationTrials();
    RunWithoutCvTerms();
    REFINE_MOVES(cc_, work_, fbest_, working_);
    ZeroingTrials();
    CleanUp();
    return status_;
  }

 private:
  float& X(int v, int k) { return cc_.VERTEX_X(v, k); }
  float& Working(int k) { return cc_.VERTEX_X(working_, k); }
  int FirstMove(int i) const { return (i - 1) * work_.nm + 1; }

  void SetUp() {
    cc_.OBJ_SCALE = 1.0f;
    SetVariableBounds(cc_);
    SET_LIMIT_MARGINS(cc_);
    BuildTermLists(cc_, work_);
    LoadDynamicMatrixRows(cc_, work_);
    for (int k = 1; k <= n_; ++k) {
      X(1, k) = cc_.MOVE_PLAN(k);
      X(2, k) = std::min(0.0f, cc_.VAR_HIGH(k));
    }
    work_.firstRun = true;
  }

  void SetBoundVertices(int lowVertex, int highVertex) {
    for (int k = 1; k <= n_; ++k) {
      X(lowVertex, k) = cc_.VAR_LOW(k);
      X(highVertex, k) = cc_.VAR_HIGH(k);
    }
  }

  void PutBack() {
    for (int k = 1; k <= n_; ++k) Working(k) = cc_.MOVE_PLAN(k);
    cc_.VERTEX_F(working_) = fbest_;
  }
  void Accept() {
    for (int k = 1; k <= n_; ++k) cc_.MOVE_PLAN(k) = Working(k);
    fbest_ = cc_.VERTEX_F(working_);
  }

  // Corrects and values the changed working vertex; keeps it when its value is at least fbest
  // (ties accepted), otherwise puts XB back. `keepZero` names a coordinate the correction must
  // leave at 0 for the trial to count (0: none).
  void Trial(int keepZero = 0) {
    status_ = MAKE_FEASIBLE(cc_, work_, working_);
    if (status_ == kFeasible && (keepZero == 0 || Working(keepZero) == 0.0f)) {
      EVAL_OBJECTIVE(cc_, work_, working_);
      if (cc_.VERTEX_F(working_) >= fbest_) {
        Accept();
        return;
      }
    }
    PutBack();
  }

  void SimplificationTrials() {
    const int nm = work_.nm;
    for (int i = 1; i <= cc_.NMV; ++i) {  // merge the later moves into the first
      const int first = FirstMove(i);
      for (int j = 2; j <= nm; ++j) {
        Working(first) = Working(first) + Working(first + j - 1);
        Working(first + j - 1) = 0.0f;
      }
      Trial();
    }
    for (int i = 1; i <= cc_.NMV; ++i) {  // drop the first move
      const int first = FirstMove(i);
      if (Working(first) == 0.0f) continue;
      Working(first) = 0.0f;
      Trial();
    }
    for (int i = 1; i <= cc_.NMV; ++i) {  // delay the first move to the second
      const int first = FirstMove(i);
      if (Working(first) == 0.0f) continue;
      Working(first + 1) = Working(first + 1) + Working(first);
      Working(first) = 0.0f;
      Trial();
    }
  }

  // The third run searches with the CV point weights set to 0 (the scale of the first run stays);
  // its plan replaces XB when, valued with the full weights, it reaches 0.9999 x fbest.
  void RunWithoutCvTerms() {
    const WeightLayout w(cc_);
    auto& W = cc_.OBJ_WEIGHTS;
    std::copy_n(W.data(), savedWeights_.size(), savedWeights_.begin());
    for (int e = w.CvBlockFirst(); e <= w.CvBlockLast(); ++e) W(e) = 0.0f;
    BuildTermLists(cc_, work_);

    for (int k = 1; k <= n_; ++k) X(1, k) = cc_.MOVE_PLAN(k);
    SetBoundVertices(2, 3);
    working_ = 1;
    bool startsFeasible = true;
    for (int v = 1; v <= 3 && startsFeasible; ++v) {
      status_ = MAKE_FEASIBLE(cc_, work_, v);
      startsFeasible = status_ == kFeasible;
    }
    if (startsFeasible) {
      const ComplexResult result = BOX_COMPLEX(cc_, work_, scratch_, settings_);
      status_ = result.status;
      working_ = result.best;
    }

    std::copy(savedWeights_.begin(), savedWeights_.end(), W.data());
    BuildTermLists(cc_, work_);

    if (status_ == kNotFeasible) {
      PutBack();
      return;
    }
    EVAL_OBJECTIVE(cc_, work_, working_);
    if (ThirdRunAccepted(cc_.VERTEX_F(working_), fbest_)) {
      Accept();
    } else {
      PutBack();
    }
  }

  void ZeroingTrials() {
    for (int i = 1; i <= cc_.NMV; ++i) {
      const int first = FirstMove(i);
      Working(first) = 0.0f;
      Trial(first);
    }
    for (int i = 1; i <= cc_.NMV; ++i) {
      for (int j = 0; j < work_.nm; ++j) Working(FirstMove(i) + j) = 0.0f;
      Trial();
    }
  }

  void CleanUp() {
    for (int k = 1; k <= n_; ++k) cc_.MOVE_PLAN(k) = CleanMove(cc_.MOVE_PLAN(k), cc_.VAR_HIGH(k));
  }

  ControllerCommon& cc_;
  MovePlanWork work_;
  const int n_;
  ComplexWork scratch_;
  const ComplexSettings settings_;
  std::vector<float> savedWeights_;
  float fbest_ = 0.0f;
  int working_ = 1;
  std::int32_t status_ = kFeasible;
};

}  // namespace

void BOX_OPTIMIZE(ControllerCommon& cc, std::int32_t& status) {
  if (cc.NMV <= 0 || cc.NM <= 0) {  // no move variables: nothing to optimise
    status = kOptimiserOk;
    return;
  }
  status = OptimisationPasses(cc).Run();
}

}  // namespace torve::library
