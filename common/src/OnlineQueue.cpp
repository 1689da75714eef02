#include "torve/common/OnlineQueue.h"

#include "ItemReading.h"
#include "torve/common/ControllerFiles.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/FsErrors.h"
#include "torve/common/LeadingNumber.h"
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

// Character 12 of an entry line, where its first integer begins.
constexpr std::size_t FirstIntegerOffset = 11;

std::filesystem::path QueuePath(const std::filesystem::path& onlineDir) {
  return fs::NameForWriting(onlineDir / OnlineQueueFile);
}

FileError Corrupt(const std::string& why) {
  return FileError(ErrTypeMismatch, why);
}

// A queue found damaged: the 1-based number of the line at fault, 0 when the file could not be
// read at all.
struct DamagedQueue {
  std::size_t line = 0;
};

// The period of a three-integer entry: the data interval of that controller's model file, read
// without touching the active controller's tables or creating any file.
int PeriodFromModelFile(const std::filesystem::path& offlineDir, const std::string& name) {
  const std::string trimmed = TrimRight(name);
  const auto path = offlineDir / trimmed / ControllerFileName(trimmed, ".tv2");
  return ReadModelDataInterval(path, name).value_or(DefaultDataInterval);
}

QueueEntry ParseEntry(const std::string& line, const std::filesystem::path& offlineDir) {
  QueueEntry entry;
  entry.QueueName = FixedWidth(TrimRight(Columns(line, 2, 9)), ControllerNameWidth);
  if (!IsUsableControllerName(entry.QueueName))
    throw Corrupt("unusable controller name in queue entry");
  const auto first =
      line.size() > FirstIntegerOffset ? line.find(',', FirstIntegerOffset + 1) : std::string::npos;
  if (first == std::string::npos) throw Corrupt("queue entry with fewer than three integers");
  entry.QueueStartFlag =
      LeadingInt16(std::string_view(line).substr(FirstIntegerOffset, first - FirstIntegerOffset));
  const auto second = line.find(',', first + 1);
  if (second == std::string::npos) throw Corrupt("queue entry with fewer than three integers");
  entry.QueueCountdown = LeadingInt16(std::string_view(line).substr(first + 1, second - first - 1));
  const auto third = line.find(',', second + 1);
  if (third != std::string::npos) {
    entry.QueuePredictFlag =
        LeadingInt16(std::string_view(line).substr(second + 1, third - second - 1));
    entry.QueuePeriod = LeadingInt16(std::string_view(line).substr(third + 1));
  } else {
    entry.QueuePredictFlag = LeadingInt16(std::string_view(line).substr(second + 1));
    entry.QueuePeriod = PeriodFromModelFile(offlineDir, entry.QueueName);
  }
  if (!InQueueRanges(entry)) throw Corrupt("queue entry value out of its range");
  return entry;
}

// Reads the queue into `queue`; throws DamagedQueue at the first fault. The current controller
// must end its line, so that the entries begin on a line of their own.
void ReadQueueLines(const std::filesystem::path& path, const std::filesystem::path& offlineDir,
                    OnlineQueue& queue, int maxEntries) {
  std::size_t line = 0;
  try {
    ItemReader reader(ReadOrCreateLines(path));
    line = 1;
    if (!reader.AtEnd()) queue.QueueHeader = reader.Int16();
    line = reader.LineIndex() + 1;
    if (!reader.AtEnd()) {
      const std::string current = FixedWidth(reader.Text(), ControllerNameWidth);
      if (reader.LineIndex() < line || !IsQueueCurrentName(current)) {
        throw Corrupt("unusable current controller");
      }
      queue.CurrentController = current;
    }
    while (!reader.AtEnd()) {
      line = reader.LineIndex() + 1;
      const std::string text = reader.Line();
      if (TrimRight(text).empty()) break;
      if (static_cast<int>(queue.Entries.size()) >= maxEntries) throw Corrupt("too many entries");
      queue.Entries.push_back(ParseEntry(text, offlineDir));
    }
  } catch (const FileError&) {
    throw DamagedQueue{line};
  }
}

void ShowQueueMessage(ui::Dialogs& dialogs, const std::string& text) {
  ui::MsgBox(dialogs, text, ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
}

}  // namespace

QueueReadResult ReadOnlineQueue(const std::filesystem::path& onlineDir,
                                const std::filesystem::path& offlineDir, ui::Dialogs& dialogs,
                                OnlineQueue& queue, int maxEntries) {
  const auto path = QueuePath(onlineDir);
  QueueReadResult result = QueueReadResult::Read;
  if (!fs::FileExists(path)) {
    ShowQueueMessage(dialogs, QueueMissingText);
    result = QueueReadResult::Created;
  }
  queue.Entries.clear();
  std::string message = QueueCorruptText;
  try {
    ReadQueueLines(path, offlineDir, queue, maxEntries);
    return result;
  } catch (const DamagedQueue& damaged) {
    queue.Entries.clear();
    if (damaged.line > 0) {
      message += CrLf + (QueueDamagedLineText + std::to_string(damaged.line));
    }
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

bool WriteOnlineQueue(const std::filesystem::path& onlineDir, OnlineQueue& queue, int maxEntries) {
  std::vector<std::string> lines{std::to_string(queue.QueueHeader),
                                 textio::QuotedText(queue.CurrentController, ControllerNameWidth)};
  const auto count = std::min<std::size_t>(queue.Entries.size(), std::max(maxEntries, 0));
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
                         OnlineQueue& queue, const std::string& active) {
  ReadOnlineQueue(onlineDir, offlineDir, dialogs, queue, WorkbenchMaxQueueEntries);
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
