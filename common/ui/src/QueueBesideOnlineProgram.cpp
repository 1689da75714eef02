#include "torve/common/ui/QueueBesideOnlineProgram.h"

#include "torve/forms/Services.h"

namespace torve::screens {

bool OnlineProgramRunsOn(const std::filesystem::path& onlineDir) {
  return forms::Env().Instances().IsRunning(common::OnlineFolderInstanceTitle(onlineDir));
}

common::QueueReadResult ReadQueueBesideOnlineProgram(const std::filesystem::path& onlineDir,
                                                     const std::filesystem::path& offlineDir,
                                                     ui::Dialogs& dialogs,
                                                     common::OnlineQueue& queue) {
  return common::ReadOnlineQueue(onlineDir, offlineDir, dialogs, queue,
                                 OnlineProgramRunsOn(onlineDir));
}

}  // namespace torve::screens
