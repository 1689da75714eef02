// The finiteness checks before the state file and the result blocks: one NaN or infinity in the
// part of a table the controller uses fails its check; the same value beyond the counts does not.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "run/NumericChecks.h"

namespace torve::library {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Planted {
  std::string name;
  std::function<void(ControllerCommon&)> plant;
  bool (*check)(const ControllerCommon&);
  bool finite;
};

void PrintTo(const Planted& p, std::ostream* os) {
  *os << p.name;
}

// Two CVs, two MVs, one feedforward, a horizon of 5 steps and 3 moves.
std::unique_ptr<ControllerCommon> SmallController() {
  auto cc = CreateControllerCommon();
  cc->NCV = 2;
  cc->NMV = 2;
  cc->NFF = 1;
  cc->MAXSS = 5;
  cc->NM = 3;
  return cc;
}

class NumericChecksTest : public ::testing::TestWithParam<Planted> {};

TEST_P(NumericChecksTest, FindsWhatWasPlanted) {
  const Planted& p = GetParam();
  auto cc = SmallController();
  EXPECT_TRUE(p.check(*cc)) << "all zero";
  p.plant(*cc);
  EXPECT_EQ(p.check(*cc), p.finite);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, NumericChecksTest,
    ::testing::Values(
        Planted{"FreePredictionLastStep", [](ControllerCommon& cc) { cc.FREE_PRED(2, 5) = kNaN; },
                &PredictionAndPlanFinite, false},
        Planted{"FreePredictionBeyondHorizon",
                [](ControllerCommon& cc) { cc.FREE_PRED(2, 6) = kNaN; }, &PredictionAndPlanFinite,
                true},
        Planted{"LastMoveOfLastMv", [](ControllerCommon& cc) { cc.MOVE_PLAN(6) = kInfinity; },
                &PredictionAndPlanFinite, false},
        Planted{"MoveBeyondThePlan", [](ControllerCommon& cc) { cc.MOVE_PLAN(7) = kNaN; },
                &PredictionAndPlanFinite, true},
        Planted{"Forecast", [](ControllerCommon& cc) { cc.CV_FORECAST(1, 3) = -kInfinity; },
                &PassValuesFinite, false},
        Planted{"SimulatedCv", [](ControllerCommon& cc) { cc.CV_PV(2) = kNaN; }, &PassValuesFinite,
                false},
        Planted{"MvSetPoint", [](ControllerCommon& cc) { cc.MV_SP(2) = kNaN; }, &PassValuesFinite,
                false},
        Planted{"Feedforward", [](ControllerCommon& cc) { cc.FF_PV(1) = kNaN; }, &PassValuesFinite,
                false},
        Planted{"CvBeyondTheCount", [](ControllerCommon& cc) { cc.CV_PV(3) = kNaN; },
                &PassValuesFinite, true},
        Planted{"MvResultRow3", [](ControllerCommon& cc) { cc.MV_RESULT_BLOCK(2, 3) = kNaN; },
                &ResultBlocksFinite, false},
        Planted{"CvResultRow1", [](ControllerCommon& cc) { cc.CV_RESULT_BLOCK(1, 1) = kInfinity; },
                &ResultBlocksFinite, false},
        Planted{"CvResultBeyondTheCount",
                [](ControllerCommon& cc) { cc.CV_RESULT_BLOCK(3, 2) = kNaN; }, &ResultBlocksFinite,
                true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torve::library
