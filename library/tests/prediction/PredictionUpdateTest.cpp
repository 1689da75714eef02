/*
 * Checks how CALC_RHS updates the free prediction of a CV and derives the bounds rows of the move
 * plan from it. The fixture sets up a quiet controller in which measurement and prediction agree
 * and no input has moved; a test disturbs a few fields, calls Run and reads FREE_PRED, CV_BIAS,
 * RHS_LOW and RHS_HIGH. The prediction takes in input changes and the bias and is then shifted by
 * one step, so step k afterwards holds what was step k + 1. CALC_RHS also rewrites MV limits and
 * measurements in the data area, so tests that loop over rows call SetUp again before each one.
 */
#include "prediction/PredictionUpdate.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace torve::library {
namespace {

// One CV, one MV and one feedforward; 4 trajectory points, 10 moves, horizon 60 steps. Every
// variable is on, good and on computer control; targets wide; no model unless a case sets one.
class PredictionUpdateTest : public ::testing::Test {
 protected:
  // Restores only the fields listed here and keeps the same data area, so a value set by an
  // earlier row, such as MV_ATW or STEP_RESPONSES, stays until the test overwrites it.
  void SetUp() override {
    ControllerCommon& d = *cc;
    d.NCV = 1;
    d.NMV = 1;
    d.NFF = 1;
    d.NP = 4;
    d.NM = 10;
    d.MAXSS = 60;
    const int points[] = {1, 5, 30, 60};
    for (int p = 1; p <= 4; ++p) d.TRAJEC(1, p) = points[p - 1];
    for (int tag = 1; tag <= 3; ++tag) {
      d.TAG_SCALE(tag) = 1.0f;
      d.TAG_XFORM(tag) = "NONE";
    }
    d.CV_STATUS(1) = "ON  ";
    d.CV_QUALITY(1) = "GOOD";
    d.CV_HI(1) = 1000.0f;
    d.CV_LO(1) = -1000.0f;
    d.CV_MAXDEV_HI(1) = 1.0E6f;
    d.CV_MAXDEV_LO(1) = 1.0E6f;
    d.CV_VALID_HI(1) = 1.0E6f;
    d.CV_VALID_LO(1) = -1.0E6f;
    d.MV_STATUS(1) = "ON  ";
    d.MV_QUALITY(1) = "GOOD";
    d.MV_MODE(1) = "COMP";
    d.MV_ACTION(1) = 1;
    d.MV_REST_POINT(1) = "NO  ";
    d.MV_HI(1) = 100.0f;
    d.MV_LO(1) = 0.0f;
    // Set-point and held value must be equal for the MV to count as unmoved; their difference is
    // the input change that goes through the step responses.
    d.MV_SP(1) = d.MV_HOLD(1) = 50.0f;
    d.MV_MOVE_SIZE(1) = 5.0f;
    d.FF_STATUS(1) = "ON  ";
    SetPrediction([](int) { return 10.0f; });
    // Equal to the flat prediction, so the bias is zero unless a test changes one of the two.
    d.CV_PV(1) = 10.0f;
  }

  void SetPrediction(const std::function<float(int)>& value) {
    for (int k = 1; k <= cc->MAXSS; ++k) cc->FREE_PRED(1, k) = value(k);
  }

  void Run(const char* startMode = "START   ", int keepValues = 0, int mode = -1) {
    CALC_RHS(*cc, 1, mode, Name8(startMode), keepValues);
  }

  // Rows of the bounds vectors: b = 4 point rows, N = 10 move variables.
  static constexpr int kPositionRow = 4;
  // This and kPositionRow are offsets to which a 1-based move number is added, giving rows 25 to
  // 34 here; kRestRow is the row itself, 35.
  static constexpr int kMoveRow = 4 + 2 * 10;
  static constexpr int kRestRow = 4 + 3 * 10 + 1;

