#pragma once
// Hand-made tables for the numeric tests: a run of given length with one or more inputs whose
// moves are set point by point, and overall segments with their fit points.
#include <memory>
#include <utility>
#include <vector>

#include "torve/identify/DataPreparation.h"
#include "torve/identify/IdentTables.h"
#include "torve/identify/ModelResponse.h"

namespace torve::identify::testing {

inline std::unique_ptr<IdentTables> make_tables(int points, int inputs, int responseTime) {
  auto t = std::make_unique<IdentTables>();
  t->PointsUsed = points;
  t->InputCount = inputs;
  t->ResponseTime = responseTime;
  for (int j = 1; j <= inputs; ++j) {
    std::fill(t->moves(j) + 1, t->moves(j) + 1 + points, 0.0f);
    compute_move_gaps(*t, j);
  }
  return t;
}

inline void set_move(IdentTables& t, int j, int k, float u) {
  t.moves(j)[k] = u;
  compute_move_gaps(t, j);
}

// Overall segments as given, fit points every stride-th point after the response time.
inline void set_segments(IdentTables& t, const std::vector<std::pair<int, int>>& segs,
                         int stride = 1) {
  t.SegmentCount = static_cast<int>(segs.size());
  t.FitStride = stride;
  t.FitPointCount = 0;
  for (int m = 1; m <= t.SegmentCount; ++m) {
    t.SegStart[m] = segs[m - 1].first;
    t.SegEnd[m] = segs[m - 1].second;
    if (!segment_used(t, m)) continue;
    for (int k = t.SegStart[m] + t.ResponseTime + 1; k <= t.SegEnd[m]; k += stride)
      t.FitPoints[++t.FitPointCount] = k;
  }
}

// One group of nine parameters (K1, T1, D1, K2, T2, D2, K3, T3, D3) with only term 1 active.
inline std::vector<float> single_term(float K, float T, float D) {
  return {K, T, D, 0.0f, 1.0f, D + 1.0f, 0.0f, 1.0f, D + 2.0f};
}

}  // namespace torve::identify::testing
