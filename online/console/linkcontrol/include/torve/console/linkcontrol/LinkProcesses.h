#pragma once
// The separate link program as the link switch and the watchdog see it: started from an argument
// list in its folder, and looked for among the running processes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/forms/Services.h"

namespace torve::console::linkcontrol {

struct RunningProcess {
  long pid = 0;
  // The program file the process runs; empty where the system does not show it.
  std::filesystem::path program;
};

class LinkProcesses {
 public:
  virtual ~LinkProcesses() = default;
  // Starts argv[0] with the arguments argv[1..] in `folder`, without waiting and never through a
  // shell; the process id, or nothing when the program could not be started.
  virtual std::optional<long> Start(const std::vector<std::string>& argv,
                                    const std::filesystem::path& folder,
                                    forms::WindowStyle style) = 0;
  // The processes running now.
  virtual std::vector<RunningProcess> List() = 0;
};

// The processes of this machine: sys::StartProgram and the listing of /proc. A desktop has no
// minimised start for a program without a window, so the style is not used.
class SystemLinkProcesses : public LinkProcesses {
 public:
  std::optional<long> Start(const std::vector<std::string>& argv,
                            const std::filesystem::path& folder, forms::WindowStyle style) override;
  std::vector<RunningProcess> List() override;
};

}  // namespace torve::console::linkcontrol
