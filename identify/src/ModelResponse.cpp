/*
 * Turns nine parameters per input into a step-response table, convolves that table with the
 * input's moves and adds the result to a predicted series, then scores the prediction against the
 * measured CvSeries. MODEL_RESPONSE refills StepResponse for each input and leaves the prediction
 * in ModelSeries, which CHI_SQUARE and R_SQUARE read, so it has to run before them. The prediction
 * and both scores cover the same stretch of data: the segments that pass segment_used, after their
 * first ResponseTime points. Tables and series are indexed from 1, a parameter group from 0.
 */
#include "torve/identify/ModelResponse.h"

#include <algorithm>
#include <cmath>

#include "src/Truncate.h"

namespace torve::identify {

// Regroups three (gain, time constant, dead time) triples so that term j is found at j, 3 + j and
// 6 + j.
WorkRecord work_record(const float* g) {
  return {g[0], g[3], g[6], g[1], g[4], g[7], g[2], g[5], g[8]};
}

// Sums three delayed first-order rises. Gain 2, time constant 4 and dead time 3 give at point 7 d
// = (7 - 3) / 4 = 1 and a term of 2 * (1 - exp(-1)) = 1.264; beyond d = 5 the term takes its full
// gain.
float STEP_RESPONSE_POINT(const WorkRecord& w, int k) {
  float value = 0.0f;
  for (int j = 0; j < 3; ++j) {
    const float gain = w[j];
    const float T = std::max(w[3 + j], PARAM_FLOOR);
    const float D = std::max(w[6 + j], PARAM_FLOOR);
    float term = 0.0f;
    if (static_cast<float>(k) - D > 0.0f) {
      const float d = (static_cast<float>(k) - D) / T;
      term = (d - 5.0f > 0.0f) ? gain : gain * (1.0f - std::exp(-d));
    }
    value += term;
  }
  return value;
}

// Five time constants plus the dead time bring a term within 1 % of its gain: 10 and 4 give 54.
// The slowest term decides.
int model_horizon(const float* group) {
  int ns = 1;
  for (int term = 0; term < 3; ++term) {
    const float a = 5.0f * group[3 * term + 1] + group[3 * term + 2];
    ns = std::max(ns, truncate_clamped(a, 1, STEP_TABLE_SIZE));
  }
  return std::max(ns, MIN_MODEL_LENGTH);
}

void fill_step_table(const float* group, int ns, float* table) {
  const WorkRecord w = work_record(group);
  const int dmin = truncate_clamped(std::min({group[2], group[5], group[8]}), -1, STEP_TABLE_SIZE);
  for (int k = 1; k <= dmin; ++k) table[k] = 0.0f;
  for (int k = std::max(1, dmin + 1); k <= ns; ++k) table[k] = STEP_RESPONSE_POINT(w, k);
  const float last = ns >= 1 ? table[ns] : 0.0f;
  // The flat tail lets MODEL_DERIVATIVE subtract two tables with different horizons over their
  // full size.
  for (int k = std::max(ns, 0) + 1; k <= STEP_TABLE_SIZE; ++k) table[k] = last;
}

bool segment_used(const IdentTables& t, int m) {
  return t.SegEnd[m] - t.SegStart[m] > t.ResponseTime;
}

// Adds the change of the prediction from k - 1 to k, not its level, so callers must form the
// running sum afterwards.
void convolve_moves(const IdentTables& t, int j, const float* table, int ns, float* series) {
  const float* mv = t.moves(j);
  const int* gap = t.gaps(j);
  for (int m = 1; m <= t.SegmentCount; ++m) {
    if (!segment_used(t, m)) continue;
    const int start = t.SegStart[m];
    const int k0 = start + t.ResponseTime;
    for (int k = k0 + 1; k <= t.SegEnd[m]; ++k) {
      const int emax = std::min(k - start - 1, ns);
      double c = static_cast<double>(table[1]) * mv[k - 1];
      // The gap leads back to the nearest earlier move that is not zero: a gap of 3 at point 5
      // jumps to point 2. A gap below 1 would keep this loop from ending.
      for (int E = 2; E <= emax; E += gap[k - E]) {
        const float diff = table[E] - table[E - 1];
        c += static_cast<double>(diff) * mv[k - E];
      }
      series[k] = static_cast<float>(series[k] + c);
    }
  }
}

void MODEL_RESPONSE(IdentTables& t, int paramCount, const float* params) {
  std::fill(t.ModelSeries.begin() + 1, t.ModelSeries.begin() + 1 + t.PointsUsed, 0.0f);
  float* series = t.ModelSeries.data();
  for (int i = 1; i <= paramCount / PARAMS_PER_INPUT; ++i) {
    const float* group = params + PARAMS_PER_INPUT * (i - 1);
    const int ns = model_horizon(group);
    fill_step_table(group, ns, t.StepResponse.data());
    for (int m = 1; m <= t.SegmentCount; ++m) {
      if (segment_used(t, m)) {
        const int k0 = t.SegStart[m] + t.ResponseTime;
        // The measured value is the level on which the running sum below builds.
        series[k0] = t.CvSeries[k0];
      }
    }
    convolve_moves(t, i, t.StepResponse.data(), ns, series);
  }
  for (int m = 1; m <= t.SegmentCount; ++m) {
    if (!segment_used(t, m)) continue;
    for (int k = t.SegStart[m] + t.ResponseTime + 1; k <= t.SegEnd[m]; ++k)
      series[k] = series[k - 1] + series[k];
  }
}

float CHI_SQUARE(const IdentTables& t) {
  double sum = 0.0;
  for (int m = 1; m <= t.SegmentCount; ++m) {
    if (!segment_used(t, m)) continue;
    for (int k = t.SegStart[m] + t.ResponseTime + 1; k <= t.SegEnd[m]; k += t.FitStride) {
      const float divisor = std::fabs(t.ModelSeries[k] + 0.00001f);
      if (divisor == 0.0f) continue;
      const double r = static_cast<double>(t.ModelSeries[k]) - t.CvSeries[k];
      sum += r * r / divisor;
    }
  }
  // A sum beyond float range is no fit at all, not a perfect one.
  const float result = static_cast<float>(sum);
  return std::isfinite(result) ? result : UNIDENTIFIED_CHI_SQUARE;
}

float R_SQUARE(const IdentTables& t) {
  double sse = 0.0, sst = 0.0, sae = 0.0, sad = 0.0;
  for (int m = 1; m <= t.SegmentCount; ++m) {
    if (!segment_used(t, m)) continue;
    const int first = t.SegStart[m] + t.ResponseTime + 1;
    // A mean per segment keeps level differences between segments out of the spread.
    double mean = 0.0;
    int n = 0;
    for (int k = first; k <= t.SegEnd[m]; k += t.FitStride, ++n) mean += t.CvSeries[k];
    if (n == 0) continue;
    mean /= n;
    for (int k = first; k <= t.SegEnd[m]; k += t.FitStride) {
      const double r = static_cast<double>(t.ModelSeries[k]) - t.CvSeries[k];
      const double dev = t.CvSeries[k] - mean;
      sse += r * r;
      sst += dev * dev;
      sae += std::fabs(r);
      sad += std::fabs(dev);
    }
  }
  // Measured 1 and 3 against predicted 1.5 and 3 give 1 - 0.25 / 2 = 0.875 by squares and 1 - 0.5
  // / 2 = 0.75 by absolute values.
  const bool absolute = t.AbsoluteFitFlag == 1;
  const double spread = absolute ? sad : sst;
  if (!(spread > 0.0)) return 0.0f;
  const float r = static_cast<float>(1.0 - (absolute ? sae : sse) / spread);
  return (std::isfinite(r) && r > 0.0f) ? r : 0.0f;
}

}  // namespace torve::identify
