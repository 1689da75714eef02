/*
 * Derives from fitted parameters how long a model is and when it begins to respond, and fills the
 * response curves over that length. The extent spans all inputs, so model_extent has to run before
 * full_step_response is called for each of them.
 */
#include "torve/identify/ResultValues.h"

#include <algorithm>
#include <cmath>

#include "src/Truncate.h"
#include "torve/identify/Limits.h"
#include "torve/identify/ModelResponse.h"

namespace torve::identify {

ModelExtent model_extent(const float* params, int inputCount, int responseTime, int pointsUsed,
                         bool ramp) {
  int A = -1;
  int delay = pointsUsed;
  for (int i = 0; i < inputCount; ++i) {
    const float* g = params + PARAMS_PER_INPUT * i;
    for (int term = 0; term < 3; ++term)
      A = std::max(A,
                   truncate_clamped(5.0f * g[3 * term + 1] + g[3 * term + 2], -1, STEP_TABLE_SIZE));
    delay = std::min(delay, truncate_clamped(std::min({g[2], g[5], g[8]}), 0, STEP_TABLE_SIZE));
  }
  // With response time 60, a slowest term of 54 points gives length 54, while one of 104 is cut to
  // 1.25 * 60 = 75.
  const float limit = std::min(1.25f * static_cast<float>(responseTime),
                               static_cast<float>(std::min(A, STEP_TABLE_SIZE)));
  ModelExtent e;
  e.length = std::max(truncate_clamped(limit, 0, STEP_TABLE_SIZE), MIN_MODEL_LENGTH);
  e.delay = std::max(delay, 0);
  // A ramp has no settling point, so its length is the response time itself.
  if (ramp) {
    e.length = responseTime;
    e.delay = std::min(e.delay, e.length);
  }
  return e;
}

void full_step_response(const float* group, const ModelExtent& e, bool ramp, float* H) {
  const WorkRecord w = work_record(group);
  const float slope = group[0] + group[3] + group[6];
  for (int t = 1; t <= e.length; ++t) {
    // The delay is the smallest dead time of all inputs. For a ramp the line starts there: delay 2
    // and slope 0.5 give 1.5 at point 5.
    if (t <= e.delay)
      H[t] = 0.0f;
    else if (ramp)
      H[t] = static_cast<float>(t - e.delay) * slope;
    else
      H[t] = STEP_RESPONSE_POINT(w, t);
  }
}

void first_order_response(const FirstOrder& f, int n, float* G) {
  for (int t = 1; t <= n; ++t) G[t] = first_order_point(f, t);
}

}  // namespace torve::identify
