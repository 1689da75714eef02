/*
 * Turns a run's outcome into a verdict: a status, whether its moves reached the plant, the service
 * factor and a cause. Judge checks in order for no run, a failed cycle and moves held back, so a
 * failed cycle hides any reason for holding back. Only an outcome that passes all three keeps its
 * mvFactor; the rest get 0.
 */
#include "torve/online/RunOutcome.h"

#include "torve/common/Text.h"
#include "torve/online/Messages.h"
#include "torve/online/Results.h"

namespace torve::online {
namespace {

int HeldBackStatus(MovesHeldBack reason) {
  switch (reason) {
    case MovesHeldBack::None:
      return 0;
    case MovesHeldBack::ResultsNotTaken:
      return ResultsNotTakenStatus;
    case MovesHeldBack::LinkOff:
      return LinkOffStatus;
    case MovesHeldBack::PlantStandby:
      return PlantStandbyStatus;
    case MovesHeldBack::LinkProgramDown:
      return LinkProgramDownStatus;
    case MovesHeldBack::PlantValuesTooOld:
      return PlantValuesTooOldStatus;
    case MovesHeldBack::OutputsNotCarried:
    // Moves still unanswered share the status of outputs not carried, so they do not count as
    // delivered before they are settled.
    case MovesHeldBack::MovesOnTheirWay:
      return OutputsNotCarriedStatus;
    case MovesHeldBack::NotDisplayed:
      return NotDisplayedStatus;
    case MovesHeldBack::PlantValuesNotTaken:
      return PlantValuesNotTakenStatus;
  }
  return OutputsNotCarriedStatus;
}

// A failed cycle's cause, from its code: a failed script (30 or 40 plus its error), results that
// are not finite, else the library's status (a call that could not be made among them).
std::string FailedCycleCause(int code) {
  const auto script = [](const char* text, int error) {
    return common::Trim(text) + " " + std::to_string(error);
  };
  // Code 34 gives the pre-script text and 4; code 43 gives the post-script text and 3.
  if (code >= 30 && code < 40) return script(PreScriptErrorText, code - 30);
  if (code >= 40 && code < 50) return script(PostScriptErrorText, code - 40);
  if (code == NotFiniteResultsAbort) return NotFiniteCause;
  return LibraryStatusCause + std::to_string(code);
}

std::string HeldBackCause(const RunOutcome& outcome) {
  switch (outcome.heldBack) {
    case MovesHeldBack::LinkOff:
      return LinkOffCause;
    case MovesHeldBack::PlantStandby:
      return PlantStandbyCause;
    case MovesHeldBack::LinkProgramDown:
      return LinkProgramDownCause;
    case MovesHeldBack::PlantValuesTooOld:
      return PlantValuesTooOldCause;
    case MovesHeldBack::PlantValuesNotTaken:
      return PlantValuesNotTakenCause + outcome.found;
    // Here the outcome's found text already is the cause, such as the one KeptBack stores for a
    // missing results file.
    default:
      return outcome.found;
  }
}

}  // namespace

RunVerdict Judge(const RunOutcome& outcome) {
  if (!outcome.ran) return {NoRunStatus, false, 0.0f, {}};
  if (outcome.failedCycleCode > 0) {
    return {outcome.failedCycleCode, false, 0.0f, FailedCycleCause(outcome.failedCycleCode)};
  }
  if (outcome.heldBack != MovesHeldBack::None) {
    return {HeldBackStatus(outcome.heldBack), false, 0.0f, HeldBackCause(outcome)};
  }
  // The code is zero or negative here and is passed on as the status, so -1 still counts as
  // reached.
  return {outcome.failedCycleCode, true, outcome.mvFactor, {}};
}

}  // namespace torve::online
