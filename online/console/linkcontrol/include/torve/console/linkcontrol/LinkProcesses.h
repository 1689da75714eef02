#pragma once
// The separate link program as the link switch and the watchdog see it: started from an argument
// list in its folder, and looked for among the running processes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/forms/Services.h"
#include "torve/sys/RunningPrograms.h"

namespace torve::console::linkcontrol {

class LinkProcesses {
 public:
  virtual ~LinkProcesses() = default;
  // Starts argv[0] with the arguments argv[1..] in `folder`, without waiting and never through a
  // shell, its environment carrying `mark` (sys::ProgramStart::mark); the process id, or nothing
  // when the program could not be started.
  virtual std::optional<long> Start(const std::vector<std::string>& argv,
                                    const std::filesystem::path& folder, forms::WindowStyle style,
                                    const std::string& mark) = 0;
  // Every process id now, with the program file, the arguments and the folder of each where they
  // can be read.
  virtual sys::ProcessListing List() = 0;
  // Asks `process` to end (with `force`, ends it) when it still runs the program listed with the
  // same arguments in the same folder; true when it was asked.
  virtual bool End(const sys::ProcessEntry& process, bool force) = 0;
  // Asks every process of the group `leader.group` to end (with `force`, ends them) while
  // `leader` still runs in it as listed (the same id and start time); true when they were asked.
  virtual bool EndGroup(const sys::ProcessEntry& leader, bool force) = 0;
};

// The processes of this machine: sys::StartProgram, which starts each program in a session and
// group of its own, and the listing of the /proc tree at `procRoot`. A desktop has no minimised
// start for a program without a window, so the style is not used.
class SystemLinkProcesses : public LinkProcesses {
 public:
  explicit SystemLinkProcesses(std::filesystem::path procRoot = "/proc")
      : procRoot_(std::move(procRoot)) {}
  std::optional<long> Start(const std::vector<std::string>& argv,
                            const std::filesystem::path& folder, forms::WindowStyle style,
                            const std::string& mark) override;
  sys::ProcessListing List() override;
  // SIGTERM, with `force` SIGKILL, through sys::SignalProcess and sys::SignalGroup.
  bool End(const sys::ProcessEntry& process, bool force) override;
  bool EndGroup(const sys::ProcessEntry& leader, bool force) override;

 private:
  std::filesystem::path procRoot_;
};

}  // namespace torve::console::linkcontrol
