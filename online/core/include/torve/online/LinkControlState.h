#pragma once
// What the link control (ProcessLinkControl, online/console/linkcontrol) holds of the process
// link: each queue entry's link switch, "ON" while the entry's controller exchanges values with
// the plant and set only once a link's start has settled, so that the cycles never read a link
// being set up; each entry's link period; and the process id of the link program it started.
// The parts that stop a link beside the link control (the stop of every controller at exit, a
// tag save, a declined exit of a link library, the start-up) do it through TurnOff and
// ForgetProcess. The link period is the operator's choice (ChoosePeriod); besides, the start-up
// gives every entry the start period, the link's reading of an interface file notes the period
// the file gives, and the OPC module lowers it to the run frequency when it adds its group. Every
// other part reads it through the const calls. While the link switch turns a link on or off
// (Switching), the operator's stop, controller change and mode buttons wait for it.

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

  // The period of a link not started yet, before any interface file is read.
  void GiveStartPeriod(int i) { periods_[At(i)] = StartPeriod; }
  // The period entry i's interface file gives, or the default its reading starts from.
  void NotePeriodRead(int i, int seconds) { periods_[At(i)] = seconds; }
  // The operator's choice of entry i's link period.
  void ChoosePeriod(int i, int seconds) { periods_[At(i)] = seconds; }
  // Entry i's period, when it has one, made no longer than `seconds`.
  void LowerPeriodTo(int i, int seconds) {
    int& period = periods_[At(i)];
    if (period > 0 && period > seconds) period = seconds;
  }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }
  static constexpr int StartPeriod = 20;

  PerEntry<std::string> switches_{};
  PerEntry<int> periods_{};
  int processId_ = -1;
  bool switching_ = false;
};

}  // namespace torve::online
