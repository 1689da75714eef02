#pragma once
// The trajectory penalty table kept in order of time.

#include "torve/common/TuningData.h"

namespace torve::simulation {

// Sorts the 15 trajectory points by ascending time, each penalty moving with its time; points of
// equal time keep their order (a straight insertion sort over all 15 points).
void SortTrajectoryPoints(common::TuningData& tuning);

}  // namespace torve::simulation
