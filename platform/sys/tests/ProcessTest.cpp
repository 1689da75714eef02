#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "TestFiles.h"
#include "torve/sys/Process.h"
#include "torve/sys/RunningPrograms.h"
#include "torve/sys/Subreaper.h"

namespace torve::sys {
namespace {

using fs::testing::TempFolder;
using std::filesystem::path;

// The test folder with links resolved, as the started programs see it.
path RealPath(const TempFolder& folder) {
  return std::filesystem::canonical(folder.path());
}

// A program that writes each of its arguments on a line of its own into "args" and the folder it
// runs in into "here", then ends with the code given by $CODE (0 if unset).
const std::string kEcho = "printf '%s\\n' \"$@\" > args; pwd -P > here; exit \"${CODE:-0}\"";

struct RunCase {
  const char* label;
  std::vector<std::string> arguments;
  bool inFolder;     // run in the test folder rather than the caller's
  std::string args;  // expected content of "args", when the program writes it
  ProgramEnd end;
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const RunCase& c) {
  return os << c.label;
}

class RunAndWait : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunAndWait, PassesArgumentsVerbatimAndReturnsTheEnd) {
  const RunCase& c = GetParam();
  TempFolder folder;
  const path before = std::filesystem::current_path();
  ProgramStart start{c.arguments, {}};
  if (c.inFolder) {
    start.currentFolder = RealPath(folder);
  } else {
    std::filesystem::current_path(RealPath(folder));
  }
  fs::Result<ProgramEnd> end = RunProgramAndWait(start);
  std::filesystem::current_path(before);

