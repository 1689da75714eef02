// The processes of this machine as the link control sees them.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "torve/console/linkcontrol/LinkProcesses.h"

namespace torve::console::linkcontrol {
namespace {

TEST(SystemLinkProcessesTest, AStartedProgramIsListedWithItsOwnFile) {
  SystemLinkProcesses processes;
  const std::filesystem::path sleeper = "/bin/sleep";
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // Thirty seconds is ample for the listing, and the program ends by itself should the test stop
  // before the signal is sent.
  const std::optional<long> pid =
      processes.Start({sleeper.string(), "30"}, folder, forms::WindowStyle::Minimized, "");
  ASSERT_TRUE(pid.has_value());
  // The listing is taken while the program runs. The signal goes out before the assertion on the
  // search, because a failed ASSERT returns at once and would leave the program running.
  const auto list = processes.List().processes;
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&](const sys::ProcessEntry& p) { return p.pid == *pid; });
  ::kill(static_cast<pid_t>(*pid), SIGTERM);
  ASSERT_NE(found, list.end());
  // Compares the files and not the path texts, as /bin may be a link to another folder.
  EXPECT_TRUE(std::filesystem::equivalent(found->program, sleeper));
}

// Start reports a program file that does not exist through its empty result, with no process id.
TEST(SystemLinkProcessesTest, AMissingProgramIsNotStarted) {
  SystemLinkProcesses processes;
  const auto folder = std::filesystem::temp_directory_path();
  EXPECT_FALSE(processes.Start({(folder / "no-such-link-program").string(), "PU01"}, folder,
                               forms::WindowStyle::Minimized, ""));
}

}  // namespace
}  // namespace torve::console::linkcontrol
