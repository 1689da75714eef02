#include <gtest/gtest.h>

#include "torve/simulation/LimitErrors.h"

namespace torve::simulation {
namespace {

// Two CVs, two MVs and one DV in order: limits ordered, one positive penalty and move size, an MV
// in COMP, every value inside its validity limits.
struct Controller {
  common::TagTable tags;
  common::TuningData tuning;
  common::ProcessData data;

  explicit Controller(int numDv = 1) {
    tags.NumCV = 2;
    tags.NumMV = 2;
    tags.NumDV = numDv;
    tags.OutputNames[1] = common::PadName("TI100");
    tags.OutputNames[2] = common::PadName("TI200");
    tags.InputNames[1] = common::PadName("FC1");
    tags.InputNames[2] = common::PadName("FC2");
    tags.InputNames[3] = common::PadName("DV1");
    for (int i = 1; i <= 2; ++i) {
      tuning.Cv[i].CvTargetHigh = 10;
      tuning.Cv[i].CvTargetLow = 5;
      tuning.Cv[i].CvPenaltyHigh = 1;
      tuning.Mv[i].MvLimitHigh = 50;
      tuning.Mv[i].MvLimitLow = 10;
      tuning.Mv[i].MvMoveSize = 1;
      data.Mv[i].MvSetpointInitial = 20;
    }
    data.Mv[1].MvMode = "COMP";
  }
  std::string Report() const { return FindLimitErrors(tags, tuning, data, "C.tv3"); }
};

TEST(FindLimitErrorsTest, ControllerInOrderHasNoErrors) {
  EXPECT_EQ(Controller().Report(), "No Limit/Data Errors Found");
  Controller equalTargets;
  equalTargets.tuning.Cv[1].CvTargetLow = 10;
  EXPECT_EQ(equalTargets.Report(), "No Limit/Data Errors Found");
  Controller critical;
  critical.tuning.Mv[2].MvCritical = "YES ";
  EXPECT_EQ(critical.Report(), "No Limit/Data Errors Found");
}

TEST(FindLimitErrorsTest, FindingsAndSummariesInOrder) {
  Controller c;
  auto& cv1 = c.tuning.Cv[1];
  cv1.CvValidLow = 0;
  cv1.CvTargetLowLow = -1;   // valid low above low-low
  cv1.CvTargetLow = 11;      // low above high and low-low below low is fine
  cv1.CvTargetHighHigh = 9;  // high above high-high
  cv1.CvValidHigh = 8;       // high-high above valid high
  cv1.CvCritical = "YES ";
  c.data.Cv[1].CvStatus = "CALC";
  c.data.Cv[1].CvProcessValue = 2000000;
  cv1.CvPenaltyHigh = -0.5f;
  cv1.CvMaxDevLow = -1;
  c.tuning.Cv[2].CvPenaltyHigh = 0;
  auto& mv1 = c.tuning.Mv[1];
  mv1.MvValidLow = 70;   // above limit low
  mv1.MvLimitLow = 60;   // above limit high
  mv1.MvValidHigh = 40;  // below limit high
  mv1.MvMoveSize = -1;
  mv1.MvCritical = "YES ";
  c.data.Mv[1].MvStatus = "OFF ";
  c.data.Mv[1].MvSetpointInitial = 45;
  c.tuning.Mv[2].MvMoveSize = 0;
  c.tuning.Dv[1].DvValidLow = 5;
  c.tuning.Dv[1].DvValidHigh = 1;
  c.tuning.Dv[1].DvCritical = "YES ";
  c.data.Dv[1].DvQuality = "BAD ";
  c.data.Dv[1].DvProcessValue = 3;
  EXPECT_EQ(c.Report(),
            "TI100: CV Valid Low Should be Less Than CV Low Low\r\n"
            "TI100: CV Low Should be Less Than CV High \r\n"
            "TI100: CV High Should be Less Than CV High High \r\n"
            "TI100: CV High High Should be Less Than CV Valid High \r\n"
            "TI100: Critical and OFF/CALC/BAD \r\n"
            "TI100: Outside Valiid Limits \r\n"
            "TI100: Invalid Hi/Lo Penalty \r\n"
            "TI100: Max Dev Hi/Low is Negative \r\n"
            "All CV Penalties Are <= 0.0\r\n"
            "FC1: MV Valid Low Should be Less Than MV Low\r\n"
            "FC1: MV Low Should be Less Than MV High \r\n"
            "FC1: MV High Should be Less Than MV Valid High \r\n"
            "FC1: MV Size Cannot Be Less Than 0.0 \r\n"
            "FC1: Critical and OFF/BAD \r\n"
            "FC1: COMPuter Mode and OFF/BAD \r\n"
            "FC1: Outside Valiid Limits \r\n"
            "ALL MV Move Size Are <= 0.0\r\n"
            "DV1: DV Valid Low Should be Less Than DV Valid High\r\n"
            "DV1: Critical and OFF/BAD \r\n"
            "DV1: Outside Valiid Limits \r\n"
            "File C.tv3: No MV Has A Move Size Above 0 - Not Run\r\n");
}

TEST(FindLimitErrorsTest, WithoutDvsEndsWithTheMvSummaries) {
  Controller c(0);
  c.data.Mv[1].MvMode = "MAN ";
  c.tuning.Mv[1].MvMoveSize = 0;
  c.tuning.Mv[2].MvMoveSize = 0;
  c.tuning.Dv[1].DvValidLow = 5;  // not a DV of this controller
  EXPECT_EQ(c.Report(),
            "ALL MV Move Size Are <= 0.0\r\nNo MV in COMPuter Mode\r\n"
            "File C.tv3: No MV Has A Move Size Above 0 - Not Run\r\n");
}

// The finding that holds every run back closes the report, as the simulation's start says it.
TEST(FindLimitErrorsTest, EndsWithWhatHoldsTheRunBack) {
  Controller c;
  c.tags.NumTags = 3;
  c.tags.Tags[1].TagName = c.tags.InputNames[1];
  c.tags.Tags[2].TagName = c.tags.InputNames[2];
  c.tags.Tags[3].TagName = c.tags.OutputNames[1];
  c.tags.Tags[3].TagTransform = "LOG ";  // TI100's default low-low target is -1000000
  EXPECT_EQ(c.Report(),
            "File C.tv3: Item 4 Of The Values Line Of CV TI100, -1000000, Is Negative And Its Tag "
            "Takes The Logarithm - Not Run\r\n");
}

}  // namespace
}  // namespace torve::simulation
