/*
 * Sizes the buffers of a fit once, for the largest parameter and point counts, and fills them with
 * zeros. Arrays with one element extra are indexed from 1, the others from 0.
 */
#include "torve/identify/FitWorkspace.h"

namespace torve::identify {

namespace {
constexpr size_t K = MAX_PARAMS;
constexpr size_t N = MAX_FIT_POINTS;
}  // namespace

FitWorkspace::FitWorkspace()
    : IdentParams(K + 1, 0.0f),
      ParamLower(K + 1, 0.0f),
      ParamUpper(K + 1, 0.0f),
      FitTarget(N + 1, 0.0f),
      FitModel(N + 1, 0.0f),
      TrialParams(K + 1, 0.0f),
      TrialModel(N + 1, 0.0f),
      Jacobian(K * N, 0.0),
      Normal(K * K, 0.0),
      Gradient(K, 0.0),
      Scale(K, 0.0),
      Damped(K * (K + 1), 0.0),
      Correction(K, 0.0),
      Change(N + 1, 0.0) {}

}  // namespace torve::identify
