#pragma once
// The full-model fit of one dependent: starting values and bounds, then Marquardt iterations until
// the fit converges, stops improving, or reaches the pattern limit.
#include <optional>

#include "torve/identify/MarquardtStep.h"

namespace torve::identify {

enum class SearchStop {
  Converged,      // status 0: no closing line
  MaxIterations,  // the pattern limit 9 x sqrt(inputs) was passed
  NoImprovement,  // slow or no improvement, or status -1
  LambdaLarge,    // status -4
};

struct SearchOutcome {
  SearchStop stop = SearchStop::Converged;
  int patterns = 0;
};

// Sets ws.IdentParams, ws.ParamLower and ws.ParamUpper (1..9 x InputCount) to the starting values
// and bounds for an ordinary dependent, or for an integrating one when rampFlag is 'X'.
void set_start_and_bounds(FitWorkspace& ws, int inputCount, int responseTime, char rampFlag);

// The start of the search: starting values and bounds, the Marquardt records (all 0 but the
// counts and the status, which is K) and the targets at the fit points.
MarquardtArgs start_fit(FitContext& c, char rampFlag);

// Percent improvement of the objective from previous to current; 0 when previous is 0.
float improvement_percent(double previous, double current);

// The stop rules after each pattern: the pattern limit, more than three slow patterns (an
// improvement of 2.5 % or less, pattern 1 included), then the step's status (0 converged, -1 no
// improvement, -4 lambda still large); nullopt goes on with the next pattern.
std::optional<SearchStop> stop_rule(int pattern, int slowCount, int status, int inputCount);

// Fits the dependent in hand; on return ws.IdentParams holds the best parameters found and
// ModelSeries their prediction.
SearchOutcome PATTERN_SEARCH(FitContext& c, char rampFlag);

}  // namespace torve::identify
