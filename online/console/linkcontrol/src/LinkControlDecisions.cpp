/*
 * Passes the link decisions on to the shared link control state, whose entries count from 1.
 */
#include "torve/console/linkcontrol/LinkControlDecisions.h"

namespace torve::console::linkcontrol {

void LinkControlDecisions::StartOff(int entries) {
  for (int i = 1; i <= entries; ++i) {
    control_.TurnOff(i);
    control_.SetPeriod(i, StartPeriod);
  }
}

void LinkControlDecisions::SwitchOff(int entry) {
  control_.TurnOff(entry);
}

void LinkControlDecisions::LetProgramGo() {
  control_.ForgetProcess();
}

void LinkControlDecisions::TakePeriodRead(int entry, int seconds) {
  control_.SetPeriod(entry, seconds);
}

void LinkControlDecisions::KeepPeriodWithin(int entry, int seconds) {
  // Only ever shortens a period: with a limit of 60, 90 becomes 60 and 30 stays, as does a period
  // of 0 or less.
  const int period = control_.Period(entry);
  if (period > 0 && period > seconds) control_.SetPeriod(entry, seconds);
}

}  // namespace torve::console::linkcontrol
