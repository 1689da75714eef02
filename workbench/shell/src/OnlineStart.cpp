/*
 * Prepares what OnlineMenu needs to start the online program: its argument string and its queue
 * entry. Neither function touches files or shows messages, so the caller saves the queue and
 * reports a full one.
 */
#include "torve/workbench/OnlineStart.h"

#include "torve/workbench/ShellState.h"

namespace torve::workbench {

std::string OnlineCommandFields(const std::filesystem::path& workbenchFolder, int warmBootFlag) {
  // Fields 1, 2, 4 and 6 to 9 are placeholders that keep the places of fields 3, 5 and 10.
  return "!!" + VersionText + "!!" + workbenchFolder.string() + "!!!!!" +
         (warmBootFlag == 1 ? "1" : "0");
}

QueueUpdate QueueForStart(common::OnlineQueue& queue, const std::string& name, int maxEntries) {
  const int index = common::FindQueueIndex(queue, name);
  if (index < 0) {
    if (static_cast<int>(queue.Entries.size()) >= maxEntries) return QueueUpdate::Full;
    queue.Entries.push_back(common::QueueEntry{name, 0, 0, 0, 0});
  }
  // Found indexes count from 1, so 3 means Entries[2]; a negative one means the entry just
  // appended.
  common::QueueEntry& entry = queue.Entries[index < 0 ? queue.Entries.size() - 1 : index - 1];
  entry.QueueStartFlag = -1;
  entry.QueueCountdown = 0;
  entry.QueuePredictFlag = 1;
  queue.CurrentController = name;
  return QueueUpdate::Queued;
}

}  // namespace torve::workbench
