#pragma once
// The link control's answers to what the other parts of the program ask of each entry's link
// switch, its link period and the link program's process (online::LinkControlState), through
// OnlineHooks::LinkControl; the link control's own switch-off takes the same path. It needs
// nothing but the state, so that the program and the tests of the parts that ask put the same
// answers in place.

#include "torve/online/LinkControlOwner.h"
#include "torve/online/LinkControlState.h"

namespace torve::console::linkcontrol {

class LinkControlDecisions : public online::LinkControlOwner {
 public:
  // The period, in seconds, of a link not started yet, before any interface file is read.
  static constexpr int StartPeriod = 20;

  // `control` must outlive this object.
  explicit LinkControlDecisions(online::LinkControlState& control) : control_(control) {}

  void StartOff(int entries) override;
  void SwitchOff(int entry) override;
  void LetProgramGo() override;
  void TakePeriodRead(int entry, int seconds) override;
  void KeepPeriodWithin(int entry, int seconds) override;

 private:
  online::LinkControlState& control_;
};

}  // namespace torve::console::linkcontrol
