#pragma once
// The step responses of the model in controller intervals and model units, the model horizon in
// steps, and the placement of the trajectory points and move times that follow from them.
//
// Precision: as the model reader keeps them, in 32-bit floats; where a product is said to be
// formed in double precision (the horizon and the move times) it is truncated from the double.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "torve/common/HorizonSteps.h"
#include "torve/library/ControllerCommon.h"

namespace torve::library {

// STEPS_PER_MIN, the truncation of products read from files and MAXSS for a horizon in minutes,
// as the programs that hold a run back reckon them.
using common::HorizonSteps;
using common::StepsPerMinute;
using common::TruncateToInt32;

// The scaled gain of a first-order pair: K x TAG_SCALE(CV tag) / (TAG_SCALE(input tag) + 0.00001).
float ScaledGain(const ControllerCommon& cc, int c, int j, float gain);

// Fills S(c, j, 1..MAXSS) from a first-order model: gain K, time constant and dead time in
// minutes, control interval in seconds. A ramp CV (CV_RAMP 1) rises by Ks x interval/60 per step
// after the dead time and levels off one time constant later when that is above one step; any
// other CV follows Ks x (1 - e^-x), x = (k - dead time) / time constant (in steps) at most 6.
void FirstOrderResponse(ControllerCommon& cc, int c, int j, float gain, float tauMinutes,
                        float thetaMinutes, std::int32_t intervalSeconds);

// Fills S(c, j, 1..MAXSS) from the ordinates y(1..Np) of a step-response file (plant units, one
// file time unit of `unitSeconds` apart): re-sampled onto the controller steps when the unit
// differs from the interval (controller step n lies at n x interval / unit on the file's axis,
// interpolated linearly, the count Np kept), scaled by TAG_SCALE(CV tag) / TAG_SCALE(input tag),
// and extended beyond Np to MAXSS flat, or by the last slope for a ramp CV (the slope of a single
// ordinate is taken from the zero before the step). `ordinates` must not be empty.
void FileResponse(ControllerCommon& cc, int c, int j, std::span<const float> ordinates,
                  std::int32_t unitSeconds, std::int32_t intervalSeconds);

// Zeroes every step response that may be non-zero (STEP_RESPONSES_FILLED) and marks the table
// empty.
void ClearStepResponses(ControllerCommon& cc);

// A new filling of the step-response table, which ends with the table as ClearStepResponses and
// the writes after it would leave it, without zeroing first the responses that are written again
// in full: each pair that FirstOrderResponse or FileResponse fills is reported with Written, and
// Finish (or the end of the refill) zeroes every response that may be non-zero and was not
// written again, and the steps past MAXSS of those that were. Until then the responses not yet
// written hold their earlier values: only a pair's own writes may be read.
class ResponseRefill {
 public:
  explicit ResponseRefill(ControllerCommon& cc);
  ~ResponseRefill() { Finish(); }
  ResponseRefill(const ResponseRefill&) = delete;
  ResponseRefill& operator=(const ResponseRefill&) = delete;

  void Written(int c, int j) { written_[Index(c, j)] = true; }
  void Finish();

 private:
  static std::size_t Index(int c, int j) {
    return static_cast<std::size_t>(c - 1) * kMaxInputs + static_cast<std::size_t>(j - 1);
  }

  ControllerCommon& cc_;
  ResponseExtent before_;  // what may be non-zero from before the refill
  std::array<bool, static_cast<std::size_t>(kMaxCv) * kMaxInputs> written_{};
  bool finished_ = false;
};

// True when every ordinate 1..MAXSS of the response of CV c to model input j is finite; a scaled
// gain or file ordinate beyond float range, or a divisor of zero, leaves an infinity or NaN.
bool ResponseIsFinite(const ControllerCommon& cc, int c, int j);

// Places the trajectory points TRAJEC(c, 1..NP) of every CV from its step responses (first step,
// the earliest response, evenly spaced points, the latest 95 % settling step, the horizon), every
// point kept within 1..MAXSS; then sets NM = 10 and the move times MOVE_TIMES(1..10). Needs NP of
// at least 4 and MAXSS of at least 1. Returns 0.
std::int32_t SELECT_TRAJECTORY(ControllerCommon& cc);

}  // namespace torve::library
