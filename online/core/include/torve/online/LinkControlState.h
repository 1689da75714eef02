#pragma once
// What the link control (online/console/linkcontrol) holds of the process link: each queue
// entry's link switch, "ON" while the entry's controller exchanges values with the plant and set
// only once a link's start has settled, so that the cycles never read a link being set up; each
// entry's link period; and the process id of the link program it started. Only the link control
// changes it: the other parts ask it through OnlineHooks::LinkControl (LinkControlOwner.h) to start
// the entries off, to switch a link off and let its program go (the stop of every controller at
// exit, a tag save, a declined exit of a link library), and to take the period an interface file
// gives or keep it within the run frequency when an OPC module adds its group; the link control
// decides the period from these and the operator's choice. Every other part reads it through the
// const calls. While the link switch turns a link on or off (Switching), the operator's stop,
// controller change and mode buttons wait for it.

#include <string>

#include "torve/common/Text.h"
#include "torve/online/QueueState.h"

namespace torve::online {

class LinkControlState {
 public:
  // Entry i's switch as held ("ON", "OFF", or "" before the start-up set it).
  const std::string& Switch(int i) const { return switches_[At(i)]; }
  bool IsOn(int i) const { return common::TrimRight(Switch(i)) == "ON"; }
  bool IsOff(int i) const { return common::TrimRight(Switch(i)) == "OFF"; }
  // Entry i's link period: the seconds between the link's exchanges with the plant.
  int Period(int i) const { return periods_[At(i)]; }
  // The link program's process id; -1 when none was started or it was let go.
  int ProcessId() const { return processId_; }
  // Whether the link switch is turning a link on or off.
  bool Switching() const { return switching_; }
  void NoteSwitching(bool switching) { switching_ = switching; }

  void TurnOn(int i) { switches_[At(i)] = "ON"; }
  void TurnOff(int i) { switches_[At(i)] = "OFF"; }
  void NoteProcess(int processId) { processId_ = processId; }
  void ForgetProcess() { processId_ = -1; }

  // Entry i's link period, as the link control decided it.
  void SetPeriod(int i, int seconds) { periods_[At(i)] = seconds; }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }

  PerEntry<std::string> switches_{};
  PerEntry<int> periods_{};
  int processId_ = -1;
  bool switching_ = false;
};

}  // namespace torve::online
