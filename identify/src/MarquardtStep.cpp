/*
 * Carries out one step of a damped least-squares fit. The first call only evaluates the starting
 * parameters; later calls form the Jacobian and the normal equations, then raise the damping until
 * a trial lowers the objective or the step is given up. State between calls lives in the caller's
 * MarquardtArgs and in the workspace, where FitModel must belong to IdentParams when a call
 * begins, because the gradient is taken from it.
 */
#include "torve/identify/MarquardtStep.h"

#include <algorithm>
#include <cmath>

#include "torve/identify/ModelDerivative.h"
#include "torve/identify/ModelResponse.h"

namespace torve::identify {

// Overwrites ModelSeries, which afterwards belongs to the parameters evaluated last. W counts from
// 1.
void FIT_EVALUATE(FitContext& c, int K, const float* W, float* values) {
  MODEL_RESPONSE(c.t, K, W + 1);
  for (int i = 1; i <= c.t.FitPointCount; ++i) values[i] = c.t.ModelSeries[c.t.FitPoints[i]];
  c.progress.evaluated();
}

double fit_objective(const FitContext& c, int N, const float* values) {
  const bool absolute = c.t.AbsoluteFitFlag == 1;
  double sum = 0.0;
  for (int i = 1; i <= N; ++i) {
    const double r = static_cast<double>(values[i]) - c.ws.FitTarget[i];
    sum += absolute ? std::fabs(r) : r * r;
  }
  return sum;
}

// Uses the arctangent of sqrt(1 - a * a) / a, so 0 is answered first to avoid dividing by it, and
// sizes above 1 are cut to 1.
float ARC_COSINE(float x) {
  if (x == 0.0f) return 1.5707963f;
  const float a = std::min(std::fabs(x), 1.0f);
  const float r = std::atan(std::sqrt(1.0f - a * a) / a);
  return x < 0.0f ? 3.14159265f - r : r;
}

// A gain moves by a tenth of its size but at least 0.01, so the step is not zero when
// form_jacobian divides by it. It turns downward at the upper bound: a time of 9.8 with bound 10
// gets -0.5.
float parameter_step(int j, float b, float upper) {
  const bool gain = (j - 1) % 3 == 0;
  const float delta = gain ? std::max(0.1f * std::fabs(b), 0.01f) : 0.5f;
  return b + delta > upper ? -delta : delta;
}

void raise_dead_times(float* W, int K) {
  for (int g = 0; g < K / PARAMS_PER_INPUT; ++g) {
    float* p = W + 1 + PARAMS_PER_INPUT * g;
    // The second term must be settled before the third is measured against it: dead times 5, 3, 4
    // become 5, 6, 7.
    p[5] = std::max(p[5], p[2] + 1.0f);
    p[8] = std::max(p[8], p[5] + 1.0f);
  }
}

// Scales the system, adds lambda to its diagonal and solves it by Gauss-Jordan elimination without
// exchanging rows. A and g stay unchanged, so the caller can retry with another lambda. work needs
// K rows of K + 1 values, and s must hold no zero.
bool solve_damped(const double* A, const double* g, const double* s, int K, double lambda,
                  double* work, double* x) {
  const int W = K + 1;
  for (int j = 0; j < K; ++j) {
    double* row = work + static_cast<size_t>(j) * W;
    const double* a = A + static_cast<size_t>(j) * K;
    for (int l = 0; l < K; ++l) row[l] = a[l] / (s[j] * s[l]);
    row[j] += lambda;
    row[K] = g[j] / s[j];
  }
  for (int p = 0; p < K; ++p) {
    double* prow = work + static_cast<size_t>(p) * W;
    const double pivot = prow[p];
    if (pivot == 0.0 || !std::isfinite(pivot)) return false;
    // Column p itself is left alone, since no later step reads it.
    for (int l = p + 1; l <= K; ++l) prow[l] /= pivot;
    for (int r = 0; r < K; ++r) {
      if (r == p) continue;
      double* rrow = work + static_cast<size_t>(r) * W;
      const double f = rrow[p];
      if (f == 0.0) continue;
      for (int l = p + 1; l <= K; ++l) rrow[l] -= f * prow[l];
    }
  }
  for (int j = 0; j < K; ++j) {
    x[j] = work[static_cast<size_t>(j) * W + K] / s[j];
    if (!std::isfinite(x[j])) return false;
  }
  return true;
}

namespace {

constexpr double GRADIENT_LIMIT = 1e10;
constexpr double FROZEN_DIAGONAL = 1e-20;
constexpr float DAMPING_LIMIT = 1e8f;

void form_jacobian(FitContext& c, const MarquardtArgs& a) {
  FitWorkspace& ws = c.ws;
  for (int j = 1; j <= a.K; ++j) {
    // Starts again from the current parameters, so that only parameter j differs.
    std::copy(ws.IdentParams.begin() + 1, ws.IdentParams.begin() + 1 + a.K,
              ws.TrialParams.begin() + 1);
    const float delta = parameter_step(j, ws.IdentParams[j], ws.ParamUpper[j]);
    ws.TrialParams[j] = ws.IdentParams[j] + delta;
    MODEL_DERIVATIVE(c.t, ws, ws.TrialParams.data(), j, delta, ws.Change.data(), c.progress);
    double* column = &ws.Jacobian[static_cast<size_t>(j - 1) * a.N];
    for (int i = 1; i <= a.N; ++i) column[i - 1] = ws.Change[i] / delta;
  }
}

// Normal equations with the gradient; returns the sum of the squared gradient (before scaling).
double form_normal_equations(FitContext& c, const MarquardtArgs& a) {
  FitWorkspace& ws = c.ws;
  const int K = a.K, N = a.N;
  for (int j = 0; j < K; ++j) {
    const double* pj = &ws.Jacobian[static_cast<size_t>(j) * N];
    double g = 0.0;
    for (int i = 0; i < N; ++i) {
      g += (static_cast<double>(ws.FitTarget[i + 1]) - ws.FitModel[i + 1]) * pj[i];
      g = std::clamp(g, -GRADIENT_LIMIT, GRADIENT_LIMIT);
    }
    ws.Gradient[j] = g;
    double* row = &ws.Normal[static_cast<size_t>(j) * K];
    for (int l = j; l < K; ++l) {
      const double* pl = &ws.Jacobian[static_cast<size_t>(l) * N];
      double s = 0.0;
      for (int i = 0; i < N; ++i) s += pj[i] * pl[i];
      row[l] = s;
    }
    for (int col = 0; col < j; ++col) row[col] = ws.Normal[static_cast<size_t>(col) * K + j];
    c.progress.row_solved();
    // A parameter without influence (or with a column too large to scale) does not move.
    if (!(row[j] > FROZEN_DIAGONAL) || !std::isfinite(row[j])) {
      // With 1 on the diagonal and no gradient, the correction comes out as 0. The 1 also keeps
      // Scale, a divisor in solve_damped, from being zero.
      std::fill(row, row + K, 0.0);
      ws.Gradient[j] = 0.0;
      row[j] = 1.0;
    }
  }
  double ss = 0.0;
  for (int j = 0; j < K; ++j) ss += ws.Gradient[j] * ws.Gradient[j];
  for (int j = 0; j < K; ++j) ws.Scale[j] = std::sqrt(ws.Normal[static_cast<size_t>(j) * K + j]);
  return ss;
}

// Trial parameters from the correction, within bounds and with the dead times of each input's
// terms in ascending order; returns the angle to the gradient in degrees.
float make_trial(FitWorkspace& ws, int K, double ss) {
  double u = 0.0, v = 0.0;
  for (int j = 1; j <= K; ++j) {
    // Summed before the bounds are applied, so the angle describes the correction as solved, not
    // as clipped.
    const double d = ws.Correction[j - 1];
    u += d * ws.Gradient[j - 1];
    v += d * d;
    float w = static_cast<float>(ws.IdentParams[j] + d);
    w = std::min(w, ws.ParamUpper[j]);
    w = std::max(w, ws.ParamLower[j]);
    ws.TrialParams[j] = w;
  }
  raise_dead_times(ws.TrialParams.data(), K);
  const double cosine = (v * ss > 0.0) ? u / std::sqrt(v * ss) : u;
  float gamma = ARC_COSINE(static_cast<float>(std::min(std::fabs(cosine), 1.0))) * 57.295776f;
  if (cosine < 0.0) gamma = 180.0f - gamma;
  return gamma;
}

int unconverged_count(const FitWorkspace& ws, const MarquardtArgs& a) {
  int n = 0;
  for (int j = 1; j <= a.K; ++j) {
    const float step = ws.TrialParams[j] - ws.IdentParams[j];
    // With a floor of 0.001 and a tolerance of 0.00002, a parameter at 10 is settled once its step
    // is about 0.0002 or less.
    if (std::fabs(step) / (a.tolFloor + std::fabs(ws.TrialParams[j])) > a.tol) ++n;
  }
  return n;
}

}  // namespace

// A status above 0 counts the parameters still moving, 0 means all have settled, -1 that the step
// was given up or points away from the gradient under heavy damping, and -4 that they settled
// under heavy damping.
void MARQUARDT_STEP(FitContext& c, MarquardtArgs& a) {
  FitWorkspace& ws = c.ws;
  if (a.raise <= 0.0f) a.raise = 10.0f;
  if (a.damping <= 0.0f) a.damping = 0.01f;
  if (a.tolFloor <= 0.0f) a.tolFloor = 0.001f;
  if (a.tol <= 0.0f) a.tol = 0.00002f;
  const int K = a.K, N = a.N;

  if (a.callCount <= 0) {
    FIT_EVALUATE(c, K, ws.IdentParams.data(), ws.FitModel.data());
    a.objective = fit_objective(c, N, ws.FitModel.data());
    a.status = K;
    ++a.callCount;
    return;
  }

  const double previous = a.objective;
  form_jacobian(c, a);
  const double ss = form_normal_equations(c, a);

  // Tries less damping than last succeeded: 0.01 with raise 10 tries 0.001, then 0.01, then 0.1.
  float lambda = a.damping / a.raise;
  bool firstFailure = true;
  bool trialEvaluated = false;
  double phi = previous;
  for (;;) {
    if (!solve_damped(ws.Normal.data(), ws.Gradient.data(), ws.Scale.data(), K, lambda,
                      ws.Damped.data(), ws.Correction.data())) {
      a.status = -1;
      break;
    }
    a.angle = make_trial(ws, K, ss);
    FIT_EVALUATE(c, K, ws.TrialParams.data(), ws.TrialModel.data());
    trialEvaluated = true;
    phi = fit_objective(c, N, ws.TrialModel.data());
    // Negated so that an objective that is not a number also counts as a failure.
    if (!(phi < previous)) {
      if (firstFailure || lambda < DAMPING_LIMIT) {
        firstFailure = false;
        lambda *= a.raise;
        continue;
      }
      a.status = -1;
      break;
    }
    // Convergence is judged by the steps alone, never by the objective against the level of the
    // data, which would end the fit of a CV far from zero long before its best parameters.
    a.status = unconverged_count(ws, a);
    if (lambda > 1.0f) {
      if (a.status == 0 && a.angle <= 45.0f)
        a.status = -4;
      else if (a.status > 0 && a.angle > 90.0f)
        a.status = -1;
    }
    break;
  }

  a.damping = lambda;
  if (!trialEvaluated || previous < phi) {
    // Keep the parameters of the previous call; the last evaluation is made at them.
    FIT_EVALUATE(c, K, ws.IdentParams.data(), ws.FitModel.data());
    phi = previous;
  } else {
    std::copy(ws.TrialParams.begin() + 1, ws.TrialParams.begin() + 1 + K,
              ws.IdentParams.begin() + 1);
    // FitModel must move along with IdentParams, because the next call does not evaluate it again.
    std::copy(ws.TrialModel.begin() + 1, ws.TrialModel.begin() + 1 + N, ws.FitModel.begin() + 1);
  }
  a.objective = phi;
  ++a.callCount;
}

}  // namespace torve::identify
