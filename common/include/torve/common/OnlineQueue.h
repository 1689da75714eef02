#pragma once
// The online queue torvedbs.que of the online folder: the controllers the online program runs.
//
//   line 1      QueueHeader, plain decimal (carried unchanged by every program)
//   line 2      "CURRENT "   the current online controller
//   line 3..    "NAME    ",start,countdown,predict,period
//
// The name field of an entry is always 8 characters, so its first integer begins at character 12.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/ui/Dialogs.h"

namespace torve::common {

inline constexpr const char* OnlineQueueFile = "torvedbs.que";
// A queue that could not be read is kept beside under this name before a new one is made.
inline constexpr const char* CorruptQueueFile = "torvedbs.que.bad";

struct QueueEntry {
  std::string QueueName;     // 8 characters, blank-padded
  int QueueStartFlag = 0;    // 1 start requested, -1 stop requested, 0 none
  int QueueCountdown = 0;    // seconds until the next run
  int QueuePredictFlag = 0;  // 1 PREDICT, 0 CONTROL
  int QueuePeriod = 0;       // run period, seconds
  bool operator==(const QueueEntry&) const = default;
};

struct OnlineQueue {
  int QueueHeader = 0;
  std::string CurrentController = std::string(8, ' ');  // QueueName element 0
  std::vector<QueueEntry> Entries;                      // entry k is QueueName element k + 1
};

enum class QueueReadResult {
  Read,         // read as it stands
  Created,      // the file was missing and has been created empty
  Recreated,    // the file was corrupt: kept as torvedbs.que.bad, a new empty one made
  CorruptKept,  // the file was corrupt and could not be set aside: left as it was
};

// Reads `<onlineDir>/torvedbs.que` into `queue` (at most `maxEntries` entries).
//  - Missing: shows "ONLINE MAIN QUEUE FILE DOES NOT EXIST, WILL CREATE ONE", creates it empty.
//  - An entry line of three integers takes its period from the data interval of that controller's
//    model file `<offlineDir>/<NAME>/<NAME>.tv2` (60 when the file is missing or gives none); the
//    file is only read, nothing else changes.
//  - Corrupt (an entry with fewer than three integers, too many entries, a number outside the
//    16-bit range, an entry IsUsableControllerName or InQueueRanges refuses, a current controller
//    IsQueueCurrentName refuses or with more items behind it on its line, an unreadable file, a
//    model file behind a three-integer entry that cannot be read): shows "ONLINE MAIN QUEUE FILE
//    IS CORRUPTED, WILL RECREATE ONE" followed, on a line of its own, by "Damaged At Line " and
//    the number of the line at fault (not for a file that cannot be read), copies the file to
//    torvedbs.que.bad (replacing an older one), replaces it by an empty queue file and returns
//    Recreated with no entries (CorruptKept, leaving the file, when the copy or the new file
//    cannot be made); QueueHeader and the current controller keep what was read before the
//    fault.
// Messages carry the title "TORVE" and the exclamation icon.
QueueReadResult ReadOnlineQueue(const std::filesystem::path& onlineDir,
                                const std::filesystem::path& offlineDir,
                                ::torve::ui::Dialogs& dialogs, OnlineQueue& queue,
                                int maxEntries = WorkbenchMaxQueueEntries);

// Whether the current controller's name can be taken: blank (no current controller) or a name
// that can name a folder inside the online folder (IsUsableControllerName, which every entry's
// name must pass).
bool IsQueueCurrentName(std::string_view name);
// Whether an entry's numbers lie in the ranges the programs write: a start flag of -1, 0 or 1, a
// countdown of 0 or more, a predict flag of 0 or 1 and a period of at least 1 s.
bool InQueueRanges(const QueueEntry& entry);

// Replaces `<onlineDir>/torvedbs.que` by the header, the current controller and the first
// `maxEntries` entries; a period of 0 or less is written as 60 and set to 60 in the table. Returns
// false when the file could not be written (the old file is then unchanged).
bool WriteOnlineQueue(const std::filesystem::path& onlineDir, OnlineQueue& queue,
                      int maxEntries = WorkbenchMaxQueueEntries);

// The 1-based position of `active` in the queue (names compared exactly without trailing blanks,
// case counts), or -1 when it is not queued.
int FindQueueIndex(const OnlineQueue& queue, const std::string& active);

// The instance title an online program holds while it runs on `onlineDir` (the folder's full
// path, so that two spellings of one folder share it): one online program per online folder.
std::string OnlineFolderInstanceTitle(const std::filesystem::path& onlineDir);

// True when the queue file in `onlineDir` names `name` (trailing blanks ignored, case counts) as
// its current controller or one of its entries. The file is only read; a missing or unreadable
// file names nobody.
bool QueueFileNames(const std::filesystem::path& onlineDir, const std::string& name);

// Reads the queue as ReadOnlineQueue does and returns FindQueueIndex for `active`.
int FindOnlineController(const std::filesystem::path& onlineDir,
                         const std::filesystem::path& offlineDir, ::torve::ui::Dialogs& dialogs,
                         OnlineQueue& queue, const std::string& active);

}  // namespace torve::common