  std::unique_ptr<ControllerCommon> cc = CreateControllerCommon();
};

// A prediction filled with -1.0E6 stands for no prediction yet. It is replaced by the measurement
// at every step checked, instead of producing a huge bias.
TEST_F(PredictionUpdateTest, FreshStartGivesFlatPredictionWithoutBiasOrShift) {
  SetPrediction([](int) { return -1.0E6f; });
  cc->CV_PV(1) = 12.5f;
  Run();
  for (int k : {1, 2, 30, 60}) EXPECT_FLOAT_EQ(cc->FREE_PRED(1, k), 12.5f) << "step " << k;
  EXPECT_EQ(cc->CV_BIAS(1), 0.0f);
}

// Prediction 10 + 0.25 (k - 1) measured at 10.5 for now: with the CV on, the bias 0.5 raises the
// whole prediction before the shift; off or calculated, it is only shifted.
struct BiasCase {
  // Also the suffix of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  const char* status;
  int ramp;
  float expectedBias;
};

void PrintTo(const BiasCase& c, std::ostream* os) { *os << c.name; }

class BiasTest : public PredictionUpdateTest, public ::testing::WithParamInterface<BiasCase> {};

// For an integrating CV the bias grows with time: step k gets k times the bias before the shift,
// which is why step k shows k + 1 times the bias afterwards.
TEST_P(BiasTest, BiasAndShift) {
  const BiasCase& c = GetParam();
  cc->CV_STATUS(1) = c.status;
  cc->CV_RAMP(1) = c.ramp;
  SetPrediction([](int k) { return 10.0f + 0.25f * static_cast<float>(k - 1); });
  cc->CV_PV(1) = 10.5f;
  Run();
  EXPECT_FLOAT_EQ(cc->CV_BIAS(1), c.expectedBias);
  for (int k : {1, 2, 58, 59}) {
    const float shifted = 10.0f + 0.25f * static_cast<float>(k);
    const float added = c.ramp ? static_cast<float>(k + 1) * c.expectedBias : c.expectedBias;
    EXPECT_NEAR(cc->FREE_PRED(1, k), shifted + added, 1.0E-4f) << "step " << k;
  }
  // The last step keeps its value, or continues the last slope for an integrating CV.
  const float last = 10.0f + 0.25f * 59.0f + (c.ramp ? 60.0f : 1.0f) * c.expectedBias;
  // For RampOn the old step 60 is 24.75 + 60 x 0.5 = 54.75, and one more slope of 0.25 + 0.5 gives
  // 55.5. Without a ramp, steps 59 and 60 end up equal.
  const float slope = c.ramp ? 0.25f + c.expectedBias : 0.0f;
  EXPECT_NEAR(cc->FREE_PRED(1, 60), last + slope, 1.0E-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BiasTest,
    ::testing::Values(BiasCase{"On", "ON  ", 0, 0.5f}, BiasCase{"Off", "OFF ", 0, 0.0f},
                      BiasCase{"Calculated", "CALC", 0, 0.0f}, BiasCase{"RampOn", "ON  ", 1, 0.5f},
                      BiasCase{"RampOff", "OFF ", 1, 0.0f}),
    [](const auto& info) { return info.param.name; });

// Only the validity limit is scaled: the measurement 0.1 counts as a model value already and gives
// a bias of 0.1 per step, not 0.2.
TEST_F(PredictionUpdateTest, RampBiasIsHeldWithinValidityLimitsInModelUnits) {
  cc->CV_RAMP(1) = 1;
  cc->TAG_SCALE(2) = 2.0f;  // model value = 2 x plant value
  cc->CV_VALID_HI(1) = 2.5f;  // 5.0 in model units
  SetPrediction([](int) { return 0.0f; });
  cc->CV_PV(1) = 0.1f;
  Run();
  // Before the shift step k holds min(0.1 k, 5); after it step k holds step k + 1.
  EXPECT_NEAR(cc->FREE_PRED(1, 1), 0.2f, 1.0E-5f);
  // Step 48 holds the old step 49, 49 x 0.1 = 4.9; the next one reaches the limit 5, and from
  // there the ramp stays flat to the last step.
  EXPECT_NEAR(cc->FREE_PRED(1, 48), 4.9f, 1.0E-5f);
  EXPECT_FLOAT_EQ(cc->FREE_PRED(1, 49), 5.0f);
  EXPECT_FLOAT_EQ(cc->FREE_PRED(1, 60), 5.0f);
}

// An input adds its change since the held value times its step response: 2 x 0.5 = 1 for the MV
// and 3 x 0.1 = 0.3 for the feedforward. An input that is OFF or BAD adds nothing.
TEST_F(PredictionUpdateTest, InputChangesAddTheirResponses) {
  struct Row {
    const char* mvStatus;
    const char* ffStatus;
    float expectedStepTen;
  };
  // MV moved 50 -> 52 with S = 0.5 per unit; feedforward moved 1 -> 4 with S = 0.1 per unit.
  const std::vector<Row> rows = {{"ON  ", "ON  ", 10.0f + 1.0f + 0.3f},
                                 {"OFF ", "ON  ", 10.0f + 0.3f},
                                 {"ON  ", "OFF ", 10.0f + 1.0f},
                                 {"ON  ", "BAD ", 10.0f + 1.0f}};
  for (const Row& row : rows) {
    SetUp();
    for (int k = 1; k <= 60; ++k) {
      // The second index is the input, the MV first and then the feedforward. A response equal at
      // all steps keeps the shift from affecting the expected sum.
      cc->STEP_RESPONSES(1, 1, k) = 0.5f;
      cc->STEP_RESPONSES(1, 2, k) = 0.1f;
    }
    cc->MV_SP(1) = 52.0f;
    cc->MV_STATUS(1) = row.mvStatus;
    cc->FF_PV(1) = 4.0f;
    cc->FF_HOLD(1) = 1.0f;
    cc->FF_STATUS(1) = row.ffStatus;
    cc->CV_STATUS(1) = "OFF ";  // no bias, so only the input changes and the shift act
    Run();
    EXPECT_NEAR(cc->FREE_PRED(1, 10), row.expectedStepTen, 1.0E-5f)
        << row.mvStatus << " / " << row.ffStatus;
  }
}

// The measurement gives way to the prediction only when the start mode is CONTINUE, keepValues is
// 0 and mode is -1. The bias is then 0 and CV_PV becomes 10; each other row changes one condition
// and keeps 10.5.
TEST_F(PredictionUpdateTest, ContinuedWorkbenchRunReplacesMeasurementUnlessValuesAreKept) {
  struct Row {
    const char* startMode;
    int keepValues;
    int mode;
    float expectedBias;
  };
  const std::vector<Row> rows = {{"CONTINUE", 0, -1, 0.0f},
                                 {"CONTINUE", 1, -1, 0.5f},
                                 {"START   ", 0, -1, 0.5f},
                                 {"CONTINUE", 0, 1, 0.5f}};
  for (const Row& row : rows) {
    SetUp();
    cc->CV_PV(1) = 10.5f;
    Run(row.startMode, row.keepValues, row.mode);
    EXPECT_FLOAT_EQ(cc->CV_BIAS(1), row.expectedBias) << row.startMode << " " << row.keepValues;
    EXPECT_FLOAT_EQ(cc->CV_PV(1), 10.0f + row.expectedBias);
  }
}

// Rows hold the change asked for, limit minus prediction: 40 - 100 = -60 below and 60 - 100 = -40
// above. The largest correction of 5 then eases the upper row to -5, while the lower row stays.
TEST_F(PredictionUpdateTest, PointRowsAskForTheTargetWindowWithinTheLargestCorrection) {
  cc->CV_STATUS(1) = "OFF ";
  SetPrediction([](int) { return 100.0f; });
  cc->CV_HI(1) = 60.0f;
  cc->CV_LO(1) = 40.0f;
  cc->CV_MAXDEV_HI(1) = 5.0f;
  Run();
  for (int p = 1; p <= 4; ++p) {
    EXPECT_FLOAT_EQ(cc->RHS_HIGH(p), -5.0f);
    EXPECT_FLOAT_EQ(cc->RHS_LOW(p), -60.0f);
  }
}

// The window opens around the measurement by CV_PEN_RAMP times the point's time, here 0.5 x 4 = 2
// each way, and never beyond the CV limits.
TEST_F(PredictionUpdateTest, IntegratingCvWindowWidensWithTime) {
  cc->CV_RAMP(1) = 1;
  cc->CV_STATUS(1) = "OFF ";
  cc->CV_PV(1) = 10.0f;
  cc->CV_PEN_RAMP(1) = 0.5f;
  cc->CV_HI(1) = 100.0f;
  cc->CV_LO(1) = 0.0f;
  cc->TRAJEC(1, 2) = 4;
  SetPrediction([](int) { return 9.0f; });
  Run();
  // T = 4: hi = min(10 + 2, 100) = 12, lo = max(10 - 2, 0) = 8, against the prediction 9.
  EXPECT_FLOAT_EQ(cc->RHS_HIGH(2), 3.0f);
  EXPECT_FLOAT_EQ(cc->RHS_LOW(2), -1.0f);
}

// Both limits collapse onto the set-point and the move size becomes 0, so every position and move
// row allows no change at all.
TEST_F(PredictionUpdateTest, MvOffComputerControlIsFrozen) {
  cc->MV_MODE(1) = "MAN ";
  cc->MV_SP(1) = cc->MV_HOLD(1) = 42.0f;
  Run();
  EXPECT_EQ(cc->MV_HI(1), 42.0f);
  EXPECT_EQ(cc->MV_LO(1), 42.0f);
  EXPECT_EQ(cc->MV_MOVE_SIZE(1), 0.0f);
  for (int j = 1; j <= 10; ++j) {
    EXPECT_EQ(cc->RHS_LOW(kPositionRow + j), 0.0f);
    EXPECT_EQ(cc->RHS_HIGH(kPositionRow + j), 0.0f);
    EXPECT_EQ(cc->RHS_LOW(kMoveRow + j), 0.0f);
    EXPECT_EQ(cc->RHS_HIGH(kMoveRow + j), 0.0f);
  }
}

// When MV_ATW and MV_ACTION have the same sign the high limit comes down to the set-point; with
// opposite signs the low limit goes up to it. A limit is only ever tightened: at set-point 45 the
// high limit stays 40. Raising the low limit to 45 would cross it, so there the high limit follows
// to 45.
TEST_F(PredictionUpdateTest, AntiWindupNarrowsTheHeldSide) {
  struct Row {
    int atw;
    int action;
    float sp;
    float expectedHi;
    float expectedLo;
  };
  // Limits 20..40 unless moved.
  const std::vector<Row> rows = {{1, 1, 30.0f, 30.0f, 20.0f},  {1, -1, 30.0f, 40.0f, 30.0f},
                                 {-1, 1, 30.0f, 40.0f, 30.0f}, {-1, -1, 30.0f, 30.0f, 20.0f},
                                 {0, 1, 30.0f, 40.0f, 20.0f},  {1, 1, 45.0f, 40.0f, 20.0f},
                                 {1, -1, 45.0f, 45.0f, 45.0f}};
  for (const Row& row : rows) {
    SetUp();
    cc->MV_HI(1) = 40.0f;
    cc->MV_LO(1) = 20.0f;
    cc->MV_ATW(1) = row.atw;
    cc->MV_ACTION(1) = row.action;
    cc->MV_SP(1) = cc->MV_HOLD(1) = row.sp;
    Run();
    EXPECT_EQ(cc->MV_HI(1), row.expectedHi) << row.atw << " " << row.action << " " << row.sp;
    EXPECT_EQ(cc->MV_LO(1), row.expectedLo) << row.atw << " " << row.action << " " << row.sp;
  }
}

// From 120 the limit 100 is 20 away, four moves of 5. The high row is the larger of -20 and -5 j,
// so moves 1 to 4 are forced down at full size; the low row keeps falling by 5 a move because the
// low limit 0 is out of reach.
TEST_F(PredictionUpdateTest, MvOutsideItsLimitsReturnsByAtMostOneMoveSizePerMove) {
  cc->MV_SP(1) = cc->MV_HOLD(1) = 120.0f;
  Run();
  const float expected[10][2] = {{-5, -5},   {-10, -10}, {-15, -15}, {-20, -20}, {-25, -20},
                                 {-30, -20}, {-35, -20}, {-40, -20}, {-45, -20}, {-50, -20}};
  for (int j = 1; j <= 10; ++j) {
    EXPECT_EQ(cc->RHS_LOW(kPositionRow + j), expected[j - 1][0]) << "move " << j;
    EXPECT_EQ(cc->RHS_HIGH(kPositionRow + j), expected[j - 1][1]) << "move " << j;
    EXPECT_EQ(cc->RHS_LOW(kMoveRow + j), -5.0f);
    EXPECT_EQ(cc->RHS_HIGH(kMoveRow + j), 5.0f);
  }
}

// Both bounds equal rest value minus set-point, 20 - 25 = -5, which turns the row into a target
// for the total move.
TEST_F(PredictionUpdateTest, RestRowPullsARestingMvToItsRestValue) {
  cc->MV_SP(1) = cc->MV_HOLD(1) = 25.0f;
  cc->MV_REST_VALUE(1) = 20.0f;
  cc->MV_REST_POINT(1) = "YES ";
  Run();
  EXPECT_EQ(cc->RHS_LOW(kRestRow), -5.0f);
  EXPECT_EQ(cc->RHS_HIGH(kRestRow), -5.0f);

  SetUp();
  cc->MV_REST_POINT(1) = "NO  ";
  // A leftover value shows that the row is cleared for an MV that does not rest. The rest value is
  // still 20 from above, so ignoring the flag would give -30.
  cc->RHS_LOW(kRestRow) = 7.0f;
  Run();
  EXPECT_EQ(cc->RHS_LOW(kRestRow), 0.0f);
}

// The unrounded 1.234567 is 3e-6 away from 1.23457, more than EXPECT_FLOAT_EQ tolerates at this
// size, so the first check fails without the rounding.
TEST_F(PredictionUpdateTest, PredictionsAndPointRowsAreMultiplesOfTheFifthDecimal) {
  cc->CV_STATUS(1) = "OFF ";
  SetPrediction([](int) { return 1.234567f; });
  Run();
  EXPECT_FLOAT_EQ(cc->FREE_PRED(1, 7), 1.23457f);
  EXPECT_FLOAT_EQ(cc->RHS_HIGH(1), 1000.0f - 1.23457f);
}

}  // namespace
}  // namespace torve::library
