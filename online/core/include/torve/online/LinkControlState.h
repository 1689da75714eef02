#pragma once
// What the link control (ProcessLinkControl, online/console/linkcontrol) holds of the process
// link: each queue entry's link switch, "ON" while the entry's controller exchanges values with
// the plant and set only once a link's start has settled, so that the cycles never read a link
// being set up; and the process id of the link program it started. The parts that stop a link
// beside the link control (the stop of every controller at exit, a tag save, a declined exit of a
// link library, the start-up) do it through TurnOff and ForgetProcess; every other part reads it
// through the const calls.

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
  // The link program's process id; -1 when none was started or it was let go.
  int ProcessId() const { return processId_; }

  void TurnOn(int i) { switches_[At(i)] = "ON"; }
  void TurnOff(int i) { switches_[At(i)] = "OFF"; }
  void NoteProcess(int processId) { processId_ = processId; }
  void ForgetProcess() { processId_ = -1; }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }

  PerEntry<std::string> switches_{};
  int processId_ = -1;
};

}  // namespace torve::online
