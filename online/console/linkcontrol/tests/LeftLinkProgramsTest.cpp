// A link program left running by an online program that was killed: the next start of the link
// ends it before it starts its own, and ends no other program, nor a copy serving another
// controller or folder.

#include <signal.h>

#include <memory>
#include <vector>

#include "IdleCopy.h"
#include "LinkControlFixture.h"
#include "TestFiles.h"

namespace torve::console::linkcontrol::testing {
namespace {

using sys::testing::IdleCopy;

class LeftLinkProgramsTest : public LinkControlFixture {
 protected:
  void SetUp() override {
    StartWith("LINKPRG");
    S().WarmBootFlag = 1;  // the start of a program asked for a warm boot: no question
  }
  // The programs the starts launched are not children of the test: they are ended here.
  void TearDown() override {
    for (const int pid : launched) {
      if (pid > 0) ::kill(pid, SIGKILL);
    }
  }
  void Start(ProcessLinkControl& control) {
    control.StartLink();
    launched.push_back(S().LinkProcessId);
  }
  std::filesystem::path Elsewhere() const { return program.state.OnlineDir / "elsewhere"; }

  std::vector<int> launched;
};

TEST_F(LeftLinkProgramsTest, AStartEndsTheProgramAKilledRunLeftAndNoOther) {
  std::filesystem::create_directories(Elsewhere());
  IdleCopy left(Folder() / "LINKPRG", {"PU01"}, Folder());
  // Not this controller's link program: another controller's, another folder's, one started in
  // another folder, another file of the same name.
  std::vector<std::unique_ptr<IdleCopy>> others;
  others.push_back(
      std::make_unique<IdleCopy>(Folder() / "LINKPRG", std::vector<std::string>{"PU02"}, Folder()));
  others.push_back(std::make_unique<IdleCopy>(Elsewhere() / "LINKPRG",
                                              std::vector<std::string>{"PU01"}, Elsewhere()));
  others.push_back(std::make_unique<IdleCopy>(Folder() / "LINKPRG",
                                              std::vector<std::string>{"PU01"}, Elsewhere()));
  others.push_back(std::make_unique<IdleCopy>(Elsewhere() / "LINKPRG",
                                              std::vector<std::string>{"PU01"}, Folder()));
  others.push_back(std::make_unique<IdleCopy>(Folder() / "LINKPRG",
                                              std::vector<std::string>{"PU01", "more"}, Folder()));
  SystemLinkProcesses machine;
  ProcessLinkControl starting(S(), plant, machine, [this] { return window.get(); });

  Start(starting);

  const int started = S().LinkProcessId;
  ASSERT_GT(started, 0);
  EXPECT_NE(started, left.pid());
  EXPECT_EQ(S().LinkSwitch[1], "ON");
  EXPECT_FALSE(left.Running());
  EXPECT_TRUE(left.EndSignal() == SIGTERM || left.EndSignal() == SIGKILL) << left.EndSignal();
  for (std::size_t k = 0; k < others.size(); ++k) EXPECT_TRUE(others[k]->Running()) << k;
  // The new program serves the controller, and the next start ends it in turn.
  const auto argumentsOf = [&](int pid) {
    for (const sys::ProcessEntry& p : machine.List().processes) {
      if (p.pid == pid) return p.arguments;
    }
    return std::vector<std::string>{};
  };
  EXPECT_EQ(argumentsOf(started),
            (std::vector<std::string>{(Folder() / "LINKPRG").string(), "PU01"}));
  S().LinkSwitch[1] = "OFF";
  Start(starting);
  EXPECT_NE(S().LinkProcessId, started);
  EXPECT_TRUE(argumentsOf(started).empty());  // ended (an ended process not yet collected has none)
}

// The link program is a shell script: its process runs the shell with the script and the
// controller's name. A script left by a killed run is ended before the start; the same script
// serving another controller, or run from another folder, is not.
TEST_F(LeftLinkProgramsTest, AScriptLeftByAKilledRunIsEndedAndNoOther) {
  std::filesystem::create_directories(Elsewhere());
  const std::string script = "#!/bin/sh\nwhile :; do sleep 1; done\n";
  for (const std::filesystem::path& file : {Folder() / "LINKPRG", Elsewhere() / "LINKPRG"}) {
    PutFile(file, script);
    std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  IdleCopy left(Folder() / "LINKPRG", {"PU01"}, Folder());
  IdleCopy otherController(Folder() / "LINKPRG", {"PU02"}, Folder());
  IdleCopy otherFolder(Elsewhere() / "LINKPRG", {"PU01"}, Elsewhere());
  SystemLinkProcesses machine;
  ProcessLinkControl starting(S(), plant, machine, [this] { return window.get(); });

  Start(starting);

  EXPECT_FALSE(left.Running());
  EXPECT_TRUE(otherController.Running());
  EXPECT_TRUE(otherFolder.Running());
  // The one started runs in turn as the script through its shell, and the next start ends it.
  const int started = S().LinkProcessId;
  ASSERT_GT(started, 0);
  const auto runs = [&](int pid) {
    for (const sys::ProcessEntry& p : machine.List().processes) {
      if (p.pid == pid) return !p.arguments.empty();
    }
    return false;
  };
  ASSERT_TRUE(runs(started));
  S().LinkSwitch[1] = "OFF";
  Start(starting);
  EXPECT_FALSE(runs(started));
  EXPECT_TRUE(runs(S().LinkProcessId));
  EXPECT_TRUE(otherController.Running());
}

// A program that does not end when asked is ended by force after 5 s; the start goes on.
TEST_F(LeftLinkProgramsTest, AProgramThatStaysWhenAskedIsEndedByForce) {
  const std::string file = (Folder() / "LINKPRG").string();
  processes.running.processes = {{77, file, {file, "PU01"}, Folder()},
                                 {78, file, {file, "PU02"}, Folder()},
                                 {79, file + " (deleted)", {file, "PU01"}, Folder()}};
  processes.ignoresEnd = true;
  const double before = Elapsed();
  control.StartLink();
  EXPECT_EQ(processes.ends, (std::vector<std::string>{"77", "79", "77!", "79!"}));
  EXPECT_GE(Elapsed() - before, 5.0);
  ASSERT_EQ(processes.launches.size(), 1u);
  EXPECT_EQ(S().LinkProcessId, 4001);
  EXPECT_EQ(processes.running.processes.size(), 1u);
}

}  // namespace
}  // namespace torve::console::linkcontrol::testing
