/*
 * Checks the model calculation bottom up: a single step response value, the horizon at which a
 * response counts as settled, the table of step responses, the modelled series and the scores of
 * its fit. Small cases compare with values worked out by hand, while random moves are compared
 * with a slow convolution written out here. The series tests fill the tables first (points, moves,
 * segments), then call MODEL_RESPONSE and read ModelSeries. The fit tests write ModelSeries
 * themselves, so they do not depend on the model calculation. Series and tables count from 1,
 * which is why the arrays have one element more than their points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "TablesBuilder.h"
#include "torve/identify/ModelResponse.h"

namespace torve::identify {
namespace {

using testing::make_tables;
using testing::set_move;
using testing::set_segments;
using testing::single_term;

struct PointCase {
  const char* name;
  // Nine values: gain, time constant and dead time for each of three terms.
  std::vector<float> group;
  int k;
  float expected;
};

class StepResponsePointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(StepResponsePointTest, GivesTheTermSum) {
  const PointCase& c = GetParam();
  EXPECT_FLOAT_EQ(STEP_RESPONSE_POINT(work_record(c.group.data()), c.k), c.expected) << c.name;
}

// The switch to the settled value lies just past five time constants. With gain 2, T = 1 and D =
// 2, k = 7 gives (7 - 2) / 1 = 5 and still 2 * (1 - exp(-5)) = 1.987, while k = 8 gives 6 and
// exactly 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepResponsePointTest,
    ::testing::Values(
        PointCase{"at the dead time", single_term(2.0f, 1.0f, 2.0f), 2, 0.0f},
        PointCase{"one time constant", single_term(2.0f, 1.0f, 2.0f), 3,
                  2.0f * (1 - std::exp(-1.0f))},
        PointCase{"exactly five time constants uses exp", single_term(2.0f, 1.0f, 2.0f), 7,
                  2.0f * (1 - std::exp(-5.0f))},
        PointCase{"beyond five time constants is settled", single_term(2.0f, 1.0f, 2.0f), 8, 2.0f},
        PointCase{"zero time constant and dead time are floored", single_term(-3.0f, 0.0f, 0.0f), 1,
                  -3.0f},
        PointCase{
            "three terms add", {1.0f, 1.0f, 0.0f, 2.0f, 1.0f, 0.0f, -4.0f, 1.0f, 0.0f}, 50, -1.0f}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct HorizonCase {
  std::vector<float> group;
  int model;  // MODEL_RESPONSE horizon
};

class HorizonTest : public ::testing::TestWithParam<HorizonCase> {};

TEST_P(HorizonTest, FollowsTheSettlingTime) {
  const HorizonCase& c = GetParam();
  EXPECT_EQ(model_horizon(c.group.data()), c.model);
}

// The horizon is 5T + D cut to a whole number and kept within 15 to 480: 5 * 100 + 0 = 500 becomes
// 480, and 5 * 10 + 5.5 = 55.5 becomes 55.
INSTANTIATE_TEST_SUITE_P(Cases, HorizonTest,
                         ::testing::Values(
                             // Never below 15 for the model, even when every term settles early.
                             HorizonCase{{1, 0.001f, 0.01f, 0, 0.001f, 0.01f, 0, 0.001f, 0.01f},
                                         15},
                             HorizonCase{single_term(1, 10, 20), 70},      // 5T+D = 70
                             HorizonCase{single_term(1, 100, 0), 480},     // cut at 480
                             HorizonCase{single_term(1, 10, 5.5f), 55}));  // truncated

TEST(StepTable, ZerosBeforeTheDeadTimeAndHoldsAfterTheHorizon) {
  const auto g = single_term(2.0f, 3.0f, 4.5f);
  std::array<float, STEP_TABLE_SIZE + 1> table{};
  // A filler that no expected value equals, so an entry left unwritten fails the checks below.
  table.fill(7.0f);
  const int ns = model_horizon(g.data());
  fill_step_table(g.data(), ns, table.data());
  const WorkRecord w = work_record(g.data());
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(table[k], 0.0f) << k;
  for (int k = 5; k <= ns; ++k) EXPECT_EQ(table[k], STEP_RESPONSE_POINT(w, k)) << k;
  // The held value is the response at the horizon, not the full gain. Here 5 * 3 + 4.5 = 19.5
  // gives ns = 19, where (19 - 4.5) / 3 = 4.83 is still short of settled, so the table stays near
  // 1.984 instead of 2.
  for (int k = ns + 1; k <= STEP_TABLE_SIZE; ++k) EXPECT_EQ(table[k], table[ns]) << k;
}

TEST(ModelResponse, SingleMoveGivesTheScaledStepResponse) {
  auto t = make_tables(200, 1, 10);
  for (int k = 1; k <= 200; ++k) t->CvSeries[k] = 5.0f + 0.01f * k;
  set_segments(*t, {{20, 180}});
  // The model starts one response time into the segment, 20 + 10 = 30, and takes the measured
  // value there as its base.
  const int k0 = 30, q = 40;
  const float u = 2.5f;
  set_move(*t, 1, q, u);
  const auto g = single_term(1.5f, 4.0f, 3.0f);
  MODEL_RESPONSE(*t, 9, g.data());
  const int ns = model_horizon(g.data());
  const float base = t->CvSeries[k0];
  for (int k = 1; k < k0; ++k) EXPECT_EQ(t->ModelSeries[k], 0.0f) << k;
  for (int k = k0; k <= q; ++k) EXPECT_EQ(t->ModelSeries[k], base) << k;
  for (int E = 1; E <= 100; ++E) {
    const float expected = base + u * t->StepResponse[std::min(E, ns)];
    // The move at q first shows at q + 1 with StepResponse[1]. A tolerance is needed because the
    // series is built by adding up rounded increments, not by one multiplication.
    EXPECT_NEAR(t->ModelSeries[q + E], expected, 1e-5f) << E;
  }
  for (int k = 181; k <= 200; ++k) EXPECT_EQ(t->ModelSeries[k], 0.0f) << k;
}

TEST(ModelResponse, ShortSegmentIsNotModelledAndZeroGainsHoldTheStartValue) {
  auto t = make_tables(300, 2, 10);
  for (int k = 1; k <= 300; ++k) t->CvSeries[k] = static_cast<float>(k);
  set_move(*t, 1, 60, 1.0f);
  set_move(*t, 2, 150, -1.0f);
  set_segments(*t, {{5, 15}, {50, 120}, {140, 250}});  // the first has length 10 = response time
  std::vector<float> params(18, 0.0f);
  for (int i = 0; i < 2; ++i) {
    // Only time constants and dead times are set. The gains at offsets 0, 3 and 6 stay 0, so the
    // two moves must leave the series at its start value.
    params[9 * i + 1] = params[9 * i + 4] = params[9 * i + 7] = 2.0f;
    params[9 * i + 2] = 1.0f, params[9 * i + 5] = 2.0f, params[9 * i + 8] = 3.0f;
  }
  MODEL_RESPONSE(*t, 18, params.data());
  for (int k = 5; k <= 15; ++k) EXPECT_EQ(t->ModelSeries[k], 0.0f);
  for (int k = 60; k <= 120; ++k) EXPECT_EQ(t->ModelSeries[k], 60.0f);
  for (int k = 150; k <= 250; ++k) EXPECT_EQ(t->ModelSeries[k], 150.0f);
  // Fit points begin one after the start value: 60 from the second segment and 100 from the third.
  // The short segment adds none, so the first entry is 61.
  EXPECT_EQ(t->FitPointCount, (120 - 61 + 1) + (250 - 151 + 1));
  EXPECT_EQ(t->FitPoints[1], 61);
}

// Plain convolution over every earlier point, without skipping zero moves.
void reference_convolution(const IdentTables& t, int j, const float* S, int ns, float* series) {
  for (int m = 1; m <= t.SegmentCount; ++m) {
    if (!segment_used(t, m)) continue;
    const int start = t.SegStart[m];
    for (int k = start + t.ResponseTime + 1; k <= t.SegEnd[m]; ++k) {
      // The response before the first interval is 0, so its first increment is S[1] itself.
      double c = static_cast<double>(S[1]) * t.moves(j)[k - 1];
      // The limit k - start - 1 makes start + 1 the earliest move used; beyond ns the table is
      // flat and adds nothing.
      for (int E = 2; E <= std::min(k - start - 1, ns); ++E) {
        // The difference is taken in float and only then widened. Widening first would round
        // differently and break the exact comparison.
        const double term = static_cast<double>(S[E] - S[E - 1]) * t.moves(j)[k - E];
        if (term != 0.0) c += term;
      }
      // Adds increments, not levels, and rounds to float after each input, so the inputs must be
      // passed in the same order as in the model.
      series[k] = static_cast<float>(series[k] + c);
    }
  }
}

TEST(ModelResponse, SkippingZeroMovesMatchesThePlainConvolutionBitForBit) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(-2.0f, 2.0f);
  std::bernoulli_distribution moves(0.05);
  for (int trial = 0; trial < 20; ++trial) {
    auto t = make_tables(1500, 2, 15 + trial);
    for (int j = 1; j <= 2; ++j) {
      for (int k = 1; k < 1500; ++k) t->moves(j)[k] = moves(rng) ? value(rng) : 0.0f;
      // The moves are written directly into the table, so the gaps are computed once all moves of
      // the input are in place and before the model runs.
      compute_move_gaps(*t, j);
    }
    // The middle segment is 10 long, below the smallest response time of 15, so it is skipped in
    // every trial.
    set_segments(*t, {{3, 400}, {420, 430}, {500, 1499}});
    for (int k = 1; k <= 1500; ++k) t->CvSeries[k] = value(rng);
    std::vector<float> params;
    for (int j = 0; j < 2; ++j)
      for (float p :
           {value(rng), 3.0f + trial, 2.0f, value(rng), 8.0f, 9.0f, value(rng), 20.0f, 12.5f})
        params.push_back(p);
    MODEL_RESPONSE(*t, 18, params.data());
    std::vector<float> expected(1501, 0.0f);
    std::array<float, STEP_TABLE_SIZE + 1> S{};
    for (int j = 1; j <= 2; ++j) {
      const float* g = &params[9 * (j - 1)];
      fill_step_table(g, model_horizon(g), S.data());
      // Setting the start value again for the second input is harmless, as the convolution writes
      // only from the next point on.
      for (int m = 1; m <= t->SegmentCount; ++m)
        if (segment_used(*t, m))
          expected[t->SegStart[m] + t->ResponseTime] =
              t->CvSeries[t->SegStart[m] + t->ResponseTime];
      reference_convolution(*t, j, S.data(), model_horizon(g), expected.data());
    }
    // Turns the increments into levels by a running sum from the start value. It must wait until
    // both inputs are added, or the first input's increments would be summed twice.
    for (int m = 1; m <= t->SegmentCount; ++m)
      if (segment_used(*t, m))
        for (int k = t->SegStart[m] + t->ResponseTime + 1; k <= t->SegEnd[m]; ++k)
          expected[k] = expected[k - 1] + expected[k];
    for (int k = 1; k <= 1500; ++k) ASSERT_EQ(t->ModelSeries[k], expected[k]) << trial << " " << k;
  }
}

struct MeasureCase {
  const char* name;
  std::vector<float> data;
  std::vector<float> model;
  int absolute;
  float chiSquare;
  float rSquare;
};

class FitMeasureTest : public ::testing::TestWithParam<MeasureCase> {};

// The rows use one segment 1..(n + 1) with response time 0 handled as 1 leading point: fit points
// are 3..n+2 after a segment start of 1 and response time 1.
TEST_P(FitMeasureTest, ScoresThePrediction) {
  const MeasureCase& c = GetParam();
  const int n = static_cast<int>(c.data.size());
  auto t = make_tables(n + 2, 1, 1);
  set_segments(*t, {{1, n + 2}});
  for (int i = 0; i < n; ++i) {
    t->CvSeries[3 + i] = c.data[i];
    t->ModelSeries[3 + i] = c.model[i];
  }
  t->AbsoluteFitFlag = c.absolute;
  // The tolerance is absolute up to a chi-square of 1 and relative above it, since the expected
  // values differ widely in size.
  EXPECT_NEAR(CHI_SQUARE(*t), c.chiSquare, 1e-4f * std::max(1.0f, c.chiSquare)) << c.name;
  EXPECT_NEAR(R_SQUARE(*t), c.rSquare, 1e-5f) << c.name;
}

// Each chi-square term is the squared error divided by the model value. R-square is 1 less the
// ratio of error to spread and never goes below 0: the reversed data gives 1 - 20 / 5 = -3,
// reported as 0. In the last case two terms of about 3e38 add up to 6e38, above the float limit of
// about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitMeasureTest,
    ::testing::Values(
        MeasureCase{"perfect fit", {1, 2, 3, 4}, {1, 2, 3, 4}, 0, 0.0f, 1.0f},
        // SSE 1 + 1 = 2, SST 5 (mean 2.5): r = 0.6; chi = 1/3 + 1/2
        MeasureCase{"squared", {1, 2, 3, 4}, {1, 3, 2, 4}, 0, 1.0f / 3 + 1.0f / 2, 0.6f},
        // SAE 2, SAD 4: r = 0.5; the chi-square is the same as without the flag
        MeasureCase{"absolute", {1, 2, 3, 4}, {1, 3, 2, 4}, 1, 1.0f / 3 + 1.0f / 2, 0.5f},
        MeasureCase{"worse than the mean gives 0",
                    {1, 2, 3, 4},
                    {4, 3, 2, 1},
                    0,
                    9.0f / 4 + 1.0f / 3 + 1.0f / 2 + 9.0f,
                    0.0f},
        MeasureCase{"constant data has no spread", {5, 5, 5}, {5, 5, 6}, 0, 1.0f / 6, 0.0f},
        MeasureCase{
            "a model value of -0.00001 adds no term", {1, 2, 3}, {1, 2, -0.00001f}, 0, 0.0f, 0.0f},
        // A sum beyond float range is no fit: the not-fitted chi-square, R-square 0.
        MeasureCase{"chi-square beyond float range",
                    {1, 2, 3},
                    {1, 3e38f, 3e38f},
                    0,
                    UNIDENTIFIED_CHI_SQUARE,
                    0.0f}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace torve::identify
