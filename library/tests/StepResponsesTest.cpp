#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "torve/library/StepResponses.h"

namespace torve::library {
namespace {

TEST(StepResponses, HorizonInSteps) {
  struct Row {
    int interval, minutes, steps;
  };
  const Row rows[] = {
      {60, 90, 90},
      {45, 90, 120},
      {36, 60, 99},  // 60/36 in 32 bits lies just below 5/3
      {10, 480, 2880},
      {9, 480, 3199},
      {30, 10, 20},
      {1, 2147483647, 2147483647},  // saturates instead of converting out of range
      {1, -2147483647, -2147483647},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(HorizonSteps(r.minutes, StepsPerMinute(r.interval)), r.steps)
        << r.interval << " s, " << r.minutes << " min";
  }
}

// One MV and one CV, unit scales.
std::unique_ptr<ControllerCommon> OnePair(int maxss, bool ramp) {
  auto cc = CreateControllerCommon();
  cc->NMV = 1;
  cc->NCV = 1;
  cc->MAXSS = maxss;
  cc->TAG_SCALE(1) = 1.0f;
  cc->TAG_SCALE(2) = 1.0f;
  cc->CV_RAMP(1) = ramp ? 1 : 0;
  return cc;
}

// Three pairs of a 3 x 2 + 2 controller filled at a 300-step horizon, one of them from a file,
// and the last after the horizon became 20 steps: a later, shorter horizon does not shrink what
// may be non-zero.
void FillThreePairs(ControllerCommon& cc) {
  cc.NMV = 2;
  cc.NCV = 3;
  cc.NFF = 2;
  cc.MAXSS = 300;
  for (int t = 1; t <= 7; ++t) cc.TAG_SCALE(t) = 1.0f;
  FirstOrderResponse(cc, 3, 1, 2.0f, 5.0f, 0.0f, 60);
  const std::vector<float> ordinates = {0.5f, 1.0f};
  FileResponse(cc, 1, 4, ordinates, 60, 60);
  cc.MAXSS = 20;
  FirstOrderResponse(cc, 2, 2, 1.0f, 1.0f, 0.0f, 60);
}

TEST(StepResponses, ClearingZeroesEveryResponseTheWritersFilled) {
  auto cc = CreateControllerCommon();
  cc->STEP_RESPONSES(40, 40, 2880) = 1.0f;  // a fresh area is cleared whole
  ClearStepResponses(*cc);
  EXPECT_EQ(cc->STEP_RESPONSES(40, 40, 2880), 0.0f);

  FillThreePairs(*cc);
  ASSERT_NE(cc->STEP_RESPONSES(3, 1, 300), 0.0f);
  ASSERT_NE(cc->STEP_RESPONSES(1, 4, 300), 0.0f);
  ClearStepResponses(*cc);
  EXPECT_TRUE(std::all_of(cc->STEP_RESPONSES.v.begin(), cc->STEP_RESPONSES.v.end(),
                          [](float s) { return s == 0.0f; }));
}

// A refill that writes some pairs again ends with the table, and its extent, of a clearing
// followed by the same writes: earlier pairs not written again are zeroed, and so are the steps
// of a longer earlier horizon.
TEST(StepResponses, RefillEndsAsClearingThenWriting) {
  auto plain = CreateControllerCommon();
  auto refilled = CreateControllerCommon();
  for (ControllerCommon* cc : {plain.get(), refilled.get()}) {
    ClearStepResponses(*cc);
    FillThreePairs(*cc);
  }
  const std::vector<float> ordinates = {0.5f, 1.0f};
  ClearStepResponses(*plain);
  FirstOrderResponse(*plain, 3, 1, -1.0f, 2.0f, 1.0f, 60);
  FileResponse(*plain, 2, 3, ordinates, 30, 60);
  {
    ResponseRefill refill(*refilled);
    FirstOrderResponse(*refilled, 3, 1, -1.0f, 2.0f, 1.0f, 60);
    refill.Written(3, 1);
    FileResponse(*refilled, 2, 3, ordinates, 30, 60);
    refill.Written(2, 3);
  }
  ASSERT_NE(refilled->STEP_RESPONSES(3, 1, 20), 0.0f);
  EXPECT_EQ(refilled->STEP_RESPONSES(3, 1, 21), 0.0f) << "beyond the new horizon";
  EXPECT_EQ(refilled->STEP_RESPONSES(1, 4, 1), 0.0f) << "not written again";
  EXPECT_TRUE(plain->STEP_RESPONSES.v == refilled->STEP_RESPONSES.v);
  const ResponseExtent& a = plain->STEP_RESPONSES_FILLED;
  const ResponseExtent& b = refilled->STEP_RESPONSES_FILLED;
  EXPECT_EQ(std::tie(a.cvs, a.inputs, a.steps), std::tie(b.cvs, b.inputs, b.steps));
}

TEST(StepResponses, ScaledGain) {
  auto cc = OnePair(10, false);
  EXPECT_NEAR(ScaledGain(*cc, 1, 1, 2.0f), 1.99998, 1e-6);
  cc->TAG_SCALE(2) = 3.0f;  // the CV's multiplier
  cc->TAG_SCALE(1) = 2.0f;  // the MV's multiplier
  EXPECT_EQ(ScaledGain(*cc, 1, 1, 2.0f), 2.0f * 3.0f / (2.0f + 0.00001f));
}

TEST(StepResponses, FirstOrderShapes) {
  struct Row {
    const char* what;
    bool ramp;
    float tau, theta;
    int interval;
    std::vector<std::pair<int, double>> points;  // step, expected S / Ks
  };
  const double settled = 1.0 - std::exp(-6.0);
  const Row rows[] = {
      {"no lag, no dead time: the gain from step 1",
       false,
       0.0f,
       0.0f,
       60,
       {{1, 1.0}, {2, 1.0}, {60, 1.0}}},
      {"levels off six time constants after the dead time",
       false,
       5.0f,
       0.0f,
       60,
       {{1, 1.0 - std::exp(-0.2)}, {30, settled}, {31, settled}, {60, settled}}},
      {"dead time in steps", false, 0.0f, 2.0f, 30, {{4, 0.0}, {5, 1.0}}},
      {"ramp: (k - 4) x 0.5 after a dead time of 4 steps",
       true,
       0.0f,
       2.0f,
       30,
       {{1, 0.0}, {4, 0.0}, {5, 0.5}, {10, 3.0}, {60, 28.0}}},
      {"ramp levels off one time constant after the dead time",
       true,
       2.0f,
       0.0f,
       60,
       {{1, 1.0}, {2, 2.0}, {3, 2.0}, {60, 2.0}}},
  };
  for (const Row& r : rows) {
    auto cc = OnePair(60, r.ramp);
    FirstOrderResponse(*cc, 1, 1, 2.0f, r.tau, r.theta, r.interval);
    const double ks = ScaledGain(*cc, 1, 1, 2.0f);
    for (const auto& [k, share] : r.points) {
      EXPECT_NEAR(cc->STEP_RESPONSES(1, 1, k), share * ks, 2e-6) << r.what << ", step " << k;
    }
    EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 61), 0.0f) << r.what << ": nothing beyond MAXSS";
  }
}