  ASSERT_TRUE(end.ok()) << end.error().Describe();
  EXPECT_EQ(end.value(), c.end);
  if (!c.args.empty()) {
    EXPECT_EQ(folder.Get("args"), c.args);
    EXPECT_EQ(folder.Get("here"), RealPath(folder).string() + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RunAndWait,
    ::testing::Values(
        RunCase{"exit_code", {"/bin/sh", "-c", "exit 3"}, false, "", {3, 0}},
        RunCase{"bare_name_from_path", {"sh", "-c", "exit 4"}, false, "", {4, 0}},
        RunCase{"ended_by_signal", {"/bin/sh", "-c", "kill -TERM $$"}, false, "", {0, SIGTERM}},
        RunCase{"blanks_and_quotes_verbatim",
                {"/bin/sh", "-c", kEcho, "sh", "a b", "\"quoted\"", "'single'", "", "$HOME;rm x",
                 "back\\slash", "*"},
                true,
                "a b\n\"quoted\"\n'single'\n\n$HOME;rm x\nback\\slash\n*\n",
                {0, 0}},
        RunCase{"windows_style_line",
                {"/bin/sh", "-c", kEcho, "sh", "PU01!x!Version 6.1.1!x!/home/op/torve! -1"},
                true,
                "PU01!x!Version 6.1.1!x!/home/op/torve! -1\n",
                {0, 0}},
        RunCase{"caller_folder_kept", {"/bin/sh", "-c", kEcho, "sh", "x"}, false, "x\n", {0, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

struct StartFailureCase {
  const char* label;
  std::vector<std::string> arguments;
  std::string folder;  // relative to the test folder; empty: the caller's
  fs::ErrorKind kind;
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const StartFailureCase& c) {
  return os << c.label;
}

class StartFailure : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailure, IsReportedByBothWaysOfStarting) {
  const StartFailureCase& c = GetParam();
  TempFolder folder;
  std::ofstream(RealPath(folder) / "data.txt") << "not a program\n";
  std::vector<std::string> arguments = c.arguments;
  if (!arguments.empty() && arguments[0].starts_with("./")) {
    arguments[0] = (RealPath(folder) / arguments[0].substr(2)).string();
  }
  const ProgramStart start{arguments, c.folder.empty() ? path() : RealPath(folder) / c.folder};

  fs::Result<ProgramEnd> waited = RunProgramAndWait(start);
  ASSERT_FALSE(waited.ok());
  EXPECT_EQ(waited.error().kind, c.kind) << waited.error().Describe();
  fs::Result<pid_t> started = StartProgram(start);
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error().kind, c.kind) << started.error().Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartFailure,
    ::testing::Values(
        StartFailureCase{
            "missing_program", {"./torve-no-such-program", "x"}, "", fs::ErrorKind::NotFound},
        StartFailureCase{
            "missing_program_in_path", {"torve-no-such-program"}, "", fs::ErrorKind::NotFound},
        StartFailureCase{
            "missing_folder", {"/bin/sh", "-c", "exit 0"}, "nosuch", fs::ErrorKind::NotFound},
        StartFailureCase{
            "folder_is_a_file", {"/bin/sh", "-c", "exit 0"}, "data.txt", fs::ErrorKind::BadName},
        StartFailureCase{"not_executable", {"./data.txt"}, "", fs::ErrorKind::PermissionDenied},
        StartFailureCase{"no_arguments", {}, "", fs::ErrorKind::BadName},
        StartFailureCase{
            "argument_with_nul", {"/bin/sh", std::string("-c\0x", 4)}, "", fs::ErrorKind::BadName}),
    [](const auto& info) { return std::string(info.param.label); });

bool IsListed(pid_t pid) {
  for (const RunningProgram& program : ListRunningPrograms()) {
    if (program.pid == pid) return true;
  }
  return false;
}

// Polls for up to five seconds.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

TEST(StartProgram, ReturnsAtOnceAndLeavesNoZombie) {
  TempFolder folder;
  // The program waits (five seconds at most) for a file the test writes, so it surely runs when
  // StartProgram returns.
  fs::Result<pid_t> started = StartProgram(
      {{"/bin/sh", "-c",
        "for i in $(seq 500); do [ -e go ] && break; sleep 0.01; done; echo done > flag"},
       RealPath(folder)});
  ASSERT_TRUE(started.ok()) << started.error().Describe();
  const pid_t pid = started.value();
  EXPECT_TRUE(IsListed(pid));
  EXPECT_FALSE(std::filesystem::exists(RealPath(folder) / "flag"));
  // Not the caller's child: nothing to wait for.
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  std::ofstream(RealPath(folder) / "go") << "";
  EXPECT_TRUE(Eventually(
      [&] { return std::filesystem::exists(folder / "flag") && folder.Get("flag") == "done\n"; }));
  EXPECT_TRUE(Eventually([&] { return !IsListed(pid); }));
}

// A start's mark is in the environment of the program and of what it starts in turn, and in no
// other program's; the program is known as one this program started, its child is not.
TEST(StartProgram, TheMarkReachesWhatTheProgramStartsAndNothingElse) {
  TempFolder folder;
  fs::Result<pid_t> marked =
      StartProgram({{"/bin/sh", "-c", "sleep 30 & wait"}, RealPath(folder), "PU01 of a test"});
  fs::Result<pid_t> plain = StartProgram({{"/bin/sh", "-c", "sleep 30"}, RealPath(folder)});
  ASSERT_TRUE(marked.ok() && plain.ok());
  const auto entry = [](const std::function<bool(const ProcessEntry&)>& which) {
    for (const ProcessEntry& process : ListProcesses().processes) {
      if (which(process)) return process;
    }
    return ProcessEntry{};
  };
  const auto childOf = [&](pid_t parent) {
    return entry([&](const ProcessEntry& p) { return p.parent == parent; });
  };
  EXPECT_TRUE(Eventually([&] { return childOf(marked.value()).pid != 0; }));
  const ProcessEntry program =
      entry([&](const ProcessEntry& p) { return p.pid == marked.value(); });
  const ProcessEntry child = childOf(marked.value());
  const ProcessEntry other = entry([&](const ProcessEntry& p) { return p.pid == plain.value(); });
  EXPECT_EQ(program.mark, "PU01 of a test");
  EXPECT_EQ(child.mark, "PU01 of a test");
  EXPECT_EQ(other.mark, "");
  EXPECT_TRUE(StartedHere(program.pid, program.startTime));
  EXPECT_FALSE(StartedHere(program.pid, program.startTime + 1));
  EXPECT_FALSE(StartedHere(child.pid, child.startTime));
  for (const ProcessEntry& started : {program, other}) {
    if (started.group > 1 && started.group != ::getpgrp()) ::kill(-started.group, SIGKILL);
  }
}

TEST(StartProgram, RefusesAMarkWithALineEnd) {
  const fs::Result<pid_t> started = StartProgram({{"/bin/true"}, {}, "two\nlines"});
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error().kind, fs::ErrorKind::BadName);
}

}  // namespace
}  // namespace torve::sys
