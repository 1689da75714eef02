/*
 * Finds the stretches of points where the dependent and each input are valid at once, then picks
 * the points the fit compares. Points are flagged, runs of flagged points become segments, and the
 * inputs are tested for movement in the segments long enough to use. Fit points are laid out only
 * when each input moves somewhere; with another outcome FitPointCount stays 0.
 */
#include "torve/identify/GoodSegments.h"

#include "torve/identify/ModelResponse.h"

namespace torve::identify {

namespace {

bool in_segments(const VarSegments& s, int k) {
  for (int i = 1; i <= s.count; ++i)
    if (s.start[i] <= k && k <= s.end[i]) return true;
  return false;
}

bool input_moves_in(const IdentTables& t, int j, int m) {
  const float* mv = t.moves(j);
  const float first = mv[t.SegStart[m]];
  for (int k = t.SegStart[m]; k <= t.SegEnd[m]; ++k)
    if (mv[k] != first) return true;
  return false;
}

}  // namespace

SegmentResult find_overall_segments(IdentTables& t) {
  SegmentResult r;
  const int P = t.PointsUsed;
  for (int k = 1; k <= P; ++k) {
    bool good = in_segments(t.DepSegs, k);
    for (int j = 1; good && j <= t.InputCount; ++j) good = in_segments(t.InputSegs[j], k);
    t.GoodPointFlag[k] = good ? 1 : 0;
  }

  t.SegmentCount = 0;
  t.SegStart.fill(0);
  t.SegEnd.fill(0);
  t.FitPointCount = 0;
  bool inside = false;
  for (int k = 1; k <= P; ++k) {
    const bool good = t.GoodPointFlag[k] == 1;
    if (good && !inside) {
      if (t.SegmentCount == MAX_SEGMENTS) {
        r.outcome = SegmentOutcome::TooManySegments;
        return r;
      }
      t.SegStart[++t.SegmentCount] = k;
    } else if (!good && inside) {
      t.SegEnd[t.SegmentCount] = k - 1;
    }
    inside = good;
  }
  if (inside) t.SegEnd[t.SegmentCount] = P - 1;

  if (t.SegmentCount == 0) {
    r.outcome = SegmentOutcome::NoOverallSegment;
    return r;
  }
  bool anyLong = false;
  for (int m = 1; m <= t.SegmentCount; ++m) anyLong = anyLong || segment_used(t, m);
  if (!anyLong) {
    r.outcome = SegmentOutcome::NoLongSegment;
    return r;
  }

  for (int j = 1; j <= t.InputCount; ++j) {
    for (int m = 1; m <= t.SegmentCount; ++m) {
      if (!segment_used(t, m)) continue;
      if (input_moves_in(t, j, m)) {
        ++r.perturbed;
        break;
      }
      // Recorded until the first segment where the input moves, so an input can be listed here and
      // still count as perturbed.
      r.notPerturbed.emplace_back(j, m);
    }
  }
  if (r.perturbed < t.InputCount) {
    r.outcome = SegmentOutcome::Bypass;
    return r;
  }

  for (int m = 1; m <= t.SegmentCount; ++m)
    if (segment_used(t, m)) r.total += t.SegEnd[m] - t.SegStart[m] - t.ResponseTime;
  // Rounds up: with a target of 100, 250 candidates give a stride of 3.
  t.FitStride = (r.total + FIT_POINT_TARGET - 1) / FIT_POINT_TARGET;
  if (t.FitStride < 1) t.FitStride = 1;
  for (int m = 1; m <= t.SegmentCount; ++m) {
    if (!segment_used(t, m)) continue;
    // Walks the candidates counted in total: segment 11 to 100 with response time 30 has 59,
    // points 42 to 100.
    for (int k = t.SegStart[m] + t.ResponseTime + 1; k <= t.SegEnd[m]; k += t.FitStride)
      t.FitPoints[++t.FitPointCount] = k;
  }
  r.outcome = SegmentOutcome::Fit;
  return r;
}

}  // namespace torve::identify
