#pragma once
// What the link's read pass (online/processlink, ReadPass.cpp) last found of each queue entry's
// input from the plant: whether it took a whole input, and the version of the input it read. The
// read pass owns it and alone changes it: a declined exit of a link library asks the link to
// forget an input taken (processlink::ForgetInputTaken), and every other part reads it through
// the const calls.

#include "torve/online/FileVersion.h"
#include "torve/online/QueueState.h"

namespace torve::online {

class LinkInputState {
 public:
  // 1 when the entry's last read pass took a whole input from the plant, else 0.
  int Status(int i) const { return status_[At(i)]; }
  // The version of the entry's input last read; none when there was no fresh input.
  const FileVersionSlot& FileTime(int i) const { return fileTime_[At(i)]; }

  void NoteInputTaken(int i) { status_[At(i)] = 1; }
  void ClearStatus(int i) { status_[At(i)] = 0; }
  void NoteFileTime(int i, const FileVersionSlot& version) { fileTime_[At(i)] = version; }
  void ForgetFileTime(int i) { fileTime_[At(i)].reset(); }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }

  PerEntry<int> status_{};
  PerEntry<FileVersionSlot> fileTime_{};
};

}  // namespace torve::online