// Every ordinate of a first-order response over the longest horizon is bit for bit the plain
// formula Ks (1 - e^-x), x = min((k - dead time) / time constant, 6), also where the response has
// settled and is no longer recomputed step by step.
TEST(StepResponses, SettledResponseIsTheFormulaBitForBit) {
  for (const float tau : {1.0f, 7.5f, 90.0f}) {
    auto cc = OnePair(kMaxSteps, false);
    FirstOrderResponse(*cc, 1, 1, 1.7f, tau, 2.0f, 10);
    const float ks = ScaledGain(*cc, 1, 1, 1.7f);
    const float tauSteps = tau / 10.0f * 60.0f, thetaSteps = 2.0f / 10.0f * 60.0f;
    for (int k = 1; k <= kMaxSteps; ++k) {
      const float kf = static_cast<float>(k);
      float plain = 0.0f;
      if (kf > thetaSteps) {
        const float x = std::min((kf - thetaSteps) / tauSteps, 6.0f);
        plain = ks * (1.0f - static_cast<float>(std::exp(-static_cast<double>(x))));
      }
      ASSERT_EQ(cc->STEP_RESPONSES(1, 1, k), plain) << "tau " << tau << ", step " << k;
    }
  }
}

TEST(StepResponses, ZeroGainGivesZeroResponse) {
  auto cc = OnePair(20, false);
  FirstOrderResponse(*cc, 1, 1, -0.0f, 0.0f, 0.0f, 60);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(cc->STEP_RESPONSES(1, 1, k), 0.0f);
}

std::vector<float> Ramp(int n) {
  std::vector<float> y;
  for (int i = 1; i <= n; ++i) y.push_back(static_cast<float>(i));
  return y;
}

