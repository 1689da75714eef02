#pragma once
// The online queue torvedbs.que of the online folder: the controllers the online program runs.
//
//   line 1      QueueHeader, plain decimal (carried unchanged by every program)
//   line 2      "CURRENT "   the current online controller
//   line 3..    "NAME    ",start,countdown,predict,period
//
// The name field of an entry is always 8 characters, so its first integer begins at character 12.

#include <cstddef>
#include <filesystem>
#include <optional>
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

// A queue file's lines as the one reading of them takes them, for the workbench and the online
// program alike.
struct QueueFileLines {
  std::optional<std::string> header;  // line 1's item as it stands, its quotes aside
  bool headerQuoted = false;
  std::optional<std::string> current;  // 8 characters, blank-padded
  std::vector<QueueEntry> entries;
  // Per entry: false for an entry of three numbers, whose period is the caller's to give
  // (QueuePeriodFromModelFile).
  std::vector<bool> periodGiven;
  // The 1-based number of the first line out of place, 0 when the file was read whole; the items
  // are then those read before it.
  std::size_t damagedLine = 0;
};

// Reads the lines of a queue file: line 1 a plain decimal number from -32768 to 32767; line 2 the
// current controller alone on its line, blank or a name of at most 8 characters IsQueueCurrentName
// takes; then one entry per line, a name of at most 8 characters IsUsableControllerName takes and
// three or four whole numbers from -32768 to 32767 in the ranges InQueueRanges gives, nothing more
// (the period of an entry of three counted as 1 for the ranges); at most MaxQueueEntries entries;
// blank lines only after the last entry. Names and numbers are read as list items, quoted or not.
// A file with a line out of place is refused at that line.
QueueFileLines ReadQueueFileLines(const std::vector<std::string>& lines);

// The period of an entry of three numbers: the data interval of that controller's model file
// `<offlineDir>/<NAME>/<NAME>.tv2` (60 when the file is missing or gives none); nothing when the
// file cannot be read or is refused. Only reads.
std::optional<int> QueuePeriodFromModelFile(const std::filesystem::path& offlineDir,
                                            const std::string& name);

enum class QueueReadResult {
  Read,         // read as it stands
  Created,      // the file was missing and has been created empty
  Recreated,    // the file was corrupt: kept as torvedbs.que.bad, a new empty one made
  CorruptKept,  // the file was corrupt and was left as it was (set aside it could not be, or an
                // online program running on it keeps its own queue)
};

// Reads `<onlineDir>/torvedbs.que` into `queue` through ReadQueueFileLines, which the online
// program shares.
//  - Missing: shows "ONLINE MAIN QUEUE FILE DOES NOT EXIST, WILL CREATE ONE", creates it empty.
//  - An entry line of three integers takes its period from QueuePeriodFromModelFile.
//  - Corrupt (a line ReadQueueFileLines refuses, an unreadable file, a model file behind a
//    three-integer entry that cannot be read): shows "ONLINE MAIN QUEUE FILE
//    IS CORRUPTED, WILL RECREATE ONE" followed, on a line of its own, by "Damaged At Line " and
//    the number of the line at fault (not for a file that cannot be read), copies the file to
//    torvedbs.que.bad (replacing an older one), replaces it by an empty queue file and returns
//    Recreated with no entries (CorruptKept, leaving the file, when the copy or the new file
//    cannot be made); QueueHeader and the current controller keep what they held: nothing of a
//    damaged file is taken.
//  - Corrupt while `onlineProgramRunning`: the online program running on the folder keeps its
//    entries while it refuses the damaged file, and would take an empty file as a queue without
//    them: the file is left as it is, "ONLINE MAIN QUEUE FILE IS CORRUPTED", the damaged line and
//    "Left As It Is: The Running Online Program Keeps Its Queue" are shown, each on its own line,
//    and CorruptKept is returned with no entries.
// Messages carry the title "TORVE" and the exclamation icon. A caller that gets CorruptKept does
// not write the queue: nothing of the file was taken.
QueueReadResult ReadOnlineQueue(const std::filesystem::path& onlineDir,
                                const std::filesystem::path& offlineDir,
                                ::torve::ui::Dialogs& dialogs, OnlineQueue& queue,
                                bool onlineProgramRunning);

// Whether the current controller's name can be taken: blank (no current controller) or a name
// that can name a folder inside the online folder (IsUsableControllerName, which every entry's
// name must pass).
bool IsQueueCurrentName(std::string_view name);
// Whether an entry's numbers lie in the ranges the programs write: a start flag of -1, 0 or 1, a
// countdown of 0 or more, a predict flag of 0 or 1 and a period of at least 1 s.
bool InQueueRanges(const QueueEntry& entry);

// Replaces `<onlineDir>/torvedbs.que` by the header, the current controller and the first
// MaxQueueEntries entries; a period of 0 or less is written as 60 and set to 60 in the table.
// Returns false when the file could not be written (the old file is then unchanged).
bool WriteOnlineQueue(const std::filesystem::path& onlineDir, OnlineQueue& queue);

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
                         OnlineQueue& queue, const std::string& active,
                         bool onlineProgramRunning);

}  // namespace torve::common
