#pragma once
// One iteration of the bounded Levenberg-Marquardt fit of the full model at the fit points.
#include "torve/identify/FitWorkspace.h"
#include "torve/identify/IdentTables.h"
#include "torve/identify/SearchProgress.h"

namespace torve::identify {

// The argument records the caller keeps between calls. Zero or negative values of the raise factor,
// damping factor and both step tolerances are replaced by 10, 0.01, 0.001 and 0.00002.
struct MarquardtArgs {
  int K = 0;               // parameters
  int N = 0;               // fit points
  double objective = 0.0;  // objective at B, summed in double; on entry the previous call's
  float raise = 0.0f;
  float damping = 0.0f;
  float tolFloor = 0.0f;
  float tol = 0.0f;
  int callCount = 0;
  int status = 0;      // K after the first call; n > 0 improved; 0 converged; -1, -4 stop
  float angle = 0.0f;  // degrees between the last correction and the gradient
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

// Step of parameter j (1-based) from value b for its Jacobian column: 10 % of a gain (at least
// 0.01), 0.5 for a time constant or dead time; negative when the upward step would pass upper.
float parameter_step(int j, float b, float upper);

// Within each group of nine of W(1..K): D2 at least D1 + 1, then D3 at least D2 + 1.
void raise_dead_times(float* W, int K);

// Solves (A* + lambda I) x = g* for the scaled normal matrix A* = A / (s s^T) and g* = g / s by
// Gauss-Jordan elimination without pivoting; x receives the unscaled correction x* / s. work holds
// K x (K + 1) values. False, with x undefined, on a zero or non-finite pivot or result.
bool solve_damped(const double* A, const double* g, const double* s, int K, double lambda,
                  double* work, double* x);

// The first call (callCount <= 0) only evaluates the parameters in ws.IdentParams. A later call
// forms the Jacobian and the normal equations and tries damping factors until the objective falls
// or the damping passes 1e8; a zero or non-finite pivot ends the call with status -1 and the
// parameters unchanged. On return ws.IdentParams holds the accepted parameters, ws.FitModel and
// ModelSeries their prediction. Allocates nothing.
void MARQUARDT_STEP(FitContext& c, MarquardtArgs& a);

}  // namespace torve::identify
