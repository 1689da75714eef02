#pragma once
// The model horizon as every program takes it: in minutes, and in the controller steps of a
// control interval that a run of the computation library covers.

#include <cstdint>

namespace torve::common {

// The most controller steps a run's horizon covers.
inline constexpr std::int32_t MaxHorizonSteps = 2880;

// The horizon of a model file's horizon line that the programs run and show: `minutes` cut to
// MaxModelHorizon (480), as the workbench's reading cuts it.
int ModelHorizonInUse(int minutes);

// STEPS_PER_MIN for a control interval in seconds: 60 / interval as a 32-bit float.
float StepsPerMinute(std::int32_t intervalSeconds);

// `value` truncated toward zero, saturated at the 32-bit range (NaN gives the lowest value), so
// that a product of numbers read from a file never converts out of range.
std::int32_t TruncateToInt32(double value);

// MAXSS for a horizon of `minutes`: minutes x stepsPerMin formed in double, truncated toward zero.
std::int32_t HorizonSteps(std::int32_t minutes, float stepsPerMin);

}  // namespace torve::common
