#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>

#include "TestFiles.h"
#include "torve/sys/RunningPrograms.h"

namespace torve::sys {
namespace {

using fs::testing::RunningSleeper;
using fs::testing::TempFolder;

std::optional<std::string> NameOf(pid_t pid) {
  for (const RunningProgram& program : ListRunningPrograms()) {
    if (program.pid == pid) return program.name;
  }
  return std::nullopt;
}

TEST(RunningPrograms, ListThisProgramInOrderOfProcessId) {
  const std::vector<RunningProgram> programs = ListRunningPrograms();
  for (std::size_t i = 1; i < programs.size(); ++i) EXPECT_LT(programs[i - 1].pid, programs[i].pid);
  EXPECT_EQ(NameOf(::getpid()), std::optional<std::string>("torve_sys_tests"));
}

struct NameCase {
  const char* label;
  std::string file;
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const NameCase& c) {
  return os << c.label;
}

class ProgramNamesListed : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProgramNamesListed, AreWholeFileNames) {
  TempFolder folder;
  RunningSleeper sleeper(folder / GetParam().file);
  EXPECT_EQ(NameOf(sleeper.pid()), std::optional<std::string>(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ProgramNamesListed,
    ::testing::Values(NameCase{"short", "torvedde"}, NameCase{"fifteen", "abcdefghijklmno"},
                      NameCase{"longer_than_the_kernel_keeps", "a-link-program-with-a-long-name"},
                      NameCase{"with_blanks_and_parentheses", "link (copy) 2"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RunningPrograms, LeaveOutEndedProcesses) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Wait until the child has ended but leave it uncollected.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  const std::optional<std::string> listed = NameOf(child);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(listed.has_value()) << *listed;
}

}  // namespace
}  // namespace torve::sys
