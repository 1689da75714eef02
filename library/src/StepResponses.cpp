#include "torve/library/StepResponses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace torve::library {

namespace {

// Widens STEP_RESPONSES_FILLED to take in steps 1..steps of pair (c, j).
void NoteFilled(ControllerCommon& cc, int c, int j, int steps) {
  ResponseExtent& filled = cc.STEP_RESPONSES_FILLED;
  filled.cvs = std::max(filled.cvs, c);
  filled.inputs = std::max(filled.inputs, j);
  filled.steps = std::max(filled.steps, steps);
}

}  // namespace

void ClearStepResponses(ControllerCommon& cc) {
  ResponseRefill nothingWritten(cc);
}

ResponseRefill::ResponseRefill(ControllerCommon& cc) : cc_(cc), before_(cc.STEP_RESPONSES_FILLED) {
  cc.STEP_RESPONSES_FILLED = ResponseExtent{0, 0, 0};
}

void ResponseRefill::Finish() {
  if (finished_) return;
  finished_ = true;
  const int written = std::max(cc_.MAXSS, 0);
  for (int c = 1; c <= before_.cvs; ++c) {
    for (int j = 1; j <= before_.inputs; ++j) {
      const int keep = written_[Index(c, j)] ? std::min(written, before_.steps) : 0;
      std::fill(cc_.STEP_RESPONSES.Series(c, j) + keep,
                cc_.STEP_RESPONSES.Series(c, j) + before_.steps, 0.0f);
    }
  }
}

float ScaledGain(const ControllerCommon& cc, int c, int j, float gain) {
  return gain * cc.TAG_SCALE(TagOfCv(cc, c)) / (cc.TAG_SCALE(TagOfModelInput(cc, j)) + 0.00001f);
}

void FirstOrderResponse(ControllerCommon& cc, int c, int j, float gain, float tauMinutes,
                        float thetaMinutes, std::int32_t intervalSeconds) {
  const float interval = static_cast<float>(intervalSeconds);
  const float tau = tauMinutes / interval * 60.0f;
  const float theta = thetaMinutes / interval * 60.0f;
  const float minutesPerStep = interval / 60.0f;
  const float ks = ScaledGain(cc, c, j, gain);
  const bool ramp = cc.CV_RAMP(c) == 1;
  constexpr float kSettledTimes = 6.0f;  // time constants after which the response stays put
  const float settled =
      ks * (1.0f - static_cast<float>(std::exp(-static_cast<double>(kSettledTimes))));
  NoteFilled(cc, c, j, cc.MAXSS);
  float* const series = cc.STEP_RESPONSES.Series(c, j);
  for (int k = 1; k <= cc.MAXSS; ++k) {
    const float kf = static_cast<float>(k);
    float s;
    if (ks == 0.0f || kf <= theta) {
      s = 0.0f;
    } else if (ramp) {
      // Step 1 has no earlier step to hold (a negative dead time could otherwise ask for one).
      s = (tau > 1.0f && kf > theta + tau && k > 1) ? series[k - 2]
                                                    : (kf - theta) * ks * minutesPerStep;
    } else if (tau <= 0.0f) {
      s = ks;
    } else {
      const float x = std::min((kf - theta) / tau, kSettledTimes);
      if (x == kSettledTimes) {
        // x grows with k: every later step is settled too, the same value without a new
        // exponential.
        std::fill(series + (k - 1), series + cc.MAXSS, settled);
        return;
      }
      // The exponential in double, the rest in 32-bit floats.
      s = ks * (1.0f - static_cast<float>(std::exp(-static_cast<double>(x))));
    }
    series[k - 1] = s;
  }
}

void FileResponse(ControllerCommon& cc, int c, int j, std::span<const float> ordinates,
                  std::int32_t unitSeconds, std::int32_t intervalSeconds) {
  const int np = static_cast<int>(ordinates.size());
  auto y = [&](int n) { return ordinates[static_cast<std::size_t>(n - 1)]; };
  const float factor = cc.TAG_SCALE(TagOfCv(cc, c)) / cc.TAG_SCALE(TagOfModelInput(cc, j));
  const bool resample = unitSeconds != intervalSeconds;
  const int stored = std::min(cc.MAXSS, np);
  NoteFilled(cc, c, j, cc.MAXSS);
  for (int n = 1; n <= stored; ++n) {
    float value = y(n);
    if (resample) {
      const float x = static_cast<float>(n) * static_cast<float>(intervalSeconds) /
                      static_cast<float>(unitSeconds);
      if (x <= 1.0f) {
        value = x * y(1);
      } else if (x < static_cast<float>(np)) {
        const int q = static_cast<int>(x);
        value = y(q) + (y(q + 1) - y(q)) * (x - static_cast<float>(q));
      } else {
        value = y(np);
      }
    }
    cc.STEP_RESPONSES(c, j, n) = value * factor;
  }
  if (cc.MAXSS > np) {
    const float before = np > 1 ? cc.STEP_RESPONSES(c, j, np - 1) : 0.0f;
    const float slope = cc.STEP_RESPONSES(c, j, np) - before;
    for (int k = np + 1; k <= cc.MAXSS; ++k) {
      const float last = cc.STEP_RESPONSES(c, j, k - 1);
      cc.STEP_RESPONSES(c, j, k) = cc.CV_RAMP(c) == 1 ? last + slope : last;
    }
  }
}

