#pragma once
// The history database's bookkeeping, owned by the history update and set-up (HistoryDatabase.h):
// the records each queue entry's run in this control pass owes, the databases whose check waits
// for another program to let go of them, why a set-up made none, and each database file as the
// last check left it. Only the online core changes it: the scheduler (online/console) asks it to
// forget and owe records through ForgetHistoryRecordsDue and OweHistoryRecords (HistoryDatabase.h);
// everything else is the history's own.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "torve/online/FileVersion.h"
#include "torve/online/QueueState.h"

namespace torve::online {

class HistoryBookkeeping {
 public:
  // The records entry i's run in this control pass owes: 1 for a run, 2 for a run that comes a
  // whole run period or more after its due time (the first record stands for the period without
  // a run), 0 for an entry the pass did not run. The scheduler owes them (OweHistoryRecords); the
  // history update of the same pass takes them.
  void OweRecords(int entry, int records) { recordsDue_[At(entry)] = records; }
  int TakeRecordsDue(int entry) { return std::exchange(recordsDue_[At(entry)], 0); }
  void ForgetRecordsDue() { recordsDue_.fill(0); }

  // A controller whose history database could not be checked (held elsewhere, not to be opened
  // for now): the update checks it again before it writes.
  bool CheckPending(const std::string& name) const { return checkPending_.contains(name); }
  void HoldCheck(const std::string& name) { checkPending_.insert(name); }
  // Why the last set-up of a controller's database made none, until a set-up makes or finds one.
  std::optional<std::string> NotMadeReason(const std::string& name) const {
    const auto found = notMade_.find(name);
    if (found == notMade_.end()) return std::nullopt;
    return found->second;
  }
  void NoteNotMade(const std::string& name, const std::string& why) {
    checkPending_.erase(name);
    notMade_[name] = why;
  }
  // A set-up found or made the controller's database: nothing is pending for it.
  void NoteDatabaseReady(const std::string& name) {
    checkPending_.erase(name);
    notMade_.erase(name);
  }

  // The controller's database file as the last check or write left it; a file of another
  // version is checked again before a record goes into it.
  void RememberFile(const std::string& name, const FileVersionSlot& version) {
    if (version) {
      checked_[name] = *version;
    } else {
      checked_.erase(name);
    }
  }
  void ForgetFile(const std::string& name) { checked_.erase(name); }
  bool FileRemembered(const std::string& name, const FileVersionSlot& version) const {
    const auto found = checked_.find(name);
    return found != checked_.end() && version == found->second;
  }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }
  PerEntry<int> recordsDue_{};
  std::set<std::string> checkPending_;
  std::map<std::string, std::string> notMade_;
  std::map<std::string, FileVersion> checked_;
};

}  // namespace torve::online
