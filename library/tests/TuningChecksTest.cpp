/*
 * Checks the tuning tests for CVs, MVs and feedforwards, which return true when the tuning is
 * refused, and the conversion of trajectory times to steps. The CV and MV checks also write to the
 * data area: limits that nearly coincide are pulled apart and a missing penalty is filled in. A
 * case therefore starts from a new area, and the values left behind are compared as well as the
 * result.
 */
#include <gtest/gtest.h>

#include "torve/library/StepResponses.h"
#include "torve/library/TuningChecks.h"

namespace torve::library {
namespace {

// A sound CV: validity -100..200, outer limits 0..150, targets 40..60.
void SoundCv(ControllerCommon& cc) {
  // The limits nest with room between them, so a row that changes one value breaks one rule at a
  // time.
  cc.CV_VALID_HI(1) = 200.0f;
  cc.CV_VALID_LO(1) = -100.0f;
  cc.CV_HIHI(1) = 150.0f;
  cc.CV_LOLO(1) = 0.0f;
  cc.CV_HI(1) = 60.0f;
  cc.CV_LO(1) = 40.0f;
  cc.CV_PEN_HIHI(1) = cc.CV_PEN_LOLO(1) = cc.CV_PEN_HI(1) = cc.CV_PEN_LO(1) = 1.0f;
  cc.CV_PEN_RAMP(1) = 0.0f;
  cc.CV_MAXDEV_HI(1) = cc.CV_MAXDEV_LO(1) = 1000000.0f;
}

TEST(TuningChecks, CvCases) {
  struct Row {
    const char* what;
    // The lambdas in the table capture nothing, which lets them convert to this plain function
    // pointer.
    void (*change)(ControllerCommon&);
    bool failed;
  };
  // Low may exceed high by a small tolerance: 10.00005 over 10 passes, 10.001 does not. -0.0
  // passes because it compares equal to zero, while -0.001 is refused. Against the sound values,
  // 149 falls below the high-high limit of 150 and 151 rises above it.
  const Row rows[] = {
      {"sound", [](ControllerCommon&) {}, false},
      {"maximum deviation -0.0 is not negative",
       [](ControllerCommon& cc) { cc.CV_MAXDEV_HI(1) = -0.0f; }, false},
      {"maximum deviation -0.001", [](ControllerCommon& cc) { cc.CV_MAXDEV_LO(1) = -0.001f; },
       true},
      {"validity high below high-high", [](ControllerCommon& cc) { cc.CV_VALID_HI(1) = 149.0f; },
       true},
      {"high target above high-high", [](ControllerCommon& cc) { cc.CV_HI(1) = 151.0f; }, true},
      {"targets 10 and 10.00005 within the tolerance",
       [](ControllerCommon& cc) {
         cc.CV_HI(1) = 10.0f;
         cc.CV_LO(1) = 10.00005f;
       },
       false},
      {"targets 10 and 10.001",
       [](ControllerCommon& cc) {
         cc.CV_HI(1) = 10.0f;
         cc.CV_LO(1) = 10.001f;
       },
       true},
      {"low target below low-low", [](ControllerCommon& cc) { cc.CV_LO(1) = -1.0f; }, true},
      {"validity low above low-low", [](ControllerCommon& cc) { cc.CV_VALID_LO(1) = 1.0f; }, true},
      {"negative ramp penalty", [](ControllerCommon& cc) { cc.CV_PEN_RAMP(1) = -1.0f; }, true},
      {"negative low-low penalty", [](ControllerCommon& cc) { cc.CV_PEN_LOLO(1) = -1.0f; }, true},
  };
  for (const Row& r : rows) {
    auto cc = CreateControllerCommon();
    SoundCv(*cc);
    r.change(*cc);
    EXPECT_EQ(CheckCvTuning(*cc, 1), r.failed) << r.what;
  }
}

TEST(TuningChecks, CvFixes) {
  auto cc = CreateControllerCommon();
  SoundCv(*cc);
  cc->CV_HI(1) = 10.0f;
  cc->CV_LO(1) = 10.00005f;
  cc->CV_PEN_HIHI(1) = 5.0f;
  cc->CV_PEN_HI(1) = 0.0f;
  cc->CV_PEN_LOLO(1) = 0.0f;
  cc->CV_PEN_LO(1) = 0.0f;
  EXPECT_FALSE(CheckCvTuning(*cc, 1));
  // The high target is raised by 0.0001, which puts it back above the low target of 10.00005.
  EXPECT_EQ(cc->CV_HI(1), 10.0f + 0.0001f);
  // With a high-high penalty of 5, a high penalty of zero is replaced by a small positive one. The
  // low side has no low-low penalty, so its zero stays.
  EXPECT_EQ(cc->CV_PEN_HI(1), 0.00001f);
  EXPECT_EQ(cc->CV_PEN_LO(1), 0.0f);  // no low-low penalty, nothing to fix
}

TEST(TuningChecks, MvCases) {
  struct Row {
    const char* what;
    float validHi, validLo, hi, lo, moveSize, movePenalty;
    bool failed;
    float wantHi, wantLo;
  };
  // Equal limits are no failure: 50 and 50 move apart by 0.0001 each way. Reversed limits, 20 over
  // 80, are refused and stay as they were, as do the limits in the other refused rows.
  const Row rows[] = {
      {"sound", 1000.0f, -1000.0f, 80.0f, 20.0f, 5.0f, 1.0f, false, 80.0f, 20.0f},
      {"equal limits pulled apart", 1000.0f, -1000.0f, 50.0f, 50.0f, 5.0f, 1.0f, false, 50.0001f,
       49.9999f},
      {"validity high below high limit", 70.0f, -1000.0f, 80.0f, 20.0f, 5.0f, 1.0f, true, 80.0f,
       20.0f},
      {"limits reversed", 1000.0f, -1000.0f, 20.0f, 80.0f, 5.0f, 1.0f, true, 20.0f, 80.0f},
      {"validity low above low limit", 1000.0f, 30.0f, 80.0f, 20.0f, 5.0f, 1.0f, true, 80.0f,
       20.0f},
      {"negative move size", 1000.0f, -1000.0f, 80.0f, 20.0f, -1.0f, 1.0f, true, 80.0f, 20.0f},
      {"move size -0.0", 1000.0f, -1000.0f, 80.0f, 20.0f, -0.0f, 1.0f, false, 80.0f, 20.0f},
      {"negative move penalty", 1000.0f, -1000.0f, 80.0f, 20.0f, 1.0f, -2.0f, true, 80.0f, 20.0f},
  };
  for (const Row& r : rows) {
    auto cc = CreateControllerCommon();
    cc->MV_VALID_HI(1) = r.validHi;
    cc->MV_VALID_LO(1) = r.validLo;
    cc->MV_HI(1) = r.hi;
    cc->MV_LO(1) = r.lo;
    cc->MV_MOVE_SIZE(1) = r.moveSize;
    cc->MV_MOVE_PENALTY(1) = r.movePenalty;
    EXPECT_EQ(CheckMvTuning(*cc, 1), r.failed) << r.what;
    EXPECT_EQ(cc->MV_HI(1), r.wantHi) << r.what;
    EXPECT_EQ(cc->MV_LO(1), r.wantLo) << r.what;
  }
}

// Equal validity limits pass; only a low limit above the high one, 6 over 5, is refused.
TEST(TuningChecks, FeedforwardValidity) {
  auto cc = CreateControllerCommon();
  cc->FF_VALID_HI(1) = 5.0f;
  cc->FF_VALID_LO(1) = 5.0f;
  EXPECT_FALSE(CheckFfTuning(*cc, 1));
  cc->FF_VALID_LO(1) = 6.0f;
  EXPECT_TRUE(CheckFfTuning(*cc, 1));
}

TEST(TuningChecks, TrajectoryTimesInSteps) {
  struct Row {
    int interval, minutes, steps;
  };
  // The steps per minute keep their fraction: a 45 s interval gives 60 / 45, and 3 minutes make 4
  // steps where whole-number division would make 3. Half a step, 1 minute at 120 s, counts as 0.
  // The last row would be 60 times the largest int and stays at that largest value.
  const Row rows[] = {{30, 1, 2}, {30, 15, 30}, {60, 7, 7}, {45, 3, 4}, {36, 3, 5}, {120, 1, 0},
                      {1, 2147483647, 2147483647}};
  for (const Row& r : rows) {
    EXPECT_EQ(TrajectorySteps(r.minutes, StepsPerMinute(r.interval)), r.steps)
        << r.interval << " s, " << r.minutes << " min";
  }
}

}  // namespace
}  // namespace torve::library
