#pragma once
// Opening the controller files that other programs share with retries, noting each attempt in
// OutFileWaitText and the outcome in OpenFailed, and telling by a file's version whether it
// changed since a reader last took it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torve/fs/Result.h"
#include "torve/fs/Retry.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

// The file's modification time and size; nothing when there is no such file or it cannot be
// looked at. Names are found without case.
FileVersionSlot VersionOf(const std::filesystem::path& path);

// Reads the file's lines, trying 6 times 2 s apart (a failed try is noted after its wait, so the
// last note comes 12 s after the first try). OpenFailed becomes 0 on success, -1 when it gave up;
// OutFileWaitText holds the date and time, the note and the path of the last attempt.
std::optional<std::vector<std::string>> OpenForInput(OnlineState& state,
                                                     const std::filesystem::path& path);
// The same, giving the file's bytes as they stand, for a reader that must tell whether its last
// line has its line end.
std::optional<std::string> OpenTextForInput(OnlineState& state, const std::filesystem::path& path);

// One reading of a file through a single opening: its bytes, its version as that opening found it
// just before the bytes were read and just after, and the opening itself. While anyone holds
// `opening`, the system gives no other file the file number of this one, even after it is deleted
// or renamed over: a later look that finds another number found another file. `changedAfter` is
// the file's change time as the opening found it after the read: a rename sets it, and so does
// every write, together with the modification time.
struct HeldReading {
  std::shared_ptr<const int> opening;
  FileVersion before{}, after{};
  std::string text{};
  std::chrono::system_clock::time_point changedAfter{};
};

// The file system's clock as a write into a probe file finds it: the time the file system gave
// the write, at the resolution it keeps file times in (the clock that dates every write into that
// folder), and this machine's real-time clock read just after the write.
struct FileSystemClockReading {
  std::chrono::system_clock::time_point fileTime;
  std::chrono::system_clock::time_point machineTime;
};

// Writes one byte into `probe` (created when missing) and reads back the time the file system gave
// that write. Nothing when the write or the look fails.
std::optional<FileSystemClockReading> ReadFileSystemClock(const std::filesystem::path& probe);

// OpenTextForInput through one opening, with the same tries and notes.
std::optional<HeldReading> OpenHeldForInput(OnlineState& state, const std::filesystem::path& path);

// Reads the file an earlier reading holds open again from its start, through that opening, once
// and without notes: the same file whatever name it has now, or none (renamed over). Nothing when
// it cannot be read.
std::optional<HeldReading> ReadHeldAgain(const std::shared_ptr<const int>& opening);

// Replaces the file by `lines` (CR LF ended) beside-and-rename, trying 21 times 0.5 s apart (each
// failed try noted before its wait, giving up 10.5 s after the first). A failure that waiting
// cannot mend (no right to write, a read-only or full file system) gives up at once: the caller
// writes again at its next pass, and the pass is not held meanwhile; so does a write of a cycle
// pass into a folder that is gone (ReplaceSharedFile). A failure leaves the old file as it was.
// Returns true when written; OpenFailed and OutFileWaitText as OpenForInput; the banner as
// NoteWriteOutcome.
bool OpenForOutput(OnlineState& state, const std::filesystem::path& path,
                   const std::vector<std::string>& lines);

// Replaces `path` by `bytes` beside-and-rename with the tries of `plan`, calling `wait` between
// them. Inside a cycle pass (state.ReportToAlarm) a write into a folder that is gone (renamed or
// removed) gives up at once, as one that waiting cannot mend, so that the pass keeps its time;
// outside one it is tried as any other. The writers of the files other programs read share it.
fs::Status ReplaceSharedFile(const OnlineState& state, const std::filesystem::path& path,
                             std::string_view bytes, const fs::RetryPlan& plan,
                             const fs::WaitFunction& wait);
// The same with the bytes asked for at every try: a writer whose file is given newer content while
// it waits between tries places that content, not its own older one.
fs::Status ReplaceSharedFile(const OnlineState& state, const std::filesystem::path& path,
                             const std::function<std::string_view()>& bytes,
                             const fs::RetryPlan& plan, const fs::WaitFunction& wait);

// After a write of `path` gave up (`outcome` failed): a banner note under WriteSubject(path) names
// the file and the error, from the next refresh of the window on. After a write succeeded: the
// note of `path`, if any, ends. Inside a cycle pass the outcome is also reported to the pass's
// writes (CyclePass.h).
void NoteWriteOutcome(OnlineState& state, const std::filesystem::path& path,
                      const fs::Status& outcome);

// Puts the present date and time, "File EOF in - " and the path into FileEofText, after a reader
// gave up on a damaged file; or, after a reader gave up on a file it could not take whole, the
// present date and time, `note`, the path and why.
void NoteFileEof(OnlineState& state, const std::filesystem::path& path);
void NoteFileEof(OnlineState& state, std::string_view note, const std::filesystem::path& path,
                 std::string_view why);

// The notes of the debug list on the files: a wait on or the outcome of a file's opening (the
// present date and time, `note` and the path, into OutFileWaitText) and whether the last opening
// failed (OpenFailed); ClearFileNotes empties the texts when the main window starts.
void NoteFileWait(OnlineState& state, std::string_view note, const std::filesystem::path& path);
void NoteOpening(OnlineState& state, bool failed);
void ClearFileNotes(OnlineState& state);

}  // namespace torve::online
