#include "torve/console/linkcontrol/LinkProcesses.h"

#include <signal.h>

#include "torve/sys/Process.h"
#include "torve/sys/Subreaper.h"

namespace torve::console::linkcontrol {

std::optional<long> SystemLinkProcesses::Start(const std::vector<std::string>& argv,
                                               const std::filesystem::path& folder,
                                               forms::WindowStyle, const std::string& mark) {
  const auto started = sys::StartProgram({argv, folder, mark});
  if (!started) return std::nullopt;
  return static_cast<long>(started.value());
}

sys::ProcessListing SystemLinkProcesses::List() {
  sys::ProcessListing listing = sys::ListProcesses(procRoot_);
  // Every look remembers what the programs started here started in turn, so that a process later
  // taken in is known as one, and no child of this program's own is.
  sys::NoteDescendants(listing);
  return listing;
}

bool SystemLinkProcesses::End(const sys::ProcessEntry& process, bool force) {
  return sys::SignalProcess(process, force ? SIGKILL : SIGTERM).ok();
}

bool SystemLinkProcesses::EndGroup(const sys::ProcessEntry& leader, bool force) {
  return sys::SignalGroup(leader, force ? SIGKILL : SIGTERM).ok();
}

}  // namespace torve::console::linkcontrol
