#pragma once
// Proving a file another program writes quiet by looking at it twice. Within the resolution of its
// time (a whole second on some file systems) a write leaves a file's version (time, size, file
// number) as it was, and a writer that puts back the bytes already there changes no text: a look
// proves nothing about writes still to come in that resolution. Only a look made after the last
// possible write of the version it saw counts, and the file is quiet once a look at least
// LookAgainDelay after it finds the same version and text.

#include <chrono>
#include <optional>
#include <string_view>

#include "torve/online/FileAccess.h"
#include "torve/online/FileVersion.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

// How long a writer must leave a file alone for it to count as quiet.
inline constexpr std::chrono::milliseconds LookAgainDelay{500};
// How long after the file system's clock is due to pass a version's last possible write a look
// waiting for it comes: that clock ticks coarser than the machine's (a few ms), and the look must
// find it passed.
inline constexpr std::chrono::milliseconds PastTheWriteMargin{50};

// One look at a file read whole and unchanged across its read: its version and text, when the look
// was made (monotonic), and the file system's clock read just before the read
// (ReadFileSystemClock), nothing when it could not be read.
struct VersionLook {
  online::FileVersion version;
  std::string_view text;
  std::chrono::steady_clock::time_point at;
  std::optional<online::FileSystemClockReading> fileSystemClock;
};

// The latest moment the version may have been written: its time, or the end of its second when
// the time has no fraction of a second (a file system that keeps whole seconds: a write later in
// that second gives the same time).
std::chrono::system_clock::time_point LatestWrite(const online::FileVersion& version);

// Whether `look` was made after the last possible write of the version it saw: the file system's
// clock had passed that version's time before the read, so that any later write dates the file
// later (on whole-second times: that version's second had ended).
bool LookedAfterLastWrite(const VersionLook& look);

// When (monotonic) a look at the version `look` saw first counts as made after its last possible
// write: `look.at` when `look` does; else once the file system's clock has passed LatestWrite, as
// the machine's clock tells it when it read the file system's time or up to a second later, and
// PastTheWriteMargin more; LookAgainDelay after `look` when that cannot be told (no reading,
// clocks further apart, a version dated more than a second ahead).
std::chrono::steady_clock::time_point CountsFrom(const VersionLook& look);

// Whether `look` proves the file quiet given `seen`, the version an earlier look of the same file
// saw: `seen` was seen by a look after its last possible write, and `look`, LookAgainDelay or more
// later, finds the same version and text. Otherwise `seen` becomes what this look saw, from this
// look on, unless it is the same version and text and this look tells no more than the first; its
// tellsMoreAt says when a look can next tell more of it: LookAgainDelay after a look that counts,
// else CountsFrom.
bool ProvesQuiet(std::optional<InputFileLooks::SeenVersion>& seen, const VersionLook& look);

}  // namespace torve::processlink
