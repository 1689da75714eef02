/*
 * Runs the parameter fit as a series of Marquardt steps until a stop rule applies. start_fit
 * writes start values, bounds and the target values into the workspace, and PATTERN_SEARCH then
 * repeats the step, turns the change of its objective into a percentage and hands that to
 * stop_rule through a count of slow patterns. The workspace and the argument block carry the state
 * from one step to the next.
 */
#include "torve/identify/PatternSearch.h"

#include <cmath>

#include "torve/identify/ModelResponse.h"

namespace torve::identify {

namespace {

struct ParamRange {
  float start, lower, upper;
};

// The index first is 1-based: input i, counted from 0, starts at 1 + PARAMS_PER_INPUT * i.
void set_group(FitWorkspace& ws, int first, const ParamRange (&ranges)[PARAMS_PER_INPUT]) {
  for (int p = 0; p < PARAMS_PER_INPUT; ++p) {
    ws.IdentParams[first + p] = ranges[p].start;
    ws.ParamLower[first + p] = ranges[p].lower;
    ws.ParamUpper[first + p] = ranges[p].upper;
  }
}

}  // namespace

void set_start_and_bounds(FitWorkspace& ws, int inputCount, int responseTime, char rampFlag) {
  const float R = static_cast<float>(responseTime);
  // A response time of 60 starts the time constants at 5, 7 and 10 and the dead times at 10, 20
  // and 30, so the three terms do not start out alike.
  const ParamRange ordinary[PARAMS_PER_INPUT] = {
      {0.0f, -100.0f, 100.0f}, {R / 12.0f, 0.5f, 120.0f},        {R / 6.0f, 1.0f, 360.0f},
      {0.0f, -100.0f, 100.0f}, {R / 12.0f + 2.0f, 0.5f, 120.0f}, {R / 3.0f, 2.0f, 408.0f},
      {0.0f, -100.0f, 100.0f}, {R / 12.0f + 5.0f, 0.5f, 120.0f}, {R / 2.0f, 3.0f, 456.0f}};
  const ParamRange ramp[PARAMS_PER_INPUT] = {
      {0.0f, -100.0f, 100.0f}, {0.005f, 0.001f, 0.05f}, {0.01f, 0.0f, 360.0f},
      {0.0f, 0.0f, 0.001f},    {0.005f, 0.001f, 0.05f}, {0.01f, 0.0f, 408.0f},
      {0.0f, 0.0f, 0.001f},    {0.005f, 0.001f, 0.05f}, {0.01f, 0.0f, 456.0f}};
  for (int i = 0; i < inputCount; ++i)
    set_group(ws, 1 + PARAMS_PER_INPUT * i, rampFlag == 'X' ? ramp : ordinary);
}

// The change counts in either direction: from 200, both 190 and 210 give 5. A zero or non-finite
// basis gives 0, which the search counts as slow.
float improvement_percent(double previous, double current) {
  if (previous == 0.0) return 0.0f;
  const float r = static_cast<float>(std::fabs(previous - current) / previous * 100.0);
  return std::isfinite(r) ? r : 0.0f;
}

MarquardtArgs start_fit(FitContext& c, char rampFlag) {
  const IdentTables& t = c.t;
  set_start_and_bounds(c.ws, t.InputCount, t.ResponseTime, rampFlag);
  MarquardtArgs a;
  a.K = PARAMS_PER_INPUT * t.InputCount;
  a.N = t.FitPointCount;
  // A positive start status matches none of the codes that stop_rule tests.
  a.status = a.K;
  for (int i = 1; i <= a.N; ++i) c.ws.FitTarget[i] = t.CvSeries[t.FitPoints[i]];
  return a;
}

SearchOutcome PATTERN_SEARCH(FitContext& c, char rampFlag) {
  IdentTables& t = c.t;
  MarquardtArgs a = start_fit(c, rampFlag);
  c.progress.search_started();

  double previous = 0.0;
  int slow = 0;
  for (int pattern = 1;; ++pattern) {
    MARQUARDT_STEP(c, a);
    // The first pattern has no predecessor, so its improvement is 0 and it already counts as slow;
    // three more slow patterns end the search. The count is not reset by a good pattern.
    if (pattern == 1) previous = a.objective;
    const float improvement = improvement_percent(previous, a.objective);
    previous = a.objective;
    if (improvement <= 2.5f) ++slow;
    c.progress.pattern_done(pattern, CHI_SQUARE(t), R_SQUARE(t), improvement);
    if (const auto stop = stop_rule(pattern, slow, a.status, t.InputCount)) return {*stop, pattern};
  }
}

std::optional<SearchStop> stop_rule(int pattern, int slowCount, int status, int inputCount) {
  // One input stops at pattern 10, four inputs at pattern 19. This limit guarantees that the
  // search loop ends, and being tested first it wins over the other reasons.
  if (pattern > 9.0 * std::sqrt(static_cast<double>(inputCount))) return SearchStop::MaxIterations;
  // One pattern of little gain is not the end: the first step that moves the time constants and
  // dead times often gains little while it still moves every parameter.
  if (slowCount > 3) return SearchStop::NoImprovement;
  if (status == 0) return SearchStop::Converged;
  if (status == -1) return SearchStop::NoImprovement;
  if (status == -4) return SearchStop::LambdaLarge;
  return std::nullopt;
}

}  // namespace torve::identify
