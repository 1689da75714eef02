#pragma once
// The online queue as the programs with windows read it while an online program may be running on
// the online folder: that program holds the folder's instance title (OnlineFolderInstanceTitle).

#include <filesystem>

#include "torve/common/OnlineQueue.h"
#include "torve/ui/Dialogs.h"

namespace torve::screens {

// True when an online program runs on `onlineDir`.
bool OnlineProgramRunsOn(const std::filesystem::path& onlineDir);

// common::ReadOnlineQueue, told whether an online program runs on `onlineDir`: a damaged queue is
// then left as it is for that program, which keeps its entries, and CorruptKept is returned.
common::QueueReadResult ReadQueueBesideOnlineProgram(const std::filesystem::path& onlineDir,
                                                     const std::filesystem::path& offlineDir,
                                                     ::torve::ui::Dialogs& dialogs,
                                                     common::OnlineQueue& queue);

}  // namespace torve::screens
