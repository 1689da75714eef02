#include "torve/identify/ModelDerivative.h"

#include <algorithm>

#include "torve/identify/ModelResponse.h"

namespace torve::identify {

void MODEL_DERIVATIVE(IdentTables& t, FitWorkspace& ws, float* W, int j, float delta,
                      double* change, SearchProgress& progress) {
  float* series = t.ModelSeries.data();
  std::fill(series + 1, series + 1 + t.PointsUsed, 0.0f);
  const int ind = (j + PARAMS_PER_INPUT - 1) / PARAMS_PER_INPUT;
  float* group = W + 1 + PARAMS_PER_INPUT * (ind - 1);

  if ((j - 1) % PARAMS_PER_INPUT == 0) {
    // The base table is the input's response at the unmoved parameters.
    const float moved = W[j];
    W[j] = moved - delta;
    ws.BaseHorizon = model_horizon(group);
    fill_step_table(group, ws.BaseHorizon, t.StepResponse.data());
    W[j] = moved;
  }

  // Both tables are built and held as MODEL_RESPONSE builds them, so the column is the change of
  // the prediction the search fits, up to the later of the two horizons (the difference is
  // constant after it).
  float* diff = ws.PerturbedResponse.data();
  const int ns = model_horizon(group);
  fill_step_table(group, ns, diff);
  for (int k = 1; k <= STEP_TABLE_SIZE; ++k) diff[k] -= t.StepResponse[k];

  convolve_moves(t, ind, diff, std::max(ns, ws.BaseHorizon), series);
  for (int m = 1; m <= t.SegmentCount; ++m) {
    if (!segment_used(t, m)) continue;
    const int k0 = t.SegStart[m] + t.ResponseTime;
    series[k0] = 0.0f;
    for (int k = k0 + 1; k <= t.SegEnd[m]; ++k) series[k] = series[k - 1] + series[k];
  }
  for (int i = 1; i <= t.FitPointCount; ++i) change[i] = series[t.FitPoints[i]];
  progress.derivative_done();
}

}  // namespace torve::identify
