#pragma once
// What the other parts of the online program ask of the link control (online/console/linkcontrol),
// which owns each entry's link switch, its link period and the link program's process id
// (LinkControlState.h). The program puts the link control's answer in OnlineHooks::LinkControl; the
// start-up, the exit, the tag save, a declined exit and the link's reading of an interface file
// and OPC group ask through it instead of changing the state themselves. Each answer is given at
// once, as what comes right after the asking reads the switch or the period: the outputs sent at a
// stop write the link output file's "STOP", the OPC group takes its update rate from the period.

namespace torve::online {

class LinkControlOwner {
 public:
  virtual ~LinkControlOwner() = default;
  // Entries 1..`entries` start with their link "OFF" at the period of a link not started yet.
  virtual void StartOff(int entries) = 0;
  // Entry `entry`'s link switch goes "OFF": the one way a link is switched off.
  virtual void SwitchOff(int entry) = 0;
  // The link program started is let go: no process id is held any more.
  virtual void LetProgramGo() = 0;
  // The period that entry `entry`'s interface file gives, or the default its reading starts from.
  virtual void TakePeriodRead(int entry, int seconds) = 0;
  // Entry `entry`'s period, when it has one, made no longer than `seconds`, the controller's run
  // frequency: an OPC group is never read more seldom than its controller runs.
  virtual void KeepPeriodWithin(int entry, int seconds) = 0;
};

}  // namespace torve::online
