#include "torve/online/RunOutcome.h"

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
      return OutputsNotCarriedStatus;
    case MovesHeldBack::NotDisplayed:
      return NotDisplayedStatus;
    case MovesHeldBack::PlantValuesNotTaken:
      return PlantValuesNotTakenStatus;
  }
  return OutputsNotCarriedStatus;
}

}  // namespace

int RunStatus(const RunOutcome& outcome) {
  if (!outcome.ran) return NoRunStatus;
  if (outcome.failedCycleCode > 0) return outcome.failedCycleCode;
  if (outcome.heldBack != MovesHeldBack::None) return HeldBackStatus(outcome.heldBack);
  return outcome.failedCycleCode;
}

bool CountsAsControl(const RunOutcome& outcome) {
  return outcome.ran && outcome.failedCycleCode <= 0 && outcome.heldBack == MovesHeldBack::None;
}

}  // namespace torve::online