namespace {

// Searches test whole blocks of this many steps first, a loop without an early exit that the
// compiler turns into vector instructions, and go step by step only inside the block that holds
// the step sought.
constexpr int kSearchBlock = 64;

template <typename Test>
bool AnyInBlock(const float* s, Test test) {
  int hits = 0;  // a count, which the vector instructions sum lane by lane
  for (int n = 0; n < kSearchBlock; ++n) hits += test(s[n]) ? 1 : 0;
  return hits != 0;
}

// The first step k in from..to whose response s[k - 1] passes `test`, or 0 when none does.
template <typename Test>
int FirstStep(const float* s, int from, int to, Test test) {
  int k = from;
  while (k + kSearchBlock - 1 <= to && !AnyInBlock(s + (k - 1), test)) k += kSearchBlock;
  for (; k <= to; ++k) {
    if (test(s[k - 1])) return k;
  }
  return 0;
}

// The last step k in from..to whose response s[k - 1] passes `test`, or 0 when none does.
template <typename Test>
int LastStep(const float* s, int from, int to, Test test) {
  int k = to;
  while (k - kSearchBlock + 1 >= from && !AnyInBlock(s + (k - kSearchBlock), test)) {
    k -= kSearchBlock;
  }
  for (; k >= from; --k) {
    if (test(s[k - 1])) return k;
  }
  return 0;
}

}  // namespace

bool ResponseIsFinite(const ControllerCommon& cc, int c, int j) {
  const float* s = cc.STEP_RESPONSES.Series(c, j);
  return FirstStep(s, 1, cc.MAXSS, [](float v) { return !std::isfinite(v); }) == 0;
}

namespace {

void PlaceTrajectoryPoints(ControllerCommon& cc, int c) {
  const int np = cc.NP;
  const int maxss = cc.MAXSS;
  const int inputs = cc.NMV + cc.NFF;
  cc.TRAJEC(c, 1) = 1;
  for (int p = 2; p <= np; ++p) cc.TRAJEC(c, p) = maxss;

  // Dead-time point: the earliest step from 2 on at which any response is non-zero.
  int earliest = maxss;
  for (int j = 1; j <= inputs; ++j) {
    const int k =
        FirstStep(cc.STEP_RESPONSES.Series(c, j), 2, maxss, [](float s) { return s != 0.0f; });
    if (k != 0 && k <= earliest) {
      earliest = k;
      cc.TRAJEC(c, 2) = k;
    }
  }
  if (cc.TRAJEC(c, 2) == maxss) cc.TRAJEC(c, 2) = 2;

  // Settling point: one step after the latest step still below 95 % of the final value.
  int settle = std::min(earliest + 1, maxss - 1);
  for (int j = 1; j <= inputs; ++j) {
    const float limit = 0.95f * std::fabs(cc.STEP_RESPONSES(c, j, maxss));
    const int k = LastStep(cc.STEP_RESPONSES.Series(c, j), 1, maxss - 1,
                           [limit](float s) { return std::fabs(s) < limit; });
    if (k != 0 && k + 1 >= settle) settle = k + 1;
  }
  cc.TRAJEC(c, np - 1) = settle;

  int span = cc.TRAJEC(c, np - 1) - cc.TRAJEC(c, 2);
  if (span <= np - 3) span = maxss - 3;
  for (int m = 1; m <= np - 4; ++m) cc.TRAJEC(c, 2 + m) = cc.TRAJEC(c, 2) + (m * span) / (np - 3);
  if (maxss <= 1) {
    for (int m = 1; m <= np - 2; ++m) cc.TRAJEC(c, 1 + m) = 1 + (m * (maxss - 1)) / (np - 1);
  }
  if (cc.TRAJEC(c, np - 1) < cc.TRAJEC(c, np - 2)) {
    cc.TRAJEC(c, np - 1) = static_cast<int>((cc.TRAJEC(c, np - 2) + cc.TRAJEC(c, np)) * 0.5);
  }
  // A late dead-time point with the span replaced by the whole horizon would place points past
  // the horizon, where no prediction is computed: keep every point within 1..MAXSS.
  for (int p = 1; p <= np; ++p) cc.TRAJEC(c, p) = std::clamp(cc.TRAJEC(c, p), 1, maxss);
}

void PlaceMoveTimes(ControllerCommon& cc) {
  // Consecutive Fibonacci numbers: minutes after now, and 270ths of the horizon.
  static constexpr int kMinutes[] = {0, 0, 2, 3, 5, 8, 13, 21, 34, 55, 89};
  static constexpr int kShares[] = {0, 0, 3, 5, 8, 13, 21, 34, 55, 89, 144};
  const double share = static_cast<double>(1.0f / 270.0f);
  cc.NM = kMaxMoves;
  cc.MOVE_TIMES(1) = 1;
  for (int j = 2; j <= kMaxMoves; ++j) {
    const double byMinutes = kMinutes[j] * static_cast<double>(cc.STEPS_PER_MIN);
    const double byHorizon = static_cast<double>(kShares[j] * cc.MAXSS) * share;
    const int t = static_cast<int>(std::min(byMinutes, byHorizon));
    cc.MOVE_TIMES(j) = std::max(cc.MOVE_TIMES(j - 1) + 1, t);
  }
}

}  // namespace

std::int32_t SELECT_TRAJECTORY(ControllerCommon& cc) {
  // The points need at least four per CV (first, dead-time, settling, horizon).
  if (cc.NP >= 4 && cc.NP <= kMaxPoints && cc.MAXSS >= 1) {
    for (int c = 1; c <= cc.NCV; ++c) PlaceTrajectoryPoints(cc, c);
  }
  PlaceMoveTimes(cc);
  return 0;
}

}  // namespace torve::library
