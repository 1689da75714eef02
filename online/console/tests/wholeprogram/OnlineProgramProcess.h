#pragma once
// The online program torve1 started as a process, as the workbench starts it: in a scratch online
// folder holding the template controller SHELL, queued and asking for a start, with the warm boot
// chosen, so that SHELL's link starts at once. The program is a child of the test, on the display
// the test has (the headless one unless the test runs on a display of its own).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "TestFiles.h"

namespace torve::console::testing {

// SHELL's run period in the queue, seconds.
inline constexpr int QueuedShellRunPeriod = 60;

// What torve1's exit path may take once the work under way has ended: its own waits (a quarter
// and a fifth of a second), the queue's rewrite and the program's end, with room for a loaded
// machine.
inline constexpr std::chrono::seconds ExitPathAllowance{5};

// The scratch folders of one run: the online folder with SHELL and the queue, the workbench's
// folder, and a folder of instance locks of its own (so that a torve1 of another test or of the
// user does not keep this one from starting).
struct OnlineFolders {
  OnlineFolders();
  // SHELL's queue entry as the exit leaves it: start flag and countdown 0, predict flag 1.
  bool QueueStopped() const;
  // The queue file's text, for failure messages.
  std::string Queue() const;

  fs::testing::TempFolder temp;
  const std::filesystem::path online = temp / "online";
  const std::filesystem::path offline = temp / "offline";
  const std::filesystem::path locks = temp / "locks";
};

class OnlineProgramProcess {
 public:
  // Starts torve1 in `folders.online`; check Started() afterwards.
  explicit OnlineProgramProcess(const OnlineFolders& folders);
  // Ends the program at once when it still runs.
  ~OnlineProgramProcess();
  OnlineProgramProcess(const OnlineProgramProcess&) = delete;
  OnlineProgramProcess& operator=(const OnlineProgramProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running();
  bool Signal(int signal) const;
  // Waits until the program has ended, at most `limit`: the time it took, or nothing.
  std::optional<std::chrono::steady_clock::duration> AwaitEnd(
      std::chrono::steady_clock::duration limit);
  // The exit code of an ended program; -1 when a signal ended it.
  int ExitCode() const { return exitCode_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
};

}  // namespace torve::console::testing
