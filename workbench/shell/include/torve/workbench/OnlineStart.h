#pragma once
// The pieces of starting the online program for a controller that need no window: its place in
// the online queue and its command line.

#include <filesystem>
#include <string>

#include "torve/common/OnlineQueue.h"

namespace torve::workbench {

// The ten fields of the online program's command line joined by "!", as one argument: field 3
// the version text, field 5 the workbench's folder, field 10 the warm-boot flag "1" or "0"; the
// other fields are empty.
std::string OnlineCommandFields(const std::filesystem::path& workbenchFolder, int warmBootFlag);

enum class QueueUpdate {
  Queued,  // the controller's entry asks for a start in PREDICT; it is the current controller
  Full,    // the controller is not queued and the queue holds `maxEntries`: nothing changed
};

// Puts the controller `name` (8 characters) into `queue` for a start: its entry, or a new one at
// the end, gets the start flag -1, countdown 0 and predict flag 1 (a new entry period 0, which the
// writer stores as 60); the current controller becomes `name`. A new entry is refused when the
// queue already holds `maxEntries`.
QueueUpdate QueueForStart(common::OnlineQueue& queue, const std::string& name, int maxEntries);

}  // namespace torve::workbench
