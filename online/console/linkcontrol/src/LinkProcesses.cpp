#include "torve/console/linkcontrol/LinkProcesses.h"

#include <signal.h>

#include "torve/sys/Process.h"

namespace torve::console::linkcontrol {

std::optional<long> SystemLinkProcesses::Start(const std::vector<std::string>& argv,
                                               const std::filesystem::path& folder,
                                               forms::WindowStyle, const std::string& mark) {
  const auto started = sys::StartProgram({argv, folder, mark});
  if (!started) return std::nullopt;
  return static_cast<long>(started.value());
}

sys::ProcessListing SystemLinkProcesses::List() {
  return sys::ListProcesses(procRoot_);
}

bool SystemLinkProcesses::End(const sys::ProcessEntry& process, bool force) {
  return sys::SignalProcess(process, force ? SIGKILL : SIGTERM).ok();
}

bool SystemLinkProcesses::EndGroup(const sys::ProcessEntry& leader, bool force) {
  return sys::SignalGroup(leader, force ? SIGKILL : SIGTERM).ok();
}

}  // namespace torve::console::linkcontrol