TEST(StepResponses, FileResponseExtension) {
  struct Row {
    const char* what;
    bool ramp;
    float at61, at90;
  };
  const Row rows[] = {{"flat beyond the stored ordinates", false, 60.0f, 60.0f},
                      {"by the last slope for a ramp CV", true, 61.0f, 90.0f}};
  for (const Row& r : rows) {
    auto cc = OnePair(90, r.ramp);
    FileResponse(*cc, 1, 1, Ramp(60), 60, 60);
    EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 60), 60.0f) << r.what;
    EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 61), r.at61) << r.what;
    EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 90), r.at90) << r.what;
    EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 91), 0.0f) << r.what;
  }
}

TEST(StepResponses, FileResponseScalesAndResamples) {
  auto cc = OnePair(6, false);
  cc->TAG_SCALE(2) = 2.0f;  // CV
  cc->TAG_SCALE(1) = 4.0f;  // MV
  const std::vector<float> y = {2.0f, 4.0f, 8.0f};
  FileResponse(*cc, 1, 1, y, 60, 30);  // controller step n lies at n / 2 on the file's axis
  const float expected[] = {1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f};  // before the factor 0.5
  // The count of ordinates is kept (3), the rest extends the third flat.
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 1), expected[0] * 0.5f);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 2), expected[1] * 0.5f);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 3), expected[2] * 0.5f);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 6), expected[2] * 0.5f);

  auto coarse = OnePair(4, false);
  FileResponse(*coarse, 1, 1, y, 30, 60);  // step n lies at 2n: y(2), y(3), then y(3)
  EXPECT_EQ(coarse->STEP_RESPONSES(1, 1, 1), 4.0f);
  EXPECT_EQ(coarse->STEP_RESPONSES(1, 1, 2), 8.0f);
  EXPECT_EQ(coarse->STEP_RESPONSES(1, 1, 3), 8.0f);
}

TEST(StepResponses, SingleOrdinateRampSlopesFromZero) {
  auto cc = OnePair(3, true);
  const std::vector<float> y = {1.5f};
  FileResponse(*cc, 1, 1, y, 60, 60);
  EXPECT_EQ(cc->STEP_RESPONSES(1, 1, 3), 4.5f);
}

std::unique_ptr<ControllerCommon> ForTrajectory(int maxss, int intervalSeconds) {
  auto cc = OnePair(maxss, false);
  cc->NP = 30;
  cc->STEPS_PER_MIN = StepsPerMinute(intervalSeconds);
  return cc;
}

TEST(SelectTrajectory, MoveTimes) {
  struct Row {
    int interval, maxss;
    std::vector<int> times;
  };
  const Row rows[] = {
      {60, 480, {1, 2, 3, 5, 8, 13, 21, 34, 55, 89}},  // the minute terms win
      {60, 60, {1, 2, 3, 4, 5, 6, 7, 12, 19, 31}},     // 8640 x (1/270 in 32 bits) is below 32
      {30, 120, {1, 2, 3, 4, 5, 9, 15, 24, 39, 63}},
  };
  for (const Row& r : rows) {
    auto cc = ForTrajectory(r.maxss, r.interval);
    cc->NM = 2;
    EXPECT_EQ(SELECT_TRAJECTORY(*cc), 0);
    EXPECT_EQ(cc->NM, 10);
    for (int j = 1; j <= 10; ++j) {
      EXPECT_EQ(cc->MOVE_TIMES(j), r.times[static_cast<std::size_t>(j - 1)])
          << r.interval << " s, MAXSS " << r.maxss << ", move " << j;
    }
  }
}

TEST(SelectTrajectory, AllZeroResponsesSpreadThePoints) {
  auto cc = ForTrajectory(90, 60);
  SELECT_TRAJECTORY(*cc);
  EXPECT_EQ(cc->TRAJEC(1, 1), 1);
  EXPECT_EQ(cc->TRAJEC(1, 2), 2);
  for (int m = 1; m <= 26; ++m) EXPECT_EQ(cc->TRAJEC(1, 2 + m), 2 + (m * 87) / 27) << m;
  EXPECT_EQ(cc->TRAJEC(1, 29), 89);
  EXPECT_EQ(cc->TRAJEC(1, 30), 90);
}

