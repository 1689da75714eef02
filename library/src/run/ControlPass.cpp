#include "run/ControlPass.h"

#include <algorithm>
#include <cmath>

#include "torve/library/RandomUniform.h"
#include "torve/library/Transforms.h"
#include "torve/textio/Rounding.h"

namespace torve::library {
namespace {

// The smallest plant value a noise term or a "LOG " value may take, as a 32-bit float.
constexpr float kLogFloorNoise = 1.01f * 1.0E-5f;

// The new value of a "LOG " variable: its plant value plus the noise in plant units, at least
// 1.0E-5, converted back into model units. With a multiplier of 1 and an addend of 0 this is
// x = max((0.5 - r) x 10^var + 10^bias + 10^value, 1.0E-5), value = log10 x. Noise terms at or
// below 1.01E-5 in plant units count as no noise. Powers and logarithms in double precision.
float LogVariableWithNoise(const ControllerCommon& cc, int tag, float value, float bias,
                           float variance, float r) {
  const float a = PlantValue(cc, tag, value);
  float b = PlantDifference(cc, tag, bias);
  if (b <= kLogFloorNoise) b = 0.0f;
  float n = PlantDifference(cc, tag, variance);
  if (n <= kLogFloorNoise) n = 0.0f;
  const float x = std::max((0.5f - r) * n + b + a, kLogFloor);
  return ModelValue(cc, tag, x);
}

// The model value of the noise bias left after a "LOG " variable took it: the floor 1.0E-5 in
// difference scaling.
float ClearedLogBias(const ControllerCommon& cc, int tag) {
  return static_cast<float>(std::log10(static_cast<double>(kLogFloor))) * cc.TAG_SCALE(tag);
}

void ExtendCvTrajectory(ControllerCommon& cc, int c) {
  const int pass = cc.PASS_NO;
  const int last = 2 * cc.MAXSS;
  for (int r = pass; r <= last; ++r) {
    cc.CV_TRAJECTORY(c, r) = cc.CV_FORECAST(c, std::min(r - pass + 1, cc.MAXSS));
  }
  if (cc.CV_RAMP(c) == 0 || cc.MAXSS < 2) return;
  const float slope = cc.CV_FORECAST(c, cc.MAXSS) - cc.CV_FORECAST(c, cc.MAXSS - 1);
  for (int r = pass + cc.MAXSS; r <= last; ++r) {
    cc.CV_TRAJECTORY(c, r) = cc.CV_TRAJECTORY(c, r - 1) + slope;
  }
}

}  // namespace

void SpreadMovePlan(ControllerCommon& cc) {
  for (int i = 1; i <= cc.NMV; ++i) {
    for (int t = 1; t <= cc.MAXSS; ++t) cc.STEP_MOVES(i, t) = 0.0f;
    for (int j = 1; j <= cc.NM; ++j) {
      cc.STEP_MOVES(i, cc.MOVE_TIMES(j)) = cc.MOVE_PLAN(MoveVariable(cc, i, j));
    }
  }
}

// The response terms are summed move by move and, within a move, MV by MV into a 32-bit sum that
// is then added to the free prediction.
void ForecastCvs(ControllerCommon& cc, int moves) {
  for (int c = 1; c <= cc.NCV; ++c) {
    for (int k = 1; k <= cc.MAXSS; ++k) {
      float sum = 0.0f;
      for (int j = 1; j <= moves; ++j) {
        const int m = cc.MOVE_TIMES(j);
        if (m > k) break;
        for (int i = 1; i <= cc.NMV; ++i) {
          sum += cc.STEP_RESPONSES(c, i, k - m + 1) * cc.STEP_MOVES(i, m);
        }
      }
      cc.CV_FORECAST(c, k) = cc.FREE_PRED(c, k) + sum;
    }
  }
}

void ImplementFirstMove(ControllerCommon& cc) {
  const int pass = cc.PASS_NO;
  for (int i = 1; i <= cc.NMV; ++i) {
    cc.MV_HOLD(i) = cc.MV_SP(i);
    cc.MV_SP(i) = cc.MV_SP(i) + cc.STEP_MOVES(i, 1);
    cc.MV_TRAJECTORY(i, pass) = cc.MV_SP(i);
    for (int s = 1; s <= cc.MAXSS - 1; ++s) {
      cc.MV_TRAJECTORY(i, pass + s) = cc.MV_TRAJECTORY(i, pass + s - 1) + cc.STEP_MOVES(i, s + 1);
    }
    const float held = cc.MV_TRAJECTORY(i, pass + cc.MAXSS - 1);
    for (int r = pass + cc.MAXSS; r <= 2 * cc.MAXSS; ++r) cc.MV_TRAJECTORY(i, r) = held;
  }
}

void SimulateProcessStep(ControllerCommon& cc) {
  cc.NOISE_SEED = 0;
  for (int c = 1; c <= cc.NCV; ++c) {
    if (cc.CV_ANALYZER(c) != -1) cc.CV_HOLD(c) = cc.CV_PV(c);
    cc.CV_PV_START(c) = cc.CV_PV(c);
    const float r = RANDOM_UNIFORM(cc, cc.NOISE_SEED);
    const int tag = TagOfCv(cc, c);
    if (TagTakesLog(cc, tag)) {
      cc.CV_PV(c) = LogVariableWithNoise(cc, tag, cc.CV_FORECAST(c, 1), cc.CV_NOISE_BIAS(c),
                                         cc.CV_NOISE_VAR(c), r);
      cc.CV_NOISE_BIAS(c) = ClearedLogBias(cc, tag);
    } else {
      cc.CV_PV(c) = (0.5f - r) * cc.CV_NOISE_VAR(c) + cc.CV_FORECAST(c, 1) + cc.CV_NOISE_BIAS(c);
      cc.CV_NOISE_BIAS(c) = 0.0f;
    }
    cc.CV_PV(c) = textio::RoundTo1e5(cc.CV_PV(c));
    ExtendCvTrajectory(cc, c);
  }
  for (int f = 1; f <= cc.NFF; ++f) {
    cc.FF_HOLD(f) = cc.FF_PV(f);
    const float r = RANDOM_UNIFORM(cc, cc.NOISE_SEED);
    const int tag = TagOfFeedforward(cc, f);
    if (TagTakesLog(cc, tag)) {
      cc.FF_PV(f) =
          LogVariableWithNoise(cc, tag, cc.FF_PV(f), cc.FF_NOISE_BIAS(f), cc.FF_NOISE_VAR(f), r);
      cc.FF_NOISE_BIAS(f) = ClearedLogBias(cc, tag);
    } else {
      cc.FF_PV(f) = (0.5f - r) * cc.FF_NOISE_VAR(f) + cc.FF_PV(f) + cc.FF_NOISE_BIAS(f);
      cc.FF_NOISE_BIAS(f) = 0.0f;
    }
  }
}

}  // namespace torve::library
