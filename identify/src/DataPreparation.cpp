/*
 * Turns raw samples, indexed from 1, into the segmented series the fit works on, changing them in
 * place. Validation measures mean and deviations, cuts the good stretches into segments and sets a
 * filter level. The later steps smooth or difference within those segments and shrink their limits
 * to match, so they need validation to have run first. For an input, smoothing comes before
 * differencing, and the resulting moves get a table of gaps.
 */
#include "torve/identify/DataPreparation.h"

#include <algorithm>
#include <cmath>

namespace torve::identify {

// Copying in ascending order works within one array: with firstPoint at least 1, the point read is
// never behind the point written. Under the log transform, zero and negative values become
// MISSING_VALUE.
void transform_and_shift(float* series, int firstPoint, int pointsUsed,
                         std::string_view transform) {
  const bool log = transform == "LOG ";
  for (int k = 1; k <= pointsUsed; ++k) {
    const float v = series[firstPoint + k - 1];
    series[k] = log ? (v > 0.0f ? std::log10(v) : MISSING_VALUE) : v;
  }
}

namespace {

struct Stats {
  int n = 0;
  double mean = 0.0, avdev = 0.0, maxdev = 0.0;
};

Stats valid_stats(const float* x, int points) {
  Stats s;
  double sum = 0.0;
  for (int k = 1; k <= points; ++k)
    if (x[k] > VALID_ABOVE) {
      ++s.n;
      sum += x[k];
    }
  if (s.n == 0) return s;
  s.mean = sum / s.n;
  double dev = 0.0;
  for (int k = 1; k <= points; ++k)
    if (x[k] > VALID_ABOVE) {
      const double d = std::fabs(x[k] - s.mean);
      dev += d;
      s.maxdev = std::max(s.maxdev, d);
    }
  s.avdev = dev / s.n;
  return s;
}

// Level from a deviation ratio: truncation toward zero, kept within int range.
int level_of(double ratio) {
  // The negated test also sends a NaN ratio to the cap, since casting it to int would be
  // undefined.
  if (!(ratio < 1e6)) return 1000000;
  return static_cast<int>(std::trunc(ratio));
}

// Cuts x(1..points) into good segments; false (with the file position of the offending start) when
// an eleventh would begin.
template <typename IsGood>
bool find_segments(const float* x, int points, int firstPoint, VarSegments& segs, IsGood good,
                   int& errorPosition) {
  segs = VarSegments{};
  int count = 0;
  bool inside = false;
  for (int k = 1; k <= points; ++k) {
    const bool g = good(x[k]);
    if (g && !inside) {
      if (++count > MAX_VAR_SEGMENTS) {
        errorPosition = firstPoint + k - 1;
        return false;
      }
      segs.start[count] = k;
      segs.count = count;
    } else if (!g && inside) {
      segs.end[count] = k - 1;
    }
    inside = g;
  }
  // A segment still open at the last point has end 0 and is closed there. Without a good point,
  // slot 1 gets the last point as start and end while count stays 0, so loops over the segments do
  // nothing.
  const int c = std::max(count, 1);
  if (segs.start[c] == 0) segs.start[c] = points;
  if (segs.end[c] == 0) segs.end[c] = points;
  return true;
}

void reject_all(VarSegments& segs, int points) {
  segs = VarSegments{};
  segs.start[1] = segs.end[1] = points;
}

// y(k) = f y(k - 1) + (1 - f) y(k) within each segment, then each segment starts one point later.
void filter_segments(float* x, VarSegments& segs, int level) {
  // Level 3 gives f = 0.3: a point keeps 70 % of its own value and takes 30 % from its already
  // smoothed predecessor. The first point of a segment only seeds this recursion, and a segment of
  // one point ends up empty.
  const float f = 0.1f * static_cast<float>(std::min(level, 5));
  for (int s = 1; s <= segs.count; ++s) {
    for (int k = segs.start[s] + 1; k <= segs.end[s]; ++k) x[k] = f * x[k - 1] + (1.0f - f) * x[k];
    segs.start[s] += 1;
  }
}

}  // namespace

ValidationOutcome VALIDATE_INPUT(IdentTables& t, int j, char setpointFlag) {
  ValidationOutcome v;
  float* x = t.moves(j);
  VarSegments& segs = t.InputSegs[j];
  const Stats s = valid_stats(x, t.PointsUsed);
  v.count = s.n;
  if (s.n == 0) {
    reject_all(segs, t.PointsUsed);
    v.error = VALID_ALL_MISSING;
    t.InputFilterLevel[j] = 0;
    return v;
  }
  v.mean = s.mean;
  v.avdev = s.avdev;
  v.maxdev = s.maxdev;
  // An average deviation of 0.7 around a mean of 0.2 gives level 3; 5 around 100 gives 0, which
  // means no smoothing. The small addend keeps a zero mean from dividing by zero.
  v.level = level_of(s.avdev / (std::fabs(s.mean) + 0.00001));
  // The comparison with this limit is strict, so an average deviation of 0 leaves no good point
  // unless flag 'X' accepts the valid values.
  const double limit = 5.0 * s.avdev;
  auto good = [&](float value) {
    return (setpointFlag == 'X' && value > VALID_ABOVE) || std::fabs(value - s.mean) < limit;
  };
  if (!find_segments(x, t.PointsUsed, t.FirstPoint, segs, good, v.segmentErrorPosition)) {
    reject_all(segs, t.PointsUsed);
    v.error = VALID_TOO_MANY_SEGMENTS;
    v.level = 0;
    t.InputFilterLevel[j] = 0;
    return v;
  }
  if (s.avdev < 0.01 * s.mean) {
    v.error = VALID_WARNING;
    v.perturbationWarning = true;
    if (s.maxdev < 0.02 * s.mean && s.maxdev < 2.0) {
      v.error = VALID_NOT_PERTURBED;
      v.perturbationError = true;
    }
  }
  t.InputFilterLevel[j] = v.level;
  return v;
}

// Each gap is the distance back to the latest earlier non-zero move, or PointsUsed when there is
// none. If point 3 holds the only move, gaps 4 and 5 are 1 and 2, while gaps 1 to 3 are
// PointsUsed.
void compute_move_gaps(IdentTables& t, int j) {
  const float* mv = t.moves(j);
  int* gap = t.gaps(j);
  gap[1] = t.PointsUsed;
  int last = 0;  // latest point with a move, 0 when none yet
  for (int k = 2; k <= t.PointsUsed; ++k) {
    if (mv[k - 1] != 0.0f) last = k - 1;
    gap[k] = last > 0 ? k - last : t.PointsUsed;
  }
}

void prepare_input_moves(IdentTables& t, int j, char setpointFlag) {
  float* x = t.moves(j);
  VarSegments& segs = t.InputSegs[j];
  if (setpointFlag == 'X') t.InputFilterLevel[j] = 0;
  if (t.InputFilterLevel[j] > 0) {
    t.InputFilterLevel[j] = std::min(t.InputFilterLevel[j], 5);
    filter_segments(x, segs, t.InputFilterLevel[j]);
  }
  // Ascending order reads x[k + 1] before it is overwritten. The move at k leads from k to k + 1,
  // so the last point of a segment would reach outside it; the ends therefore move back by one
  // afterwards.
  for (int k = 1; k < t.PointsUsed; ++k) {
    const float move = x[k + 1] - x[k];
    x[k] = std::fabs(move) < MOVE_DEAD_BAND ? 0.0f : move;
  }
  for (int s = 1; s <= segs.count; ++s) segs.end[s] -= 1;
  compute_move_gaps(t, j);
}

void DETREND_FILTER(float* y, int first, int last, int level, int detrend) {
  if (detrend > 0) {
    int k = first;
    while (k <= last) {
      if (!(y[k] > MISSING_VALUE)) {
        ++k;
        continue;
      }
      int end = k;
      while (end < last && y[end + 1] > MISSING_VALUE) ++end;
      const int N = end - k + 1;
      double sn = 0.0, sy = 0.0, sny = 0.0, snn = 0.0;
      for (int n = 1; n <= N; ++n) {
        const double v = y[k + n - 1];
        sn += n;
        sy += v;
        sny += n * v;
        snn += static_cast<double>(n) * n;
      }
      // Least-squares slope over one unbroken run, with its points numbered from 1. A run of one
      // point gives a denominator of 0 and stays unchanged.
      const double denominator = snn - sn * sn / N;
      if (denominator > 0.0) {
        const double b = (sny - sn * sy / N) / denominator;
        // The first point keeps its value and the others lose the slope relative to it: 10, 12, 14
        // has b = 2 and becomes 10, 10, 10.
        for (int n = 2; n <= N; ++n) y[k + n - 1] = static_cast<float>(y[k + n - 1] - (n - 1) * b);
      }
      k = end + 1;
    }
  }
  if (level > 0) {
    const float f = 0.1f * static_cast<float>(std::min(level, 5));
    for (int k = first + 1; k <= last; ++k)
      if (y[k - 1] > MISSING_VALUE && y[k] > MISSING_VALUE) y[k] = f * y[k - 1] + (1.0f - f) * y[k];
  }
}

ValidationOutcome VALIDATE_DATA(IdentTables& t, int& level) {
  ValidationOutcome v;
  const float* y = t.CvSeries.data();
  VarSegments& segs = t.DepSegs;
  const Stats s = valid_stats(y, t.PointsUsed);
  v.count = s.n;
  if (s.n == 0) {
    reject_all(segs, t.PointsUsed);
    level = 0;
    v.error = VALID_ALL_MISSING;
    t.AbsoluteFitFlag = 0;
    return v;
  }
  v.mean = s.mean;
  v.avdev = s.avdev;
  v.maxdev = s.maxdev;
  // A negative level on entry is kept: it makes every valid value good below, and filter_dependent
  // then does nothing. Otherwise the deviation ratio counts five times as much as for an input.
  if (level >= 0) level = level_of(5.0 * s.avdev / (std::fabs(s.mean) + 0.00001));
  t.AbsoluteFitFlag = s.mean <= 1.0 ? 1 : 0;
  const double limit = 4.0 * s.avdev;
  const int lv = level;
  auto good = [&](float value) {
    return (lv < 0 && value > VALID_ABOVE) || std::fabs(value - s.mean) < limit;
  };
  if (!find_segments(y, t.PointsUsed, t.FirstPoint, segs, good, v.segmentErrorPosition)) {
    reject_all(segs, t.PointsUsed);
    level = 0;
    v.error = VALID_TOO_MANY_SEGMENTS;
  }
  v.level = level;
  return v;
}

void filter_dependent(IdentTables& t, int jobFilter, int& level) {
  if (jobFilter != 0 || level <= 0) return;
  level = std::min(level, 5);
  filter_segments(t.CvSeries.data(), t.DepSegs, level);
}

void difference_ramp(IdentTables& t) {
  float* y = t.CvSeries.data();
  for (int s = 1; s <= t.DepSegs.count; ++s) {
    // Runs backwards because each difference needs the predecessor's original value. The first
    // point has no predecessor in its segment and drops out.
    for (int k = t.DepSegs.end[s]; k >= t.DepSegs.start[s] + 1; --k) y[k] = y[k] - y[k - 1];
    t.DepSegs.start[s] += 1;
  }
}

void ANALYZER_INTERPOLATION(float* y, VarSegments& segs) {
  for (int s = 1; s <= segs.count; ++s) {
    int a = segs.start[s];  // the latest sample: the latest point where the value changed
    for (int k = a + 1; k <= segs.end[s]; ++k) {
      if (std::fabs(y[k] - y[k - 1]) <= ANALYZER_CHANGE) continue;
      // A new sample: the values held since the previous one become a straight line to it. A
      // sample right after the previous one holds nothing in between, and is kept as it is.
      const float slope = (y[k] - y[a]) / static_cast<float>(k - a);
      // Values 3, 3, 3 followed by a new sample 6 have slope 1 and become 3, 4, 5, 6.
      for (int m = a + 1; m <= k - 1; ++m) y[m] = y[m - 1] + slope;
      a = k;
    }
    // The values held after the last sample cannot be drawn towards a next one: they leave the
    // segment, which without any change keeps only its first point.
    segs.end[s] = a;
  }
}

}  // namespace torve::identify
