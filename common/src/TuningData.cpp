/*
 * Builds the starting tuning for a model horizon, spreading the trajectory points evenly over it.
 */
#include "torve/common/TuningData.h"

#include <algorithm>
#include <cmath>

namespace torve::common {

std::array<int, TrajectoryPoints + 1> DefaultTrajectoryTimes(int h) {
  std::array<int, TrajectoryPoints + 1> times{};
  const float step = static_cast<float>(h) / 15.0f;
  for (int i = 1; i < TrajectoryPoints; ++i) {
    const float product = static_cast<float>(i) * step;
    // Short horizons round to zero at first, so times are held at 1 or more: with h 5, point 1 is
    // 0.33 and becomes 1.
    times[i] = std::max(1, static_cast<int>(std::nearbyint(product)));
  }
  times[TrajectoryPoints] = h;
  return times;
}

void SetTuningDefaults(TuningData& tuning, int h) {
  tuning.Cv.fill(CvTuning{});
  tuning.Mv.fill(MvTuning{});
  tuning.Dv.fill(DvTuning{});
  tuning.TrajectoryTime = DefaultTrajectoryTimes(h);
  tuning.TrajectoryPenalty.fill(DefaultTrajectoryPenalty);
  tuning.TrajectoryPenalty[0] = 0;
  tuning.SolutionPass = 1;
  tuning.MoveSuppressionType = -1;
}

}  // namespace torve::common
