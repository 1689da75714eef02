#pragma once
// The run's numbers checked finite before they reach a file or the caller: a scaling or model far
// outside float range, or a failed optimisation, must end the run with a numeric failure, not with
// success and NaN in the state or result files.

#include "torve/library/ControllerCommon.h"

namespace torve::library {

// The free prediction of every CV over the horizon and the move plan of every MV.
bool PredictionAndPlanFinite(const ControllerCommon& cc);

// What a pass leaves for the state file: every CV's forecast over the horizon and simulated value,
// every MV's set-point and every feedforward's value.
bool PassValuesFinite(const ControllerCommon& cc);

// The rows of the MV and CV result blocks for the controller's counts.
bool ResultBlocksFinite(const ControllerCommon& cc);

}  // namespace torve::library
