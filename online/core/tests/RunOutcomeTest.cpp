// A run's outcome turned into its status and whether it counts as control: a period without a run
// says so, a failed cycle keeps its own code whatever became of its moves, and a run that did not
// fail takes the code of why its moves were held back.

#include <gtest/gtest.h>

#include "torve/online/RunOutcome.h"

namespace torve::online::testing {
namespace {

struct OutcomeCase {
  const char* label;
  RunOutcome outcome;
  int status;
  bool control;
};

class RunOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RunOutcomeTest, GivesTheStatusAndWhetherTheRunControlled) {
  const OutcomeCase& c = GetParam();
  EXPECT_EQ(RunStatus(c.outcome), c.status);
  EXPECT_EQ(CountsAsControl(c.outcome), c.control);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RunOutcomeTest,
    ::testing::Values(
        OutcomeCase{"MovesSent", {}, 0, true},
        OutcomeCase{"ALibraryNoticeWithMovesSent", {.failedCycleCode = -3}, -3, true},
        OutcomeCase{"NoRun", {.ran = false}, NoRunStatus, false},
        OutcomeCase{"NoRunWhateverElse",
                    {.ran = false, .failedCycleCode = 11, .heldBack = MovesHeldBack::LinkOff},
                    NoRunStatus,
                    false},
        OutcomeCase{"FailedCycle", {.failedCycleCode = 43}, 43, false},
        OutcomeCase{"FailedCycleHeldBackToo",
                    {.failedCycleCode = 11, .heldBack = MovesHeldBack::NotDisplayed},
                    11,
                    false},
        OutcomeCase{"ANoticeHeldBack",
                    {.failedCycleCode = -3, .heldBack = MovesHeldBack::PlantStandby},
                    PlantStandbyStatus,
                    false},
        OutcomeCase{"ResultsNotTaken",
                    {.heldBack = MovesHeldBack::ResultsNotTaken},
                    ResultsNotTakenStatus,
                    false},
        OutcomeCase{"LinkOff", {.heldBack = MovesHeldBack::LinkOff}, LinkOffStatus, false},
        OutcomeCase{"LinkProgramDown",
                    {.heldBack = MovesHeldBack::LinkProgramDown},
                    LinkProgramDownStatus,
                    false},
        OutcomeCase{"PlantValuesTooOld",
                    {.heldBack = MovesHeldBack::PlantValuesTooOld},
                    PlantValuesTooOldStatus,
                    false},
        OutcomeCase{"OutputsNotCarried",
                    {.heldBack = MovesHeldBack::OutputsNotCarried},
                    OutputsNotCarriedStatus,
                    false},
        OutcomeCase{
            "NotDisplayed", {.heldBack = MovesHeldBack::NotDisplayed}, NotDisplayedStatus, false},
        OutcomeCase{"PlantValuesNotTaken",
                    {.heldBack = MovesHeldBack::PlantValuesNotTaken},
                    PlantValuesNotTakenStatus,
                    false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::online::testing
