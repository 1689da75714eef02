/*
 * Carries one pass from the optimiser's plan to the next process values, in place on the data
 * area. The calls build on each other: SpreadMovePlan fills STEP_MOVES, ForecastCvs turns those
 * moves into CV_FORECAST, ImplementFirstMove adds them to the setpoints, and SimulateProcessStep
 * takes the first forecast step as the new CV value. PASS_NO places step 1 of the pass in the
 * trajectory tables.
 */
#include "run/ControlPass.h"

#include <algorithm>

#include "torve/library/RandomUniform.h"
#include "torve/library/Transforms.h"
#include "torve/textio/Rounding.h"

namespace torve::library {
namespace {

void ExtendCvTrajectory(ControllerCommon& cc, int c) {
  const int pass = cc.PASS_NO;
  const int last = 2 * cc.MAXSS;
  // Beyond the horizon the last forecast step is repeated: with MAXSS 10 and pass 3, rows 3 to 12
  // take steps 1 to 10 and rows 13 to 20 take step 10 again.
  for (int r = pass; r <= last; ++r) {
    cc.CV_TRAJECTORY(c, r) = cc.CV_FORECAST(c, std::min(r - pass + 1, cc.MAXSS));
  }
  if (cc.CV_RAMP(c) == 0 || cc.MAXSS < 2) return;
  const float slope = cc.CV_FORECAST(c, cc.MAXSS) - cc.CV_FORECAST(c, cc.MAXSS - 1);
  // A ramp CV goes on at its last forecast slope instead of staying level. The rows must be filled
  // upwards, as each adds the slope to the one before.
  for (int r = pass + cc.MAXSS; r <= last; ++r) {
    cc.CV_TRAJECTORY(c, r) = cc.CV_TRAJECTORY(c, r - 1) + slope;
  }
}

}  // namespace

void SpreadMovePlan(ControllerCommon& cc) {
  for (int i = 1; i <= cc.NMV; ++i) {
    // Steps without a planned move must be zero, because ImplementFirstMove adds up every step and
    // would otherwise repeat moves of an earlier pass.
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
        // Leaving the loop here relies on ascending MOVE_TIMES. A move acts from its own step with
        // response coefficient 1, so a move at step 3 enters step 5 with coefficient 3.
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
    // Move 1 is already in row PASS_NO, so the sum goes on with move 2: setpoint 50 and moves 2,
    // 0, 1 give 52, 52, 53.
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
    // CV_HOLD and CV_PV_START need the value from before this step, so both are taken before CV_PV
    // is overwritten. With CV_ANALYZER -1, CV_HOLD keeps its older value.
    if (cc.CV_ANALYZER(c) != -1) cc.CV_HOLD(c) = cc.CV_PV(c);
    cc.CV_PV_START(c) = cc.CV_PV(c);
    const float r = RANDOM_UNIFORM(cc, cc.NOISE_SEED);
    const SimulatedValue v = SimulatedMeasurement(cc, TagOfCv(cc, c), cc.CV_FORECAST(c, 1),
                                                  cc.CV_NOISE_BIAS(c), cc.CV_NOISE_VAR(c), r);
    cc.CV_PV(c) = textio::RoundTo1e5(v.value);
    cc.CV_NOISE_BIAS(c) = v.biasAfter;
    // The rows come from CV_FORECAST, so the noise just put into CV_PV does not show in them.
    ExtendCvTrajectory(cc, c);
  }
  for (int f = 1; f <= cc.NFF; ++f) {
    cc.FF_HOLD(f) = cc.FF_PV(f);
    const float r = RANDOM_UNIFORM(cc, cc.NOISE_SEED);
    // A feedforward has no forecast; its own present value goes in, so a change made in one pass
    // carries into the next.
    const SimulatedValue v = SimulatedMeasurement(cc, TagOfFeedforward(cc, f), cc.FF_PV(f),
                                                  cc.FF_NOISE_BIAS(f), cc.FF_NOISE_VAR(f), r);
    cc.FF_PV(f) = v.value;
    cc.FF_NOISE_BIAS(f) = v.biasAfter;
  }
}

}  // namespace torve::library
