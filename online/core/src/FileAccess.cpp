/*
 * Reads and replaces the shared controller files, trying again while a file cannot be had, and
 * records waits and outcomes in the diagnostics. Reads go through ReadWithTries, either as plain
 * text or as a HeldReading that keeps the file open for ReadHeldAgain. Writes go through
 * ReplaceSharedFile; OpenForOutput adds the diagnostics and passes the final outcome to
 * NoteWriteOutcome, which feeds both the cycle pass and the banner. FileVersion values let callers
 * tell whether a file is still the one they read.
 */
#include "torve/online/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <type_traits>

#include "ControllerFileHelpers.h"
#include "torve/common/FsErrors.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/fs/Retry.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/CyclePass.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/textio/Lines.h"

namespace torve::online {
namespace {

using namespace std::chrono_literals;

constexpr fs::RetryPlan InputPlan{6, 2000ms, true};
constexpr fs::RetryPlan OutputPlan{21, 500ms, true, true};

void Wait(std::chrono::milliseconds pause) {
  // A pause of 500 ms becomes 0.5 seconds. Events run during this wait, so other state may have
  // changed when it returns.
  WaitSeconds(static_cast<float>(pause.count()) / 1000.0f);
}

std::chrono::system_clock::time_point TimeFrom(const struct timespec& time) {
  // Seconds and nanoseconds are added at full precision before the cast to the clock's own ticks.
  // File versions and the clock probe both convert here, so their times compare directly.
  const auto since = std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

FileVersion VersionFrom(const struct stat& status) {
  // The inode number tells apart a file replaced by another of the same size and modification
  // time.
  return FileVersion{TimeFrom(status.st_mtim), static_cast<std::uintmax_t>(status.st_size),
                     static_cast<std::uintmax_t>(status.st_ino)};
}

// Deleter of the shared opening: it runs when the last holder lets go, closing the descriptor and
// freeing the int that carried it.
void CloseOpening(const int* descriptor) {
  ::close(*descriptor);
  delete descriptor;
}

// Reads `path` with `attempt`, trying as InputPlan says; each wait and the outcome are noted.
template <class Attempt>
auto ReadWithTries(OnlineState& state, const std::filesystem::path& path, Attempt&& attempt)
    -> std::optional<std::decay_t<decltype(attempt().value())>> {
  // Only the final result decides the opening note below: a read that succeeds on a later try
  // counts as a success, though its waits stay noted.
  auto read = fs::WithRetries(
      InputPlan,
      [&](std::chrono::milliseconds pause) {
        Wait(pause);
        NoteFileWait(state, InputWaitNote, path);
      },
      attempt);
  if (!read) {
    NoteOpening(state, true);
    NoteFileWait(state, InputTimeOutNote, path);
    return std::nullopt;
  }
  NoteOpening(state, false);
  NoteFileWait(state, InputOkayNote, path);
  return std::move(read).value();
}

// Reads the whole file held by `opening` from its start, with its version just before and after.
fs::Result<HeldReading> ReadThrough(std::shared_ptr<const int> opening,
                                    const std::filesystem::path& name) {
  // Copied out first, because the next line moves `opening` into the reading.
  const int descriptor = *opening;
  HeldReading reading{std::move(opening)};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return fs::ErrorFromErrno(errno, "stat " + name.string());
  reading.before = VersionFrom(status);
  char buffer[8192];
  // Reading by explicit offset leaves the descriptor's own position alone, so the same opening can
  // be read again from the start. A file of 10000 bytes may arrive as 8192, then 1808, then 0,
  // which ends the loop.
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(descriptor, buffer, sizeof buffer, at);
    // A read interrupted by a signal took nothing, so it is repeated at the same offset.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fs::ErrorFromErrno(errno, "read " + name.string());
    if (got == 0) break;
    reading.text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  if (::fstat(descriptor, &status) != 0) return fs::ErrorFromErrno(errno, "stat " + name.string());
  // If this differs from `before`, the file changed while it was being read and the text may mix
  // two states; the comparison is left to the caller.
  reading.after = VersionFrom(status);
  reading.changedAfter = TimeFrom(status.st_ctim);
  return reading;
}

}  // namespace

FileVersionSlot VersionOf(const std::filesystem::path& path) {
  const auto found = fs::FindFile(path);
  // A file that is not found and one whose status cannot be had both give an empty slot.
  if (!found) return std::nullopt;
  struct stat status {};
  if (::stat(found->c_str(), &status) != 0) return std::nullopt;
  return VersionFrom(status);
}

std::optional<FileSystemClockReading> ReadFileSystemClock(const std::filesystem::path& probe) {
  // Without O_TRUNC the probe keeps its content and only its first byte is overwritten, so
  // repeated calls do not make it grow.
  const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  // The write makes the file system stamp the probe with its own time. The machine's clock is read
  // straight afterwards, so the two readings lie close together.
  const bool dated = ::pwrite(descriptor, "\n", 1, 0) == 1 && ::fstat(descriptor, &status) == 0;
  const auto machineTime = std::chrono::system_clock::now();
  ::close(descriptor);
  if (!dated) return std::nullopt;
  return FileSystemClockReading{TimeFrom(status.st_mtim), machineTime};
}

std::optional<std::string> OpenTextForInput(OnlineState& state, const std::filesystem::path& path) {
  return ReadWithTries(state, path, [&]() -> fs::Result<std::string> {
    // The lookup is repeated on every try, so a file that appears during a wait is found. When
    // nothing is found the path as given is opened, which yields the error to report.
    const auto found = fs::FindFile(path);
    return fs::ReadFile(found ? *found : path);
  });
}

std::optional<HeldReading> OpenHeldForInput(OnlineState& state, const std::filesystem::path& path) {
  return ReadWithTries(state, path, [&]() -> fs::Result<HeldReading> {
    const auto found = fs::FindFile(path);
    const std::filesystem::path name = found ? *found : path;
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return fs::ErrorFromErrno(errno, "open " + name.string());
    // The shared pointer owns the descriptor before reading starts, so a failed read closes it
    // too.
    return ReadThrough(std::shared_ptr<const int>(new int(descriptor), CloseOpening), name);
  });
}

std::optional<HeldReading> ReadHeldAgain(const std::shared_ptr<const int>& opening) {
  if (!opening) return std::nullopt;
  // This reads the file that was opened, even if its path has since been given to a replacement.
  // There are no retries and no notes; a null opening or a failed read gives nothing.
  auto reading = ReadThrough(opening, "held opening");
  if (!reading) return std::nullopt;
  return std::move(reading).value();
}

std::optional<std::vector<std::string>> OpenForInput(OnlineState& state,
                                                     const std::filesystem::path& path) {
  const auto text = OpenTextForInput(state, path);
  if (!text) return std::nullopt;
  return textio::SplitLines(*text);
}

bool OpenForOutput(OnlineState& state, const std::filesystem::path& path,
                   const std::vector<std::string>& lines) {
  // The wait is noted before it begins, so the diagnostics show it while it lasts.
  const fs::Status written = ReplaceSharedFile(state, path, textio::JoinLines(lines), OutputPlan,
                                               [&](std::chrono::milliseconds pause) {
                                                 NoteFileWait(state, OutputWaitNote, path);
                                                 Wait(pause);
                                               });
  // Called once, after the last try, so a failure that a retry mended never reaches the banner.
  NoteWriteOutcome(state, path, written);
  if (!written) {
    NoteOpening(state, true);
    NoteFileWait(state, OutputTimeOutNote, path);
    return false;
  }
  NoteOpening(state, false);
  NoteFileWait(state, OutputOkayNote, path);
  return true;
}

fs::Status ReplaceSharedFile(const OnlineState& state, const std::filesystem::path& path,
                             std::string_view bytes, const fs::RetryPlan& plan,
                             const fs::WaitFunction& wait) {
  // The same view is handed out at every try, so the bytes behind it must outlive all the waits.
  return ReplaceSharedFile(
      state, path, [bytes] { return bytes; }, plan, wait);
}

fs::Status ReplaceSharedFile(const OnlineState& state, const std::filesystem::path& path,
                             const std::function<std::string_view()>& bytes,
                             const fs::RetryPlan& plan, const fs::WaitFunction& wait) {
  // Both the target name and the bytes are asked for again at each try, so a caller can supply
  // newer content after a wait.
  const auto write = [&] { return fs::ReplaceFile(fs::NameForWriting(path), bytes()); };
  // A folder renamed or removed does not come back while a cycle pass waits, and every wait
  // holds the other cycle and the window's clock: inside a pass the write gives up at once, as
  // one that waiting cannot mend, and the next pass writes again.
  if (state.ReportToAlarm && !fs::FolderExists(path.parent_path())) return write();
  return fs::WithRetries(plan, wait, write);
}

void NoteWriteOutcome(OnlineState& state, const std::filesystem::path& path,
                      const fs::Status& outcome) {
  // Reported before the early return below, because the pass needs successes as well as failures
  // to judge a folder.
  NotePassWrite(state, path, outcome.ok());
  if (outcome.ok()) {
    EndBannerNote(state, WriteSubject(path));
    return;
  }
  // Held under the subject of this path, so the next good write to the same path ends it.
  HoldBannerNote(state, WriteSubject(path),
                         GeneralDate(forms::Env().Clock().Now()) + " " + WriteFailedPrefix +
                             path.string() + " - " + common::CauseOf(outcome.error()));
}

void NoteFileEof(OnlineState& state, const std::filesystem::path& path) {
  NoteFileEof(state, FileEofNote, path, "");
}

void NoteFileEof(OnlineState& state, std::string_view note, const std::filesystem::path& path,
                 std::string_view why) {
  state.Diagnostics.NoteFileEof(GeneralDate(forms::Env().Clock().Now()) + std::string(note) +
                                path.string() + std::string(why));
}

void NoteFileWait(OnlineState& state, std::string_view note, const std::filesystem::path& path) {
  state.Diagnostics.NoteOutFileWait(GeneralDate(forms::Env().Clock().Now()) + std::string(note) +
                                    path.string());
}

void NoteOpening(OnlineState& state, bool failed) {
  state.Diagnostics.NoteOpen(failed);
}

void ClearFileNotes(OnlineState& state) {
  state.Diagnostics.ClearFileNotes();
}

}  // namespace torve::online
