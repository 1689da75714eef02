#pragma once
// The online queue as the online program holds it, owned by the queue module (OnlineQueue.h,
// OnlineQueue.cpp): the entries 1..Count() with their requests, countdowns and periods, element 0
// the current controller's name, the entry the displayed controller is, and what the queue file
// last read left. Only the queue module changes it: the start, stop and mode requests of an entry
// come through the queue's inbox (QueueRequests.h), which it takes when it writes the queue; the
// scheduler's serving of them and the operator's choice of controller and period through the
// queue module's routines (QueueChanges.h). Every other part reads it through the const calls. A
// request sets an entry's flags at once, never one by one.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/common/OnlineQueue.h"
#include "torve/online/FileVersion.h"
#include "torve/online/QueueRequests.h"

namespace torve::online {

inline constexpr int MaxQueueEntries = common::MaxQueueEntries;

// A per-entry array, indexed by queue entry 0..50.
template <class T>
using PerEntry = std::array<T, MaxQueueEntries + 1>;

class QueueState {
 public:
  // The entries held, 1..Count(), and the entry whose controller is displayed (-1 when none).
  int Count() const { return count_; }
  int Index() const { return index_; }
  // Entry i's line as held; element 0 holds the current controller's name only.
  const common::QueueEntry& Entry(int i) const { return entries_[At(i)]; }
  const std::string& Name(int i) const { return Entry(i).QueueName; }
  // 1 start requested, -1 stop requested, 0 none.
  int StartFlag(int i) const { return Entry(i).QueueStartFlag; }
  // Seconds until the entry's next run; 0 while it is not running.
  int Countdown(int i) const { return Entry(i).QueueCountdown; }
  // 1 PREDICT, 0 CONTROL.
  int PredictFlag(int i) const { return Entry(i).QueuePredictFlag; }
  // The run period, seconds.
  int Period(int i) const { return Entry(i).QueuePeriod; }

  // The queue file's first item as it was read, and whether it stood in quotes.
  const std::string& Header() const { return header_; }
  bool HeaderQuoted() const { return headerQuoted_; }
  // The version of the queue file last read or written; none forces the next read.
  const FileVersionSlot& FileTime() const { return fileTime_; }
  // Set while the queue file last read was damaged: the entries held before stay, and the file
  // is not written until a sound version of it has been read.
  bool Refused() const { return refused_; }

  // The queue as a file gives it: the current controller when it names one, and the entries.
  void HoldEntries(const std::optional<std::string>& current,
                   const std::vector<common::QueueEntry>& entries);
  // Replaces entry i's line, as a queue line gives it.
  void HoldEntry(int i, const common::QueueEntry& entry);
  void HoldHeader(const std::string& header, bool quoted);
  void NoteFileTime(const FileVersionSlot& version) { fileTime_ = version; }
  void SetRefused(bool refused) { refused_ = refused; }
  // Finds the entry named as the current controller (trailing blanks aside, case counts) and
  // makes it the displayed one; false, with none displayed, when there is none.
  bool FindCurrent();
  // Makes entry i the displayed one (-1 none) when it is known without a search.
  void SelectEntry(int i) { index_ = i; }
  // The controller the operator chose to display, before the queue is written and read again.
  void ChooseCurrent(const std::string& name) { entries_[0].QueueName = name; }
  void SetPeriod(int i, int seconds) { entries_[At(i)].QueuePeriod = seconds; }

  // Takes the requests asked (QueueRequests.h), in the order they were asked: each sets the
  // entry's flags as its kind says, a later one over an earlier one.
  void TakeRequests(const std::vector<QueueRequest>& requests);
  // Not running, no request pending.
  void TurnOff(int i) { Set(i, 0, 0, 1); }
  void TurnAllOff();

  // The scheduler's serving of the requests.
  // Takes the start request; the scheduler then starts the countdown or leaves it stopped.
  void TakeStartRequest(int i) { entries_[At(i)].QueueStartFlag = 0; }
  // A running entry with no request pending counts down `seconds`; true when its countdown ended,
  // which then starts again at the period: its run is due.
  bool CountDownToRun(int i, int seconds);
  void RestartCountdown(int i) { entries_[At(i)].QueueCountdown = Period(i); }
  void StopCountdown(int i) { entries_[At(i)].QueueCountdown = 0; }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }
  void Set(int i, int start, int countdown, int predict);

  std::string header_ = "0";
  bool headerQuoted_ = false;
  FileVersionSlot fileTime_;
  bool refused_ = false;
  int count_ = 0;
  int index_ = -1;
  PerEntry<common::QueueEntry> entries_{};
};

}  // namespace torve::online
