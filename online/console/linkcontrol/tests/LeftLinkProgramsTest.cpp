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
