// A run's outcome judged: a period without a run says so, a failed cycle keeps its own code and
// says its own failure whatever became of its moves, a run that did not fail takes the code and
// the cause of why its moves were held back, and only moves that reached the plant carry the
// factor of their MVs.

#include <gtest/gtest.h>

#include "torve/online/Messages.h"
#include "torve/online/RunOutcome.h"

namespace torve::online::testing {
namespace {

// One outcome handed to Judge and the verdict it must bring. `reached` serves twice: it is the
// flag expected, and it also decides which service factor the test expects.
struct OutcomeCase {
  const char* label;
  RunOutcome outcome;
  int status;
  bool reached;
  // Empty where the verdict has no cause to give: moves sent, no run in the period, and
  // NotDisplayed, which has a status of its own but no words.
  const char* cause;
};

class RunOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RunOutcomeTest, GivesTheStatusTheFactorAndTheCause) {
  const OutcomeCase& c = GetParam();
  RunOutcome outcome = c.outcome;
  // Set for every case and never zero, so a factor of 0 in the verdict can only mean that Judge
  // held it back, not that there was none to carry.
  outcome.mvFactor = 75.0f;
  const RunVerdict verdict = Judge(outcome);
  EXPECT_EQ(verdict.status, c.status);
  EXPECT_EQ(verdict.reached, c.reached);
  EXPECT_EQ(verdict.serviceFactor, c.reached ? 75.0f : 0.0f);
  // For held-back moves the cause may be a fixed text, the text in `found`, or both joined:
  // PlantValuesNotTaken puts its own words before "/p/A.in: short".
  EXPECT_EQ(verdict.cause, c.cause);
}

constexpr MovesHeldBack ResultsNotTaken = MovesHeldBack::ResultsNotTaken;

// Fields that a case does not name keep their defaults, so `{}` is judged as a run whose moves
// were sent. The cases fix the order of judgement: ran = false wins over code 11 and LinkOff
// together; a code above zero wins over a held-back reason; a code below zero yields to one, so -3
// alone stays -3 with the moves sent, while -3 with PlantStandby gives PlantStandbyStatus. The
// script causes end in the last digit of the code: 30 gives "PreScript Error# 0" and 49 gives
// "PostScript Error# 9".
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RunOutcomeTest,
    ::testing::Values(
        OutcomeCase{"MovesSent", {}, 0, true, ""},
        OutcomeCase{"ALibraryNoticeWithMovesSent", {.failedCycleCode = -3}, -3, true, ""},
        OutcomeCase{"NoRun", {.ran = false}, NoRunStatus, false, ""},
        OutcomeCase{"NoRunWhateverElse",
                    {.ran = false, .failedCycleCode = 11, .heldBack = MovesHeldBack::LinkOff},
                    NoRunStatus,
                    false,
                    ""},
        OutcomeCase{"FailedCycle", {.failedCycleCode = 11}, 11, false, "Library Status 11"},
        // The file found missing after a failed run is not the run's failure.
        OutcomeCase{"FailedCycleWithNoResultFile",
                    {.failedCycleCode = 21, .heldBack = ResultsNotTaken, .found = NoFileCause},
                    21,
                    false,
                    "Library Status 21"},
        OutcomeCase{"FailedCycleHeldBackToo",
                    {.failedCycleCode = 11, .heldBack = MovesHeldBack::NotDisplayed},
                    11,
                    false,
                    "Library Status 11"},
        OutcomeCase{"NotFinite", {.failedCycleCode = 22}, 22, false, NotFiniteCause},
        OutcomeCase{"FailedPreScript", {.failedCycleCode = 30}, 30, false, "PreScript Error# 0"},
        OutcomeCase{"FailedPostScript", {.failedCycleCode = 49}, 49, false, "PostScript Error# 9"},
        OutcomeCase{"ANoticeHeldBack",
                    {.failedCycleCode = -3, .heldBack = MovesHeldBack::PlantStandby},
                    PlantStandbyStatus,
                    false,
                    PlantStandbyCause},
        OutcomeCase{"ResultsNotTaken",
                    {.heldBack = ResultsNotTaken, .found = NotOpenedCause},
                    ResultsNotTakenStatus,
                    false,
                    NotOpenedCause},
        OutcomeCase{
            "LinkOff", {.heldBack = MovesHeldBack::LinkOff}, LinkOffStatus, false, LinkOffCause},
        OutcomeCase{"LinkProgramDown",
                    {.heldBack = MovesHeldBack::LinkProgramDown},
                    LinkProgramDownStatus,
                    false,
                    LinkProgramDownCause},
        OutcomeCase{"PlantValuesTooOld",
                    {.heldBack = MovesHeldBack::PlantValuesTooOld},
                    PlantValuesTooOldStatus,
                    false,
                    PlantValuesTooOldCause},
        OutcomeCase{"OutputsNotCarried",
                    {.heldBack = MovesHeldBack::OutputsNotCarried, .found = "Disk full"},
                    OutputsNotCarriedStatus,
                    false,
                    "Disk full"},
        OutcomeCase{"NotDisplayed",
                    {.heldBack = MovesHeldBack::NotDisplayed},
                    NotDisplayedStatus,
                    false,
                    ""},
        OutcomeCase{"PlantValuesNotTaken",
                    {.heldBack = MovesHeldBack::PlantValuesNotTaken, .found = "/p/A.in: short"},
                    PlantValuesNotTakenStatus,
                    false,
                    "Plant Values Not Taken - /p/A.in: short"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::online::testing
