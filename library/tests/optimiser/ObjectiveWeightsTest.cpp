/*
 * Checks the weights that SET_WEIGHTS writes into OBJ_WEIGHTS from the counts, tuning values and
 * states of a controller. Each test fills a small data area, calls SET_WEIGHTS and reads the
 * result back by 1-based position: N cost weights, a low and high pair per CV point, a down and up
 * pair per move, then a rest weight per MV. The expected numbers build on the scale factors S_MV =
 * 5 (2N + b) / N and S_CV = 0.1 (2N + b) / b, so changing a fixture's counts shifts both the
 * positions and the values.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "optimiser/OptimiserFixture.h"
#include "torve/library/MovePlanOptimiser.h"

namespace torve::library {
namespace {

using testing::OptimiserFixture;

// One MV of 10 moves and no CV rows: N = 10, b = 0, so S_MV = 5 x 20 / 10 = 10.
class OneMvWeights : public ::testing::Test {
 protected:
  // Penalty 2 times S_MV 10 gives the full suppression of 20 that the tests expect wherever
  // nothing relieves a move. The set-point 50 is many move sizes away from both limits, so a case
  // has to shift it to bring a limit into play.
  OneMvWeights() : f(1, 0, 2, 10) {
    ControllerCommon& cc = f.cc();
    cc.MV_MOVE_PENALTY(1) = 2.0f;
    cc.MV_MOVE_COST(1) = -1.0f;
    cc.MV_MOVE_SIZE(1) = 1.0f;
    cc.MV_LO(1) = 0.0f;
    cc.MV_HI(1) = 100.0f;
    cc.MV_SP(1) = 50.0f;
    cc.MV_STATUS(1) = "ON  ";
    cc.MV_MODE(1) = "COMP";
    cc.MV_REST_POINT(1) = "NO  ";
  }
  // With b = 0 the move pairs follow directly on the 10 cost weights: move 1 down is at 11, move
  // 10 up at 30, and the rest weight comes next at 31 = 3N + 2b + 1.
  float Down(int j) { return f.cc().OBJ_WEIGHTS(10 + 2 * j - 1); }
  float Up(int j) { return f.cc().OBJ_WEIGHTS(10 + 2 * j); }
  float Rest() { return f.cc().OBJ_WEIGHTS(31); }
  OptimiserFixture f;
};

struct FirstMoveCase {
  const char* what;
  float cost;
  int supType;
  float setPoint;
  float down1, up1;  // first-move weights
};
std::ostream& operator<<(std::ostream& os, const FirstMoveCase& t) { return os << t.what; }

// The leading :: is needed because inside torve::library a plain testing finds the namespace of
// the optimiser fixture, not GoogleTest.
class FirstMoveSuppression : public OneMvWeights,
                             public ::testing::WithParamInterface<FirstMoveCase> {};

// The sign of the cost picks the side that is relieved: up for a negative cost, down for a
// positive one. The other side of move 1 stays at 20.
TEST_P(FirstMoveSuppression, CheaperDirectionIsSuppressedLess) {
  const FirstMoveCase& t = GetParam();
  ControllerCommon& cc = f.cc();
  cc.MV_MOVE_COST(1) = t.cost;
  cc.MOVE_SUP_TYPE = t.supType;
  cc.MV_SP(1) = t.setPoint;
  SET_WEIGHTS(cc);
  EXPECT_FLOAT_EQ(Down(1), t.down1);
  EXPECT_FLOAT_EQ(Up(1), t.up1);
  for (int j = 2; j <= 10; ++j) {  // later moves keep the full suppression
    EXPECT_FLOAT_EQ(Down(j), 20.0f) << "move " << j;
    EXPECT_FLOAT_EQ(Up(j), 20.0f) << "move " << j;
  }
}

// Cost 4 expects four times the 1.25 of cost -1; at that rate cost 100 would give 125, above the
// full 20, so 20 stands. Set-points 0.5 and 99 lie within one move size of a limit, the second
// exactly on the edge, and drop the relieved weight to 0. Negative zero is tried at 0.5 because
// taking it for a negative cost would show there as an up weight of 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstMoveSuppression,
    ::testing::Values(FirstMoveCase{"negative cost, small moves", -1.0f, -1, 50.0f, 20.0f, 1.25f},
                      FirstMoveCase{"negative cost, over-damped", -1.0f, 1, 50.0f, 20.0f, 0.5f},
                      FirstMoveCase{"other type counts as small moves", -1.0f, 7, 50.0f, 20.0f,
                                    1.25f},
                      FirstMoveCase{"near the low limit", -1.0f, -1, 0.5f, 20.0f, 0.0f},
                      FirstMoveCase{"one move size from the high limit", -1.0f, -1, 99.0f, 20.0f,
                                    0.0f},
                      FirstMoveCase{"positive cost relieves the down move", 4.0f, -1, 50.0f, 5.0f,
                                    20.0f},
                      FirstMoveCase{"large cost keeps the penalty", 100.0f, -1, 50.0f, 20.0f,
                                    20.0f},
                      FirstMoveCase{"zero cost", 0.0f, -1, 50.0f, 20.0f, 20.0f},
                      FirstMoveCase{"negative zero cost", -0.0f, -1, 0.5f, 20.0f, 20.0f}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them
      // distinct, so two descriptions must not differ in punctuation alone.
      std::string s = info.param.what;
      for (char& ch : s) {
        // The cast matters because isalnum is undefined for a negative char value.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return s;
    });

// After the first move the weights follow 0.8 - 0.05 j times the first one: 0.7 for move 2 down to
// 0.3 for move 10.
TEST_F(OneMvWeights, CostWeightsOfLaterMovesShrink) {
  ControllerCommon& cc = f.cc();
  cc.MV_MOVE_COST(1) = 0.1f;  // x S_MV 10 = 1 for the first move
  SET_WEIGHTS(cc);
  const float expected[] = {1.0f, 0.7f, 0.65f, 0.6f, 0.55f, 0.5f, 0.45f, 0.4f, 0.35f, 0.3f};
  for (int j = 1; j <= 10; ++j) EXPECT_NEAR(cc.OBJ_WEIGHTS(j), expected[j - 1], 1e-6f) << j;
}

struct RestCase {
  const char* status;
  const char* mode;
  const char* rest;
  float weight;
};
std::ostream& operator<<(std::ostream& os, const RestCase& t) {
  return os << t.status << '/' << t.mode << '/' << t.rest;
}

class RestPointWeight : public OneMvWeights, public ::testing::WithParamInterface<RestCase> {};

// Three conditions must hold together: status on, mode COMP and rest point YES. Each zero row of
// the table breaks just one of them.
TEST_P(RestPointWeight, OnlyAnMvOnComputerControlThatRestsIsPulled) {
  ControllerCommon& cc = f.cc();
  cc.MV_STATUS(1) = GetParam().status;
  cc.MV_MODE(1) = GetParam().mode;
  cc.MV_REST_POINT(1) = GetParam().rest;
  SET_WEIGHTS(cc);
  EXPECT_FLOAT_EQ(Rest(), GetParam().weight);  // 2 x NM x penalty x S_MV = 2 x 10 x 2 x 10
}

INSTANTIATE_TEST_SUITE_P(Table, RestPointWeight,
                         ::testing::Values(RestCase{"ON  ", "COMP", "YES ", 400.0f},
                                           RestCase{"ON  ", "MAN ", "YES ", 0.0f},
                                           RestCase{"ON  ", "DCS ", "YES ", 0.0f},
                                           RestCase{"OFF ", "COMP", "YES ", 0.0f},
                                           RestCase{"ON  ", "COMP", "NO  ", 0.0f}));

// Two CVs of 6 points (3 tuning lines, each stored twice: times 10, 20, 40) beside one MV of 10
// moves: N = 10, b = 12, S_CV = 0.1 x (12 + 20) / 12.
class CvPointWeights : public ::testing::Test {
 protected:
  CvPointWeights() : f(1, 2, 6, 10) {
    ControllerCommon& cc = f.cc();
    const int times[] = {10, 10, 20, 20, 40, 40};
    const float penalties[] = {1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f};
    for (int e = 1; e <= 6; ++e) {
      cc.TRAJ_TIME(e) = times[e - 1];
      cc.TRAJ_PENALTY(e) = penalties[e - 1];
    }
    // Low and high penalties differ so that a swapped pair would show up in the expected values.
    for (int c = 1; c <= 2; ++c) {
      cc.CV_PEN_LO(c) = 3.0f;
      cc.CV_PEN_HI(c) = 5.0f;
      cc.CV_STATUS(c) = "ON  ";
    }
  }
  float sCv() const { return 0.1f * 32.0f / 12.0f; }
  // Rows count through the CVs one after the other, so with 6 points each, CV 2 has rows 7 to 12.
  float Low(int m) { return f.cc().OBJ_WEIGHTS(10 + 2 * m - 1); }
  float High(int m) { return f.cc().OBJ_WEIGHTS(10 + 2 * m); }
  OptimiserFixture f;
};

struct NearestCase {
  int time;
  float penalty;  // tuning penalty of the nearest entry
};
std::ostream& operator<<(std::ostream& os, const NearestCase& t) { return os << "time " << t.time; }

class NearestTuningEntry : public CvPointWeights, public ::testing::WithParamInterface<NearestCase> {};

// Only point 3 of CV 1 is given a time. A time halfway between two entries goes to the later one:
// 15 takes the penalty of 20, and 30 that of 40. Times outside the table, 0 and 100, take the
// first or last entry.
TEST_P(NearestTuningEntry, PointTakesThePenaltyOfTheNearestTuningTime) {
  ControllerCommon& cc = f.cc();
  cc.TRAJEC(1, 3) = GetParam().time;
  SET_WEIGHTS(cc);
  EXPECT_FLOAT_EQ(Low(3), 3.0f * GetParam().penalty * sCv());
  EXPECT_FLOAT_EQ(High(3), 5.0f * GetParam().penalty * sCv());
}

INSTANTIATE_TEST_SUITE_P(Table, NearestTuningEntry,
                         ::testing::Values(NearestCase{14, 1.0f}, NearestCase{15, 2.0f},
                                           NearestCase{29, 2.0f}, NearestCase{30, 3.0f},
                                           NearestCase{0, 1.0f}, NearestCase{100, 3.0f}));

struct StatusCase {
  const char* status;
  bool weighted;
};
std::ostream& operator<<(std::ostream& os, const StatusCase& t) { return os << t.status; }

class CvStatusWeights : public CvPointWeights, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CvStatusWeights, OnlyAnActiveCvIsWeighted) {
  ControllerCommon& cc = f.cc();
  cc.CV_STATUS(2) = GetParam().status;
  SET_WEIGHTS(cc);
  for (int p = 1; p <= 6; ++p) {
    EXPECT_GT(Low(p), 0.0f);  // CV 1 stays on
    // A CALC status counts as active here, just like ON; only OFF must leave both weights of a
    // point at zero.
    EXPECT_EQ(Low(6 + p) > 0.0f, GetParam().weighted) << "point " << p;
    EXPECT_EQ(High(6 + p) > 0.0f, GetParam().weighted) << "point " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CvStatusWeights,
                         ::testing::Values(StatusCase{"ON  ", true}, StatusCase{"CALC", true},
                                           StatusCase{"OFF ", false}));

// Here 2N + b = 52, so S_MV is 13 and S_CV about 0.433. With unit costs and penalties the weights
// read are the scale factors themselves.
TEST(ObjectiveWeights, ScaleFactorsFollowTheCounts) {
  // 2 MVs of 10 moves, 3 CVs of 4 points: N = 20, b = 12.
  OptimiserFixture f(2, 3, 4, 10);
  ControllerCommon& cc = f.cc();
  for (int i = 1; i <= 2; ++i) {
    cc.MV_MOVE_COST(i) = 1.0f;
    cc.MV_MOVE_PENALTY(i) = 1.0f;
  }
  for (int c = 1; c <= 3; ++c) {
    cc.CV_PEN_LO(c) = 1.0f;
    cc.CV_STATUS(c) = "ON  ";
  }
  for (int e = 1; e <= 4; ++e) cc.TRAJ_PENALTY(e) = 1.0f;
  SET_WEIGHTS(cc);
  EXPECT_FLOAT_EQ(cc.OBJ_WEIGHTS(1), 5.0f * 52.0f / 20.0f);           // S_MV
  EXPECT_FLOAT_EQ(cc.OBJ_WEIGHTS(20 + 1), 0.1f * 52.0f / 12.0f);     // S_CV
  EXPECT_FLOAT_EQ(cc.OBJ_WEIGHTS(20 + 24 + 40), 5.0f * 52.0f / 20.0f);  // up weight of move 20
}

// Each half leaves one of the divisors N and b at zero. The comparison would fail on a NaN, so it
// also shows that the empty side does not spoil the weights of the other.
TEST(ObjectiveWeights, NoCountsGiveZeroWeightsNotNaN) {
  OptimiserFixture f(1, 0, 0, 2);  // no CV rows
  ControllerCommon& cc = f.cc();
  cc.MV_MOVE_PENALTY(1) = 1.0f;
  SET_WEIGHTS(cc);
  EXPECT_FLOAT_EQ(cc.OBJ_WEIGHTS(3), 5.0f * 4.0f / 2.0f);
  // With N = 0 there are no cost weights, so position 1 is already the low weight of the first CV
  // point.
  OptimiserFixture none(0, 2, 4, 10);  // no move variables
  none.cc().CV_PEN_LO(1) = 1.0f;
  none.cc().CV_STATUS(1) = "ON  ";
  for (int e = 1; e <= 4; ++e) none.cc().TRAJ_PENALTY(e) = 1.0f;
  SET_WEIGHTS(none.cc());
  EXPECT_FLOAT_EQ(none.cc().OBJ_WEIGHTS(1), 0.1f);  // S_CV = 0.1 x 8 / 8
}

}  // namespace
}  // namespace torve::library
