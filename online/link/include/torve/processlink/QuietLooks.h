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

#include "torve/online/FileVersion.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

// How long a writer must leave a file alone for it to count as quiet; the display cycle looks again
// this soon.
inline constexpr std::chrono::milliseconds LookAgainDelay{500};

// One look at a file read whole and unchanged across its read: its version and text, when the look
// was made (monotonic), and the time the file's own file system gave a write made just before the
// read (FileSystemNow), nothing when it could not be told.
struct VersionLook {
  online::FileVersion version;
  std::string_view text;
  std::chrono::steady_clock::time_point at;
  std::optional<std::chrono::system_clock::time_point> fileSystemNow;
};

// Whether `look` was made after the last possible write of the version it saw: the file system's
// clock had passed that version's time before the read, so that any later write dates the file
// later (on whole-second times: that version's second had ended).
bool LookedAfterLastWrite(const VersionLook& look);

// Whether `look` proves the file quiet given `seen`, the version an earlier look of the same file
// saw: `seen` was seen by a look after its last possible write, and `look`, LookAgainDelay or more
// later, finds the same version and text. Otherwise `seen` becomes what this look saw, from this
// look on, unless it is the same version and text and this look tells no more than the first.
bool ProvesQuiet(std::optional<InputFileLooks::SeenVersion>& seen, const VersionLook& look);

}  // namespace torve::processlink
