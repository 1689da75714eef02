#pragma once
// Helpers the screens share: waiting with events running, a file copy that reports its failure, the
// renaming of a copied controller file, starting a program and waiting for it, and the standard
// error message.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "torve/common/FileError.h"
#include "torve/fs/Result.h"
#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"

namespace torve::common {

// Returns once more than `seconds` have passed on the clock's wall time, letting events run
// meanwhile. Time is taken as seconds since midnight in 32-bit floats; a negative difference
// (midnight passed) counts 86400 s more. A negative wait returns at once without running events;
// a wait of 0 runs them at least once and returns as soon as the clock has moved on. While the
// clock cuts waits short, it returns after running events once.
void WaitSeconds(::torve::ui::Clock& clock, float seconds);

// Copies `source` to `target`, replacing the target through a file written beside it, so that a
// failed copy leaves the target as it was. Returns true when copied. A failure shows one message
// titled "TORVE" and returns false:
//   target in use           "Cannot Copy An Open File. Close It And Try Again" (stop)
//   permission denied       "Copy Permission Denied - Check Disk Write Protect, Or File In Use"
//   (stop) anything else, also a   "Incorrect File Name(s): " source " & " target (exclamation)
//   copy onto itself
bool CopyFileChecked(::torve::ui::Dialogs& dialogs, const std::filesystem::path& source,
                     const std::filesystem::path& target);

// The message CopyFileChecked shows for a copy that failed with `kind`.
::torve::ui::Message CopyFailureMessage(fs::ErrorKind kind, const std::filesystem::path& source,
                                        const std::filesystem::path& target);

// Writes `name` in double quotes, blank-padded or cut to 8 characters (10 bytes), over the
// controller-name line of the controller file `target`: the first line when it holds a quoted
// 8-character name, or the second behind a quoted version line ("VERSION 5.6.3 ", byte 19). The
// file keeps its length and every other byte. Throws FileError, writing nothing, when the file
// cannot be patched or holds no such name line there (a date line is never overwritten).
void PatchControllerName(const std::filesystem::path& target, std::string_view name);

// Shows, titled "TORVE" with the stop icon, "Error # " and the number, "Error Description: " and
// the description, "Error Location: " and `context`, on three lines.
void ShowErrorMessage(::torve::ui::Dialogs& dialogs, const FileError& error,
                      std::string_view context);

}  // namespace torve::common
