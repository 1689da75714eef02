// A link program left running by an online program that was killed: the next start of the link
// ends it before it starts its own, and ends no other program, nor a copy serving another
// controller or folder.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "IdleCopy.h"
#include "LinkControlFixture.h"
#include "LinkProgramRecord.h"
#include "TestFiles.h"
#include "torve/sys/Process.h"
#include "torve/sys/RunningPrograms.h"

namespace torve::console::linkcontrol::testing {
namespace {

using sys::testing::IdleCopy;

class LeftLinkProgramsTest : public LinkControlFixture {
 protected:
  void SetUp() override {
    StartWith("LINKPRG");
    {
      auto values = S().StartUp();
      values.WarmBootFlag = 1;
      S().TakeStartUp(values);
    }
  }
  // The programs the starts launched are not children of the test: they are ended here.
  void TearDown() override {
    for (const int pid : launched) {
      if (pid > 0) ::kill(pid, SIGKILL);
    }
  }
  void Start(ProcessLinkControl& control) {
    control.StartLink();
    launched.push_back(S().LinkControl.ProcessId());
  }
  std::filesystem::path Elsewhere() const {
    return program.state.StartUp().OnlineDir / "elsewhere";
  }

  // Whether process `pid` runs (an ended one not yet collected has no arguments).
  static bool Runs(pid_t pid) {
    for (const sys::ProcessEntry& p : sys::ListProcesses().processes) {
      if (p.pid == pid) return !p.arguments.empty();
    }
    return false;
  }
  // Whether `runs` still holds after up to 10 s of real time. A start waits for the programs it
  // ends on the tests' virtual clock, which moves on at once: a program sent its signal may still
  // be on its way out on a busy machine.
  static bool StillRuns(const std::function<bool()>& runs) {
    for (int look = 0; look < 1000; ++look) {
      if (!runs()) return false;
      ::usleep(10000);
    }
    return true;
  }
  static bool StillRuns(pid_t pid) {
    return StillRuns([pid] { return Runs(pid); });
  }
  static bool StillRuns(IdleCopy& copy) {
    return StillRuns([&copy] { return copy.Running(); });
  }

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

  const int started = S().LinkControl.ProcessId();
  ASSERT_GT(started, 0);
  EXPECT_NE(started, left.pid());
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
  EXPECT_FALSE(StillRuns(left));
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
  S().LinkControl.TurnOff(1);
  Start(starting);
  EXPECT_NE(S().LinkControl.ProcessId(), started);
  EXPECT_FALSE(StillRuns(started));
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

