#include "torve/common/OnlineQueue.h"

#include <optional>
#include <utility>

#include "ItemReading.h"
#include "torve/common/ControllerFiles.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/FsErrors.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"
#include "torve/common/Text.h"
#include "torve/fs/Copy.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"

namespace torve::common {
namespace {

std::filesystem::path QueuePath(const std::filesystem::path& onlineDir) {
  return fs::NameForWriting(onlineDir / OnlineQueueFile);
}

// A queue found damaged: the 1-based number of the line at fault, 0 when the file could not be
// read at all.
struct DamagedQueue {
  std::size_t line = 0;
};

// Digits, after a sign or none.
bool IsPlainDecimal(const std::string& text) {
  const std::size_t digits = text.find_first_not_of("+-") == 1 ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The items of one line, read as list items.
std::vector<std::string> ItemsOf(const std::string& line) {
  textio::ListReader reader({line});
  std::vector<std::string> items;
  while (const auto item = reader.NextItem()) items.push_back(*item);
  return items;
}

// One entry line and whether it gives its period; nothing when it is out of place.
std::optional<std::pair<QueueEntry, bool>> EntryOf(const std::string& line) {
  textio::ListReader items({line});
  const auto name = items.NextItem();
  if (!name || TrimRight(*name).size() > ControllerNameWidth) return std::nullopt;
  std::vector<int> numbers;
  while (!items.AtEnd() && numbers.size() < 4) {
    const auto number = items.NextInt16();
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  if (!items.AtEnd() || numbers.size() < 3) return std::nullopt;
  const bool periodGiven = numbers.size() == 4;
  const QueueEntry entry{FixedWidth(TrimRight(*name), ControllerNameWidth), numbers[0], numbers[1],
                         numbers[2], periodGiven ? numbers[3] : 1};
  if (!IsUsableControllerName(entry.QueueName) || !InQueueRanges(entry)) return std::nullopt;
  return std::pair{entry, periodGiven};
}

// Reads the queue into `queue`; throws DamagedQueue at the first fault.
void ReadQueueLines(const std::filesystem::path& path, const std::filesystem::path& offlineDir,
                    OnlineQueue& queue) {
  std::vector<std::string> lines;
  try {
    lines = ReadOrCreateLines(path);
  } catch (const FileError&) {
    throw DamagedQueue{0};
  }
  const QueueFileLines items = ReadQueueFileLines(lines);
  // What stands before a fault is kept: the header and the current controller of a file damaged
  // in its entries are written back with the new empty queue's next write.
  if (items.header) queue.QueueHeader = ItemInt16(*items.header);
  if (items.current) queue.CurrentController = *items.current;
  if (items.damagedLine != 0) throw DamagedQueue{items.damagedLine};
  std::vector<QueueEntry> entries = items.entries;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (items.periodGiven[k]) continue;
    const auto period = QueuePeriodFromModelFile(offlineDir, entries[k].QueueName);
    if (!period) throw DamagedQueue{k + 3};
    entries[k].QueuePeriod = *period;
  }
  queue.Entries = std::move(entries);
}

void ShowQueueMessage(ui::Dialogs& dialogs, const std::string& text) {
  ui::MsgBox(dialogs, text, ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
}

}  // namespace

QueueFileLines ReadQueueFileLines(const std::vector<std::string>& lines) {
  QueueFileLines out;
  const auto damaged = [&out](std::size_t line) {
    out.damagedLine = line;
    return out;
  };
  std::size_t end = lines.size();
  while (end > 0 && Trim(lines[end - 1]).empty()) --end;
  if (end == 0) return out;
  // Line 1: the header, one plain decimal number, which every program carries as it stands.
  const std::vector<std::string> header = ItemsOf(lines[0]);
  if (header.size() != 1 || !IsPlainDecimal(header[0]) ||
      !textio::ListReader({lines[0]}).NextInt16()) {
    return damaged(1);
  }
  out.header = header[0];
  out.headerQuoted = Trim(lines[0]).starts_with('"');
  if (end == 1) return out;
  // Line 2: the current controller, alone on its line.
  const std::vector<std::string> current = ItemsOf(lines[1]);
  if (current.size() != 1 || TrimRight(current[0]).size() > ControllerNameWidth ||
      !IsQueueCurrentName(FixedWidth(current[0], ControllerNameWidth))) {
    return damaged(2);
  }
  out.current = FixedWidth(current[0], ControllerNameWidth);
  for (std::size_t n = 2; n < end; ++n) {
    const auto entry = EntryOf(lines[n]);
    if (!entry || static_cast<int>(out.entries.size()) >= MaxQueueEntries) return damaged(n + 1);
    out.entries.push_back(entry->first);
    out.periodGiven.push_back(entry->second);
  }
  return out;
}

std::optional<int> QueuePeriodFromModelFile(const std::filesystem::path& offlineDir,
                                            const std::string& name) {
  const std::string trimmed = TrimRight(name);
  const auto path = offlineDir / trimmed / ControllerFileName(trimmed, ".tv2");
  try {
    return ReadModelDataInterval(path, name).value_or(DefaultDataInterval);
  } catch (const FileError&) {
    return std::nullopt;
  }
}

QueueReadResult ReadOnlineQueue(const std::filesystem::path& onlineDir,
                                const std::filesystem::path& offlineDir, ui::Dialogs& dialogs,
                                OnlineQueue& queue, bool onlineProgramRunning) {
  const auto path = QueuePath(onlineDir);
  QueueReadResult result = QueueReadResult::Read;
  if (!fs::FileExists(path)) {
    ShowQueueMessage(dialogs, QueueMissingText);
    result = QueueReadResult::Created;
  }
  queue.Entries.clear();
  std::string message = onlineProgramRunning ? QueueCorruptLeftText : QueueCorruptText;
  try {
    ReadQueueLines(path, offlineDir, queue);
    return result;
  } catch (const DamagedQueue& damaged) {
    queue.Entries.clear();
    if (damaged.line > 0) {
      message += CrLf + (QueueDamagedLineText + std::to_string(damaged.line));
    }
  }
  if (onlineProgramRunning) {
    ShowQueueMessage(dialogs, message + CrLf + QueueLeftForOnlineText);
    return QueueReadResult::CorruptKept;
  }
  ShowQueueMessage(dialogs, message);
  // Keep the unreadable queue beside for a look before a new empty one replaces it; a queue that
  // cannot be kept is not replaced either.
  if (fs::FileExists(path) && !fs::CopyFile(path, onlineDir / CorruptQueueFile)) {
    return QueueReadResult::CorruptKept;
  }
  if (!fs::ReplaceFile(path, "")) return QueueReadResult::CorruptKept;
  return QueueReadResult::Recreated;
}

bool WriteOnlineQueue(const std::filesystem::path& onlineDir, OnlineQueue& queue) {
  std::vector<std::string> lines{std::to_string(queue.QueueHeader),
                                 textio::QuotedText(queue.CurrentController, ControllerNameWidth)};
  const auto count = std::min<std::size_t>(queue.Entries.size(), MaxQueueEntries);
  for (std::size_t k = 0; k < count; ++k) {
    QueueEntry& entry = queue.Entries[k];
    if (entry.QueuePeriod <= 0) entry.QueuePeriod = DefaultQueuePeriod;
    lines.push_back(
        textio::QuotedText(entry.QueueName, ControllerNameWidth) + "," +
        std::to_string(entry.QueueStartFlag) + "," + std::to_string(entry.QueueCountdown) + "," +
        std::to_string(entry.QueuePredictFlag) + "," + std::to_string(entry.QueuePeriod));
  }
  try {
    ReplaceLines(QueuePath(onlineDir), lines);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

bool IsQueueCurrentName(std::string_view name) {
  return TrimRight(name).empty() || IsUsableControllerName(name);
}

bool InQueueRanges(const QueueEntry& entry) {
  return entry.QueueStartFlag >= -1 && entry.QueueStartFlag <= 1 && entry.QueueCountdown >= 0 &&
         entry.QueuePredictFlag >= 0 && entry.QueuePredictFlag <= 1 && entry.QueuePeriod >= 1;
}

int FindQueueIndex(const OnlineQueue& queue, const std::string& active) {
  const std::string wanted = TrimRight(active);
  for (std::size_t k = 0; k < queue.Entries.size(); ++k) {
    if (TrimRight(queue.Entries[k].QueueName) == wanted) return static_cast<int>(k) + 1;
  }
  return -1;
}

int FindOnlineController(const std::filesystem::path& onlineDir,
                         const std::filesystem::path& offlineDir, ui::Dialogs& dialogs,
                         OnlineQueue& queue, const std::string& active,
                         bool onlineProgramRunning) {
  ReadOnlineQueue(onlineDir, offlineDir, dialogs, queue, onlineProgramRunning);
  return FindQueueIndex(queue, active);
}

std::string OnlineFolderInstanceTitle(const std::filesystem::path& onlineDir) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::weakly_canonical(onlineDir, error);
  return "TORVEON FOLDER " + (error ? std::filesystem::absolute(onlineDir) : full).string();
}

bool QueueFileNames(const std::filesystem::path& onlineDir, const std::string& name) {
  const auto path = fs::FindFile(onlineDir / OnlineQueueFile);
  const auto lines = path ? textio::ReadFileLines(*path) : std::nullopt;
  if (!lines) return false;
  const std::string wanted = TrimRight(name);
  // Line 1 is the header; every later line starts with a controller's name.
  for (std::size_t n = 1; n < lines->size(); ++n) {
    textio::ListReader items({(*lines)[n]});
    if (TrimRight(items.NextItem().value_or("")) == wanted) return true;
  }
  return false;
}

}  // namespace torve::common
