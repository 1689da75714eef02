/*
 * Orders the tuning trajectory by time with an in-place insertion sort over slots 1 to
 * TrajectoryPoints, moving each penalty along with its time.
 */
#include "torve/simulation/TrajectoryOrder.h"

namespace torve::simulation {

void SortTrajectoryPoints(common::TuningData& tuning) {
  auto& times = tuning.TrajectoryTime;
  auto& penalties = tuning.TrajectoryPenalty;
  for (int j = 2; j <= common::TrajectoryPoints; ++j) {
    const int time = times[j];
    const float penalty = penalties[j];
    int i = j - 1;
    // Strict comparison keeps points with equal times in their order; testing i first keeps slot 0
    // out.
    while (i >= 1 && times[i] > time) {
      times[i + 1] = times[i];
      penalties[i + 1] = penalties[i];
      --i;
    }
    times[i + 1] = time;
    penalties[i + 1] = penalty;
  }
}

}  // namespace torve::simulation
