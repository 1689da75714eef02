#include "torve/console/linkcontrol/LinkProcesses.h"

#include <system_error>

#include "torve/sys/Process.h"
#include "torve/sys/RunningPrograms.h"

namespace torve::console::linkcontrol {

std::optional<long> SystemLinkProcesses::Start(const std::vector<std::string>& argv,
                                               const std::filesystem::path& folder,
                                               forms::WindowStyle) {
  const auto started = sys::StartProgram({argv, folder});
  if (!started) return std::nullopt;
  return static_cast<long>(started.value());
}

std::vector<RunningProcess> SystemLinkProcesses::List() {
  std::vector<RunningProcess> processes;
  for (const sys::RunningProgram& running : sys::ListRunningPrograms()) {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(
        std::filesystem::path("/proc") / std::to_string(running.pid) / "exe", error);
    processes.push_back({static_cast<long>(running.pid), error ? std::filesystem::path() : exe});
  }
  return processes;
}

}  // namespace torve::console::linkcontrol
