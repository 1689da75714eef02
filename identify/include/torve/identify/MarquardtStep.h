#pragma once
// One iteration of the bounded Levenberg-Marquardt fit of the full model at the fit points.
#include "torve/identify/FitWorkspace.h"
#include "torve/identify/IdentTables.h"
#include "torve/identify/SearchProgress.h"

namespace torve::identify {

// The argument records the caller keeps between calls. Zero or negative values of the raise factor,
// damping factor and both step tolerances are replaced by 10, 0.01, 0.001 and 0.00002.
struct MarquardtArgs {
  int K = 0;                // parameters
  int N = 0;                // fit points
  double objective = 0.0;   // objective at B; on entry the previous call's
  float raise = 0.0f;
  float damping = 0.0f;
  float tolFloor = 0.0f;
  float tol = 0.0f;
  int callCount = 0;
  int status = 0;           // K after the first call; n > 0 improved; 0 converged; -1, -4 stop
  float angle = 0.0f;       // degrees between the last correction and the gradient
};

struct FitContext {
  IdentTables& t;
  FitWorkspace& ws;
  SearchProgress& progress;
};

// Evaluates the model at W(1..K): fills ModelSeries and values(1..N) at the fit points.
void FIT_EVALUATE(FitContext& c, int K, const float* W, float* values);

// Sum of squared (or, with AbsoluteFitFlag 1, absolute) residuals of values(1..N) to FitTarget.
double fit_objective(const FitContext& c, int N, const float* values);

float ARC_COSINE(float x);

// The first call (callCount <= 0) only evaluates the parameters in ws.IdentParams. A later call
// forms the Jacobian and the normal equations and tries damping factors until the objective falls
// or the damping passes 1e8; a zero or non-finite pivot ends the call with status -1 and the
// parameters unchanged. On return ws.IdentParams holds the accepted parameters, ws.FitModel and
// ModelSeries their prediction. Allocates nothing.
void MARQUARDT_STEP(FitContext& c, MarquardtArgs& a);

}  // namespace torve::identify