  EXPECT_FALSE(StillRuns(left));
  EXPECT_TRUE(otherController.Running());
  EXPECT_TRUE(otherFolder.Running());
  // The one started runs in turn as the script through its shell, and the next start ends it.
  const int started = S().LinkControl.ProcessId();
  ASSERT_GT(started, 0);
  ASSERT_TRUE(Runs(started));
  S().LinkControl.TurnOff(1);
  Start(starting);
  EXPECT_FALSE(StillRuns(started));
  EXPECT_TRUE(Runs(S().LinkControl.ProcessId()));
  EXPECT_TRUE(otherController.Running());
}

// A link program the online program started, left running when that program was killed: a
// wrapper that starts its work as a child instead of giving its place to it, run through its
// interpreter or through a wrapper of the interpreter on the PATH (as version managers install
// them), or whose file was since replaced by a program of another kind. The next start ends it
// with its child; a link program of another controller, and a copy run by hand in another folder,
// go on.
struct LeftWrapperCase {
  const char* label;
  const char* interpreter;  // the first line of the link program
  bool shim;                // "tvsh" on the PATH runs /bin/sh
  bool replaced = false;    // the file replaced by a compiled program before the next start
};

class LeftWrapperTest : public LeftLinkProgramsTest,
                        public ::testing::WithParamInterface<LeftWrapperCase> {
 protected:
  void SetUp() override {
    LeftLinkProgramsTest::SetUp();
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    if (GetParam().shim) {
      const std::filesystem::path shims = program.state.StartUp().OnlineDir / "shims";
      std::filesystem::create_directories(shims);
      PutExecutable(shims / "tvsh", "#!/bin/sh\nexec /bin/sh \"$@\"\n");
      ::setenv("PATH", (shims.string() + ":" + savedPath_).c_str(), 1);
    }
  }
  void TearDown() override {
    // What the test started runs in groups of its own: each is ended whole.
    const sys::ProcessListing listing = sys::ListProcesses();
    for (const sys::ProcessEntry& process : listing.processes) {
      for (const int pid : launched) {
        if (process.pid == pid && process.group > 1 && process.group != ::getpgrp()) {
          ::kill(-process.group, SIGKILL);
        }
      }
    }
    for (const pid_t stray : strays) ::kill(stray, SIGKILL);
    ::setenv("PATH", savedPath_.c_str(), 1);
  }
  void PutExecutable(const std::filesystem::path& file, const std::string& text) {
    PutFile(file, text);
    std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  // The link program: starts its work as a child, notes the child's id, and waits for it.
  void PutLinkProgram(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    PutExecutable(folder / "LINKPRG", std::string(GetParam().interpreter) +
                                          "\nsleep 300 &\necho $! > \"$1.child\"\nwait\n");
  }
  // The id of the child the link program of controller `name` in `folder` started, once it is
  // noted (real time: the program runs by itself).
  pid_t ChildOf(const std::filesystem::path& folder, const std::string& name) {
    for (int wait = 0; wait < 500; ++wait) {
      std::ifstream in(folder / (name + ".child"));
      pid_t child = 0;
      if (in >> child && child > 0) return child;
      ::usleep(10000);
    }
    return 0;
  }
  // Children of programs the test ran in its own group, ended at the end.
  std::vector<pid_t> strays;

 private:
  std::string savedPath_;
};

TEST_P(LeftWrapperTest, AKilledRunsLinkProgramIsEndedWithItsChildAndNoOther) {
  PutLinkProgram(Folder());
  // Controller PU02's link program, started and recorded in its own folder as a start does.
  const std::filesystem::path other = program.state.StartUp().OnlineDir / "PU02";
  PutLinkProgram(other);
  const fs::Result<pid_t> otherStarted =
      sys::StartProgram({{(other / "LINKPRG").string(), "PU02"}, other});
  ASSERT_TRUE(otherStarted.ok());
  launched.push_back(otherStarted.value());
  const pid_t otherChild = ChildOf(other, "PU02");
  for (const sys::ProcessEntry& p : sys::ListProcesses().processes) {
    if (p.pid != otherStarted.value()) continue;
    const std::optional<LinkProgramRecord> record = RecordOf(p);
    ASSERT_TRUE(record);
    ASSERT_TRUE(WriteLinkProgramRecord(LinkProgramRecordPath(other, "PU02"), {*record}).ok());
  }
  // PU01's link program run by hand in another folder.
  PutLinkProgram(Elsewhere());
  IdleCopy elsewhere(Elsewhere() / "LINKPRG", {"PU01"}, Elsewhere());
  const pid_t elsewhereChild = ChildOf(Elsewhere(), "PU01");
  strays.push_back(elsewhereChild);

  SystemLinkProcesses machine;
  {
    // The run that was killed: it started the link program and never stopped it.
    ProcessLinkControl killed(S(), plant, machine, [this] { return window.get(); });
    Start(killed);
  }
  const int left = S().LinkControl.ProcessId();
  ASSERT_GT(left, 0);
  const pid_t leftChild = ChildOf(Folder(), "PU01");
  ASSERT_GT(leftChild, 0);
  ASSERT_TRUE(Runs(left));
  std::filesystem::remove(Folder() / "PU01.child");
  if (GetParam().replaced) {
    std::filesystem::remove(Folder() / "LINKPRG");
    std::filesystem::copy_file(TORVE_IDLE_PROGRAM, Folder() / "LINKPRG");
  }

  S().LinkControl.TurnOff(1);
  ProcessLinkControl starting(S(), plant, machine, [this] { return window.get(); });
  Start(starting);

  EXPECT_FALSE(StillRuns(left));
  EXPECT_FALSE(StillRuns(leftChild));
  const int started = S().LinkControl.ProcessId();
  ASSERT_GT(started, 0);
  EXPECT_NE(started, left);
  EXPECT_TRUE(Runs(started));
  if (!GetParam().replaced) {
    EXPECT_GT(ChildOf(Folder(), "PU01"), 0);
  }
  EXPECT_TRUE(Runs(otherStarted.value()));
  EXPECT_TRUE(Runs(otherChild));
  EXPECT_TRUE(elsewhere.Running());
  EXPECT_TRUE(Runs(elsewhereChild));
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftWrapperTest,
                         ::testing::Values(LeftWrapperCase{"ShellWrapper", "#!/bin/sh", false},
                                           LeftWrapperCase{"InterpreterThroughAShimOnThePath",
                                                           "#!/usr/bin/env tvsh", true},
                                           LeftWrapperCase{"ReplacedByAProgramOfAnotherKind",
                                                           "#!/bin/sh", false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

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
  EXPECT_EQ(S().LinkControl.ProcessId(), 4001);
  EXPECT_EQ(processes.running.processes.size(), 1u);
}

}  // namespace
}  // namespace torve::console::linkcontrol::testing
