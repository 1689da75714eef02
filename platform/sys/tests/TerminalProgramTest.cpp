// Programs on a pseudo-terminal: what they write is read back, typed lines reach them, and they end
// by themselves, on a signal, or when ended.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "torve/sys/TerminalProgram.h"

namespace torve::sys {
namespace {

using fs::testing::TempFolder;
using std::chrono::milliseconds;

// A gtest ASSERT cannot stand in a function that returns a value, so a failed start is thrown and
// gtest reports the exception as a failure of the calling test.
TerminalProgram StartShell(const std::string& script, const std::filesystem::path& folder = {}) {
  auto started = TerminalProgram::Start({{"/bin/sh", "-c", script}, folder});
  if (!started) throw std::runtime_error(started.error().Describe());
  return std::move(started.value());
}

// Reads until `text` has appeared or the program has ended; everything read.
std::string ReadUntil(TerminalProgram& program, const std::string& text) {
  std::string output;
  // After 20 seconds the loop gives up and returns what it has, so the caller's comparison fails.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    output += program.Read();
    if (output.find(text) != std::string::npos) break;
    // Wait is also the pause between reads. Once the program has ended, one more Read collects
    // what it wrote after the previous Read.
    if (program.Wait(milliseconds(10))) {
      output += program.Read();
      break;
    }
  }
  return output;
}

TEST(TerminalProgram, ATypedLineAnswersTheProgramsQuestionWithoutEcho) {
  // The question is printed only when both standard input and standard output are terminals. The
  // script writes "\n", and the terminal turns it into "\r\n".
  TerminalProgram program = StartShell(
      "test -t 0 && test -t 1 && printf 'CONTINUE - Y OR N ?\\n'; read a; echo \"[$a]\"");
  EXPECT_EQ(ReadUntil(program, "?\r\n"), "CONTINUE - Y OR N ?\r\n");
  ASSERT_TRUE(program.Write("Y\n").ok());
  // With echo on, the typed "Y" would come back ahead of "[Y]" and the comparison would fail.
  EXPECT_EQ(ReadUntil(program, "]\r\n"), "[Y]\r\n");
  EXPECT_EQ(program.Wait(milliseconds(20000)), (ProgramEnd{0, 0}));
}

TEST(TerminalProgram, RunsInTheGivenFolderAndReportsItsExitCode) {
  TempFolder folder;
  TerminalProgram program = StartShell("pwd -P; exit 3", folder.path());
  const std::string output = ReadUntil(program, "\r\n");
  // pwd -P prints the path with symbolic links resolved, so the expected path must be canonical
  // too.
  EXPECT_EQ(output, std::filesystem::canonical(folder.path()).string() + "\r\n");
  EXPECT_EQ(program.Wait(milliseconds(20000)), (ProgramEnd{3, 0}));
}

TEST(TerminalProgram, AProgramEndedByASignalReportsTheSignal) {
  // $$ is the shell's own process id, so the started program itself dies of the signal, not a
  // child of it.
  TerminalProgram program = StartShell("kill -SEGV $$");
  EXPECT_EQ(program.Wait(milliseconds(20000)), (ProgramEnd{0, SIGSEGV}));
}

TEST(TerminalProgram, EndStopsAProgramThatWaitsForInputAndOneThatIgnoresTheHangUp) {
  TerminalProgram reading = StartShell("read a");
  EXPECT_FALSE(reading.Wait(milliseconds(50)));
  EXPECT_EQ(reading.End().signal, SIGHUP);

  TerminalProgram stubborn = StartShell("trap '' HUP TERM; echo ready; while :; do sleep 1; done");
  // End must wait for "ready": before the trap is set, a hang-up would still end the shell and the
  // signal would not be SIGKILL.
  ReadUntil(stubborn, "ready");
  EXPECT_EQ(stubborn.End().signal, SIGKILL);
}

struct TerminalStartFailureCase {
  const char* label;
  std::vector<std::string> arguments;
  bool missingFolder;
  fs::ErrorKind kind;
};

class TerminalStartFailure : public ::testing::TestWithParam<TerminalStartFailureCase> {};

TEST_P(TerminalStartFailure, IsReportedWithItsKind) {
  TempFolder folder;
  const auto started = TerminalProgram::Start(
      {GetParam().arguments, GetParam().missingFolder ? folder / "gone" : folder.path()});
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error().kind, GetParam().kind) << started.error().Describe();
}

// The labels become test names, which gtest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalStartFailure,
    ::testing::Values(
        TerminalStartFailureCase{
            "missing_program", {"/nonexistent/torveid", "R1"}, false, fs::ErrorKind::NotFound},
        TerminalStartFailureCase{"missing_folder", {"/bin/true"}, true, fs::ErrorKind::NotFound},
        TerminalStartFailureCase{"no_program", {}, false, fs::ErrorKind::BadName}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::sys
