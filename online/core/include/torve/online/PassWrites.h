#pragma once
// The files written during one cycle pass, by folder. While a PassWrites lives, every write
// outcome the online program notes (NoteWriteOutcome) is reported to it. When the pass ends, the
// banner notes of files not written end in each folder where all the pass's writes succeeded:
// the fault has gone there, also for a file the pass did not write again. A PassWrites made while
// another lives (the scheduler served inside the control pass) belongs to that outer pass: its
// writes count there, and only the outer one ends the notes.

#include <filesystem>
#include <map>

#include "torve/online/OnlineState.h"

namespace torve::online {

class PassWrites {
 public:
  explicit PassWrites(OnlineState& state);
  ~PassWrites();
  PassWrites(const PassWrites&) = delete;
  PassWrites& operator=(const PassWrites&) = delete;

  // Counts a write into `path`'s folder, whether it succeeded.
  void Note(const std::filesystem::path& path, bool written);

 private:
  OnlineState& state_;
  bool outermost_;
  // By folder, whether every write of the pass into it succeeded.
  std::map<std::filesystem::path, bool> allWrittenIn_;
};

}  // namespace torve::online
