#pragma once
// The bookkeeping of one cycle pass, held by one object that lives as long as the pass. While it
// lives, the online routines' reports go to the alarm text instead of a message box, and every
// write outcome the program notes (NoteWriteOutcome) is counted by folder. When the pass ends,
// the banner notes of files not written end in each folder where all the pass's writes succeeded:
// the fault has gone there, also for a file the pass did not write again. A pass made while
// another lives (the scheduler served inside the control pass) belongs to that outer pass: its
// writes count there, and only the outer one ends the notes.

#include <filesystem>

#include "torve/online/AlarmReports.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

class CyclePass {
 public:
  explicit CyclePass(OnlineState& state);
  ~CyclePass();
  CyclePass(const CyclePass&) = delete;
  CyclePass& operator=(const CyclePass&) = delete;

 private:
  OnlineState& state_;
  AlarmReports reports_;
  bool outermost_;
};

// Counts a write into `path`'s folder, whether it succeeded, for the pass under way; nothing
// between passes.
void NotePassWrite(OnlineState& state, const std::filesystem::path& path, bool written);

}  // namespace torve::online
