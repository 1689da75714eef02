/*
 * Checks the text FindLimitErrors builds about a controller's limits, penalties, move sizes,
 * states and mode. Each case starts from a fresh controller with nothing to report, changes a few
 * fields and compares the entire returned text, so an extra, missing or misplaced line fails it.
 * The cases also fix which comparisons allow equality, when the summary lines appear and in what
 * order lines come out. A last test covers variable counts that the finder must refuse with an
 * exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "torve/console/ErrorFinder.h"

namespace torve::console {
namespace {

constexpr const char* CrLf = "\r\n";

// Two CVs, two MVs and one DV with consistent limits, positive penalties and move sizes, all
// values inside their limits: nothing to report until a case changes something.
struct Controller {
  Controller() {
    tags.NumCV = 2;
    tags.NumMV = 2;
    tags.NumDV = 1;
    // Names are padded with spaces here, while the expected lines show them trimmed before the
    // colon.
    tags.OutputNames[1] = "TI-100          ";
    tags.OutputNames[2] = "PI-200          ";
    tags.InputNames[1] = "FC-10           ";
    tags.InputNames[2] = "FC-20           ";
    // DV names follow the MV names in the same table: with two MVs, DV 1 has its name at index 3.
    tags.InputNames[3] = "TI-DV           ";
    for (int i = 1; i <= 2; ++i) {
      common::CvTuning& cv = tuning.Cv[i];
      // The six limits rise in steps of 10, so a case can push one of them just past its
      // neighbour, such as low low to 21 over low at 20, and break a single rule.
      cv.CvValidLow = 0;
      cv.CvTargetLowLow = 10;
      cv.CvTargetLow = 20;
      cv.CvTargetHigh = 30;
      cv.CvTargetHighHigh = 40;
      cv.CvValidHigh = 50;
      cv.CvPenaltyLow = 1;
      cv.CvPenaltyHigh = 1;
      cv.CvMaxDevHigh = 5;
      cv.CvMaxDevLow = 5;
      process.Cv[i].CvProcessValue = 25;
      common::MvTuning& mv = tuning.Mv[i];
      mv.MvValidLow = 0;
      mv.MvLimitLow = 10;
      mv.MvLimitHigh = 90;
      mv.MvValidHigh = 100;
      mv.MvMoveSize = 2;
      process.Mv[i].MvSetpointInitial = 50;
    }
    // Valid low and high are the one pair of limits set for a DV; zero lies between them.
    tuning.Dv[1].DvValidLow = -10;
    tuning.Dv[1].DvValidHigh = 10;
    process.Dv[1].DvProcessValue = 0;
  }
  // Reads the members as they stand at the call, so a case must make its changes first.
  std::string Find() const { return FindLimitErrors({tags, tuning, process, mode, CrLf}); }

  common::TagTable tags;
  common::TuningData tuning;
  common::ProcessData process;
  // No MV here is set to COMP, so a default of ON would add the control-mode line to the other
  // cases.
  std::string mode = "PREDICT";
};

struct FinderCase {
  const char* name;
  std::function<void(Controller&)> change;
  // The complete text, line breaks included, not just a part to look for.
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FinderCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const FinderCase& c, std::ostream* os) {
  *os << c.name;
}

class ErrorFinderTest : public ::testing::TestWithParam<FinderCase> {};

TEST_P(ErrorFinderTest, ListsEachProblemOnItsOwnLine) {
  Controller controller;
  GetParam().change(controller);
  EXPECT_EQ(controller.Find(), GetParam().expected);
}

// Adds the break that ends each reported line. Some messages have a space before it and some do
// not; the comparison is exact, so those spaces count. NoLimitErrorsText is expected without a
// break.
std::string Line(const std::string& text) {
  return text + CrLf;
}

const FinderCase Cases[] = {
    {"NothingWrong", [](Controller&) {}, NoLimitErrorsText},
    {"EqualNeighbours",
     [](Controller& c) {
       // Low now equals high at 30. Despite the wording "Should be Less Than", a limit is reported
       // when it is above its neighbour, not when it equals it.
       c.tuning.Cv[1].CvTargetLow = 30;
       c.tuning.Cv[2].CvValidLow = 10;
       c.tuning.Mv[1].MvValidLow = 10;
       c.tuning.Mv[2].MvLimitHigh = 100;
       c.tuning.Dv[1].DvValidLow = 10;
       // The value has to move along with the limit: left at 0 it would be below the new valid low
       // of 10 and be reported as outside.
       c.process.Dv[1].DvProcessValue = 10;
     },
     NoLimitErrorsText},
    {"CvValidLowAboveLowLow", [](Controller& c) { c.tuning.Cv[2].CvValidLow = 11; },
     Line("PI-200: CV Valid Low Should be Less Than CV Low Low")},
    {"CvLowLowAboveLow", [](Controller& c) { c.tuning.Cv[1].CvTargetLowLow = 21; },
     Line("TI-100: CV Low Low Should be Less Than CV Low ")},
    {"CvLowAboveHigh", [](Controller& c) { c.tuning.Cv[1].CvTargetLow = 31; },
     Line("TI-100: CV Low Should be Less Than CV High ")},
    {"CvHighAboveHighHigh", [](Controller& c) { c.tuning.Cv[1].CvTargetHigh = 41; },
     Line("TI-100: CV High Should be Less Than CV High High ")},
    {"CvHighHighAboveValidHigh", [](Controller& c) { c.tuning.Cv[1].CvTargetHighHigh = 51; },
     Line("TI-100: CV High High Should be Less Than CV Valid High ")},
    {"CriticalCvInCalc",
     [](Controller& c) {
       c.tuning.Cv[1].CvCritical = "YES ";
       c.process.Cv[1].CvStatus = "CALC";
     },
     Line("TI-100: Critical and OFF/CALC/BAD ")},
    {"CriticalCvBad",
     [](Controller& c) {
       // Bad quality alone is enough for a critical CV; its status is left as it was.
       c.tuning.Cv[2].CvCritical = "YES ";
       c.process.Cv[2].CvQuality = "BAD ";
     },
     Line("PI-200: Critical and OFF/CALC/BAD ")},
    {"OffCvNotCritical", [](Controller& c) { c.process.Cv[1].CvStatus = "OFF "; },
     NoLimitErrorsText},
    {"CvValueOnValidityLimits",
     [](Controller& c) {
       // Both validity limits belong to the allowed range. The value is held against these and not
       // the target limits: 50 is above the high high of 40 and still gives no line.
       c.process.Cv[1].CvProcessValue = 50;
       c.process.Cv[2].CvProcessValue = 0;
     },
     NoLimitErrorsText},
    {"CvValueAboveValidHigh", [](Controller& c) { c.process.Cv[1].CvProcessValue = 50.5f; },
     Line("TI-100: Outside Valiid Limits ")},
    {"CvValueBelowValidLow", [](Controller& c) { c.process.Cv[2].CvProcessValue = -0.5f; },
     Line("PI-200: Outside Valiid Limits ")},
    {"OneCvLowPenaltyZeroHighFive",
     [](Controller& c) {
       // Drops CV 2, whose penalties of 1 would by themselves keep the summary away. What is
       // tested is that a single positive penalty, the high 5, does so.
       c.tags.NumCV = 1;
       c.tuning.Cv[1].CvPenaltyLow = 0;
       c.tuning.Cv[1].CvPenaltyHigh = 5;
     },
     NoLimitErrorsText},
    {"AllPenaltiesZero",
     [](Controller& c) {
       // A zero penalty is not invalid for its own CV, so the summary is the sole line.
       for (int i = 1; i <= 2; ++i) {
         c.tuning.Cv[i].CvPenaltyLow = 0;
         c.tuning.Cv[i].CvPenaltyHigh = 0;
       }
     },
     Line("All CV Penalties Are <= 0.0")},
    {"NegativeLowPenaltyCountsTowardsTheSummary",
     [](Controller& c) {
       // With CV 2 counted, its positive penalties would suppress the summary. The -1 yields two
       // lines: one for the CV, then the summary, as no penalty is above zero.
       c.tags.NumCV = 1;
       c.tuning.Cv[1].CvPenaltyLow = -1;
       c.tuning.Cv[1].CvPenaltyHigh = 0;
     },
     Line("TI-100: Invalid Hi/Lo Penalty ") + Line("All CV Penalties Are <= 0.0")},
    {"NegativeHighPenalty", [](Controller& c) { c.tuning.Cv[2].CvPenaltyHigh = -0.5f; },
     Line("PI-200: Invalid Hi/Lo Penalty ")},
    {"NegativeMaxDeviation", [](Controller& c) { c.tuning.Cv[1].CvMaxDevLow = -1; },
     Line("TI-100: Max Dev Hi/Low is Negative ")},
    {"MvValidLowAboveLow", [](Controller& c) { c.tuning.Mv[1].MvValidLow = 11; },
     Line("FC-10: MV Valid Low Should be Less Than MV Low")},
    {"MvLowAboveHigh", [](Controller& c) { c.tuning.Mv[2].MvLimitLow = 91; },
     Line("FC-20: MV Low Should be Less Than MV High ")},
    {"MvHighAboveValidHigh", [](Controller& c) { c.tuning.Mv[1].MvLimitHigh = 101; },
     Line("FC-10: MV High Should be Less Than MV Valid High ")},
    {"NegativeMoveSize", [](Controller& c) { c.tuning.Mv[2].MvMoveSize = -1; },
     Line("FC-20: MV Size Cannot Be Less Than 0.0 ")},
    {"CriticalMvOff",
     [](Controller& c) {
       c.tuning.Mv[1].MvCritical = "YES ";
       c.process.Mv[1].MvStatus = "OFF ";
     },
     Line("FC-10: Critical and OFF/BAD ")},
    {"ComputerModeMvBadInControl",
     [](Controller& c) {
       // Written with one trailing space here, two or none in other cases; all are taken as
       // control mode.
       c.mode = "ON ";
       // The MV still counts as being in computer mode although its quality is bad, so the line
       // about no MV in COMPuter mode does not join the expected text.
       c.process.Mv[2].MvMode = "COMP";
       c.process.Mv[2].MvQuality = "BAD ";
     },
     Line("FC-20: COMPuter Mode and OFF/BAD ")},
    {"MvSetpointOutsideValidity", [](Controller& c) { c.process.Mv[1].MvSetpointInitial = 100.5f; },
     Line("FC-10: Outside Valiid Limits ")},
    {"MvSetpointOnValidHigh", [](Controller& c) { c.process.Mv[1].MvSetpointInitial = 100; },
     NoLimitErrorsText},
    {"AllMoveSizesZero",
     [](Controller& c) {
       // Zero is allowed for a single MV; the summary comes because no move size is above zero.
       c.tuning.Mv[1].MvMoveSize = 0;
       c.tuning.Mv[2].MvMoveSize = 0;
     },
     Line("ALL MV Move Size Are <= 0.0")},
    {"ControlWithoutComputerMv", [](Controller& c) { c.mode = "ON  "; },
     Line("CONTROL Mode and No MV in COMPuter Mode")},
    {"ControlWithAComputerMv",
     [](Controller& c) {
       c.mode = "ON";
       // One MV in computer mode is enough; MV 2 is left as it was.
       c.process.Mv[1].MvMode = "COMP";
     },
     NoLimitErrorsText},
    {"PredictWithoutComputerMv", [](Controller& c) { c.mode = "PREDICT"; }, NoLimitErrorsText},
    {"OffWithoutComputerMv", [](Controller& c) { c.mode = "OFF"; }, NoLimitErrorsText},
    {"DvValidLowAboveHigh", [](Controller& c) { c.tuning.Dv[1].DvValidLow = 11; },
     Line("TI-DV: DV Valid Low Should be Less Than DV Valid High") +
         Line("TI-DV: Outside Valiid Limits ")},
    {"CriticalDvBad",
     [](Controller& c) {
       c.tuning.Dv[1].DvCritical = "YES ";
       c.process.Dv[1].DvQuality = "BAD ";
     },
     Line("TI-DV: Critical and OFF/BAD ")},
    {"DvValueOutside", [](Controller& c) { c.process.Dv[1].DvProcessValue = -10.5f; },
     Line("TI-DV: Outside Valiid Limits ")},
    {"NoDvsRunNoDvChecks",
     [](Controller& c) {
       // Both changes below would give a line each if DV 1 were counted: 11 is above the valid
       // high of 10, and 99 is outside.
       c.tags.NumDV = 0;
       c.tuning.Dv[1].DvValidLow = 11;
       c.process.Dv[1].DvProcessValue = 99;
     },
     NoLimitErrorsText},
    {"LinesFollowStepsVariablesAndChecksInOrder",
     [](Controller& c) {
       // The changes run roughly backwards, from DV to CV 1, so the order of the text must come
       // from the finder: CVs, MVs, the mode, then DVs. Each summary follows the lines of its own
       // variables.
       c.mode = "ON";
       c.tuning.Dv[1].DvCritical = "YES ";
       c.process.Dv[1].DvStatus = "OFF ";
       c.tuning.Mv[2].MvMoveSize = 0;
       // MV 1 gets its own line for -1 while MV 2 at zero gets none; with neither above zero, the
       // move size summary follows.
       c.tuning.Mv[1].MvMoveSize = -1;
       c.tuning.Mv[1].MvValidLow = 20;
       c.tuning.Cv[2].CvTargetLow = 35;
       c.tuning.Cv[1].CvMaxDevHigh = -1;
       c.tuning.Cv[1].CvTargetLowLow = 25;
       for (int i = 1; i <= 2; ++i) {
         c.tuning.Cv[i].CvPenaltyLow = 0;
         c.tuning.Cv[i].CvPenaltyHigh = 0;
       }
     },
     Line("TI-100: CV Low Low Should be Less Than CV Low ") +
         Line("TI-100: Max Dev Hi/Low is Negative ") +
         Line("PI-200: CV Low Should be Less Than CV High ") + Line("All CV Penalties Are <= 0.0") +
         Line("FC-10: MV Valid Low Should be Less Than MV Low") +
         Line("FC-10: MV Size Cannot Be Less Than 0.0 ") + Line("ALL MV Move Size Are <= 0.0") +
         Line("CONTROL Mode and No MV in COMPuter Mode") + Line("TI-DV: Critical and OFF/BAD ")},
};

// GoogleTest requires these names to be unique and made of letters, digits and underscores, so a
// new case's name must be too.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorFinderTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorFinder, CountsBeyondTheirTablesAreRefused) {
  // One count is wrong at a time. A negative count must throw as well, and not pass for having no
  // variables, which a count of 0 does.
  const std::function<void(Controller&)> changes[] = {
      [](Controller& c) { c.tags.NumCV = 41; }, [](Controller& c) { c.tags.NumMV = 31; },
      [](Controller& c) { c.tags.NumDV = 11; }, [](Controller& c) { c.tags.NumCV = -1; },
      [](Controller& c) { c.tags.NumDV = -1; },
  };
  for (const auto& change : changes) {
    // Built anew for each change, so an earlier bad count cannot be what causes the throw.
    Controller controller;
    change(controller);
    EXPECT_THROW(controller.Find(), std::out_of_range);
  }
}

}  // namespace
}  // namespace torve::console
