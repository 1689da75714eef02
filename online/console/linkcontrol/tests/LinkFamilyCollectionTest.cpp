// The watchdog collects what of the link program has ended, and nothing else: a child of the
// online program that is not the link program's, even in a process group of its own, is left to
// the code that waits for it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <tuple>

#include "LinkControlFixture.h"
#include "torve/processlink/InterfaceFile.h"

namespace torve::console::linkcontrol::testing {
namespace {

// Whether process `pid` has ended and waits to be collected.
bool Ended(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// How a child of this program's own leaves its parent's ways: a group of its own, as a job started
// by a shell is, or a session of its own, as a daemon makes.
enum class ChildShape { OwnGroup, OwnSession };

class LinkFamilyCollectionTest
    : public LinkControlFixture,
      public ::testing::WithParamInterface<std::tuple<bool, ChildShape>> {
 protected:
  void SetUp() override {
    StartWith("LINKPRG");
    {
      auto values = S().StartUp();
      values.WarmBootFlag = 1;
      S().TakeStartUp(values);
    }
    plant.Config.LinkAutoRestart = std::get<0>(GetParam());
    ASSERT_TRUE(processlink::WriteInterfaceFile(S(), plant));
    PutFile(Folder() / "LINKPRG", "#!/bin/sh\nexec sleep 60\n");
    std::filesystem::permissions(Folder() / "LINKPRG", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  void TearDown() override {
    if (S().LinkControl.ProcessId() > 1) {
      const pid_t group = ::getpgid(static_cast<pid_t>(S().LinkControl.ProcessId()));
      if (group > 1 && group != ::getpgrp()) ::kill(-group, SIGKILL);
    }
  }
};

TEST_P(LinkFamilyCollectionTest, AChildOutsideTheLinkProgramIsLeftToItsWaiter) {
  SystemLinkProcesses machine;
  ProcessLinkControl online(S(), plant, machine, [this] { return window.get(); });
  S().LinkControl.TurnOff(1);
  online.StartLink();
  ASSERT_GT(S().LinkControl.ProcessId(), 1);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (std::get<1>(GetParam()) == ChildShape::OwnGroup) {
      ::setpgid(0, 0);
    } else {
      ::setsid();
    }
    ::_exit(7);
  }
  for (int wait = 0; wait < 500 && !Ended(child); ++wait) ::usleep(10000);
  ASSERT_TRUE(Ended(child));

  for (int pass = 0; pass < 3; ++pass) online.Check_Link(W());

  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

INSTANTIATE_TEST_SUITE_P(
    Children, LinkFamilyCollectionTest,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(ChildShape::OwnGroup, ChildShape::OwnSession)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) ? "RestartOn" : "RestartOff") +
             (std::get<1>(info.param) == ChildShape::OwnGroup ? "OwnGroup" : "OwnSession");
    });

}  // namespace
}  // namespace torve::console::linkcontrol::testing