TEST(SelectTrajectory, DeadTimeAndSettlingPoints) {
  struct Row {
    const char* what;
    int maxss;
    float tau;
    int lastBelow;  // latest step below 95 % of the final value
    int point29, point3, point28;
  };
  const Row rows[] = {
      // 1 - e^-x < 0.95 (1 - e^-6) holds up to x just below 2.99; dead time 3 steps.
      {"settling point from the response", 120, 10.0f, 32, 33, 4 + 29 / 27, 4 + (26 * 29) / 27},
      // A short span (18 - 4 <= 27) falls back to the whole horizon; the settling point then
      // lies before point 28 and moves halfway between it and the horizon.
      {"short span", 60, 5.0f, 17, (58 + 60) / 2, 4 + 57 / 27, 4 + (26 * 57) / 27},
  };
  for (const Row& r : rows) {
    auto cc = ForTrajectory(r.maxss, 60);
    FirstOrderResponse(*cc, 1, 1, 1.0f, r.tau, 3.0f, 60);
    const float limit = 0.95f * std::fabs(cc->STEP_RESPONSES(1, 1, r.maxss));
    EXPECT_LT(cc->STEP_RESPONSES(1, 1, r.lastBelow), limit) << r.what;
    EXPECT_GE(cc->STEP_RESPONSES(1, 1, r.lastBelow + 1), limit) << r.what;
    SELECT_TRAJECTORY(*cc);
    EXPECT_EQ(cc->TRAJEC(1, 2), 4) << r.what;  // first non-zero step
    EXPECT_EQ(cc->TRAJEC(1, 29), r.point29) << r.what;
    EXPECT_EQ(cc->TRAJEC(1, 3), r.point3) << r.what;
    EXPECT_EQ(cc->TRAJEC(1, 28), r.point28) << r.what;
  }
}

// The earliest non-zero step and the latest step below 95 % of the final value are found wherever
// they lie in a long horizon, at the first and last steps searched and on either side of every
// 64-step boundary (settling steps from 30 on, where no spreading rule moves the point).
TEST(SelectTrajectory, FindsTheDeadTimeAndSettlingStepsAnywhere) {
  for (const int step : {2, 63, 64, 65, 66, 127, 128, 129, 1000, 2815, 2816, 2817, 2879}) {
    auto cc = ForTrajectory(2880, 10);
    cc->NMV = 2;
    for (int k = step; k <= 2880; ++k) cc->STEP_RESPONSES(1, 2, k) = -2.0f;
    SELECT_TRAJECTORY(*cc);
    EXPECT_EQ(cc->TRAJEC(1, 2), step) << step;
  }
  for (const int step : {30, 63, 64, 65, 66, 127, 128, 129, 1000, 2815, 2816, 2817, 2879}) {
    auto cc = ForTrajectory(2880, 10);
    cc->NMV = 2;
    for (int k = 2; k <= 2880; ++k) cc->STEP_RESPONSES(1, 1, k) = 1.0f;
    cc->STEP_RESPONSES(1, 1, step) = 0.5f;  // the only step below 95 % after the first
    SELECT_TRAJECTORY(*cc);
    EXPECT_EQ(cc->TRAJEC(1, 2), 2) << step;
    EXPECT_EQ(cc->TRAJEC(1, 29), step + 1) << step;
  }
}

TEST(SelectTrajectory, PointsStayWithinTheHorizon) {
  // A response that starts late: the span falls back to the whole horizon and would place the
  // intermediate points up to step 31 of a 20-step horizon.
  auto cc = ForTrajectory(20, 60);
  for (int k = 15; k <= 20; ++k) cc->STEP_RESPONSES(1, 1, k) = 1.0f;
  SELECT_TRAJECTORY(*cc);
  EXPECT_EQ(cc->TRAJEC(1, 2), 15);
  EXPECT_EQ(cc->TRAJEC(1, 3), 15);
  int previous = 0;
  for (int p = 1; p <= 30; ++p) {
    EXPECT_GE(cc->TRAJEC(1, p), previous) << p;
    EXPECT_LE(cc->TRAJEC(1, p), 20) << p;
    previous = cc->TRAJEC(1, p);
  }
  EXPECT_EQ(cc->TRAJEC(1, 28), 20);  // 15 + (26 x 17) div 27 = 31 without the bound
}

TEST(SelectTrajectory, DegenerateHorizonOfOneStep) {
  auto cc = ForTrajectory(1, 60);
  SELECT_TRAJECTORY(*cc);
  for (int p = 1; p <= 30; ++p) EXPECT_EQ(cc->TRAJEC(1, p), 1) << p;
}

}  // namespace
}  // namespace torve::library
