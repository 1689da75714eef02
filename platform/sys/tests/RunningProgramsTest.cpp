/*
 * Checks how running processes are listed and how a signal reaches only a process that still
 * matches its listed entry. The listing tests read the system's own processes or a small tree made
 * up in a test folder. The signal tests start a program, list it, copy its entry, change the copy
 * and pass it to SignalProcess or SignalGroup; a copy that no longer matches must give NotFound
 * and leave the program running.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "IdleCopy.h"
#include "TestFiles.h"
#include "torve/sys/Process.h"
#include "torve/sys/RunningPrograms.h"

namespace torve::sys {
namespace {

using fs::testing::RunningSleeper;
using fs::testing::TempFolder;

// Takes a fresh listing at each call; no value means that the process is not listed.
std::optional<std::string> NameOf(pid_t pid) {
  for (const RunningProgram& program : ListRunningPrograms()) {
    if (program.pid == pid) return program.name;
  }
  return std::nullopt;
}

TEST(RunningPrograms, ListThisProgramInOrderOfProcessId) {
  const std::vector<RunningProgram> programs = ListRunningPrograms();
  // Strictly rising ids also rule out a process listed twice.
  for (std::size_t i = 1; i < programs.size(); ++i) EXPECT_LT(programs[i - 1].pid, programs[i].pid);
  EXPECT_EQ(NameOf(::getpid()), std::optional<std::string>("torve_sys_tests"));
}

struct RunningNameCase {
  const char* label;
  std::string file;
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const RunningNameCase& c) {
  return os << c.label;
}

class ProgramNamesListed : public ::testing::TestWithParam<RunningNameCase> {};

TEST_P(ProgramNamesListed, AreWholeFileNames) {
  TempFolder folder;
  RunningSleeper sleeper(folder / GetParam().file);
  EXPECT_EQ(NameOf(sleeper.pid()), std::optional<std::string>(GetParam().file));
}

// Linux keeps 15 characters of a process name, so the second case just fits and the third, with
// 31, has to come from somewhere else. In /proc the stat file puts the name in parentheses; a
// reader stopping at the first closing one would cut the last case to "link (copy".
INSTANTIATE_TEST_SUITE_P(Lengths, ProgramNamesListed,
                         ::testing::Values(RunningNameCase{"short", "torvedde"},
                                           RunningNameCase{"fifteen", "abcdefghijklmno"},
                                           RunningNameCase{"longer_than_the_kernel_keeps",
                                                           "a-link-program-with-a-long-name"},
                                           RunningNameCase{"with_blanks_and_parentheses",
                                                           "link (copy) 2"}),
                         [](const auto& info) { return std::string(info.param.label); });

// An ended process keeps its id in /proc until its parent collects it, so finding the id there is
// not enough to call it running.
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

// The result points into `listing`, so it must not outlive it; null if the id is not listed.
const ProcessEntry* EntryOf(const ProcessListing& listing, pid_t pid) {
  for (const ProcessEntry& entry : listing.processes) {
    if (entry.pid == pid) return &entry;
  }
  return nullptr;
}

// The folders 42 and 7 show that the order is by number, as text would put 42 first. Entry 1 stays
// in the list with an empty program, while "self" and the 20-digit name, too large even for 64
// bits, are left out.
TEST(ProcessListing, TakesEveryIdOfATreeWithTheProgramsThatCanBeRead) {
  TempFolder proc;
  proc.Put("1/stat", "1 (init) S");  // no program link: cannot be read
  proc.Put("self/stat", "");
  proc.Put("99999999999999999999/stat", "");  // too large for an id
  std::filesystem::create_directories(proc / "42");
  std::filesystem::create_symlink("/opt/link/LINKPRG", proc / "42/exe");
  std::filesystem::create_directories(proc / "7");
  std::filesystem::create_symlink("/usr/bin/sleep", proc / "7/exe");
  const ProcessListing listing = ListProcesses(proc.path());
  EXPECT_EQ(listing.error, 0);
  ASSERT_EQ(listing.processes.size(), 3u);
  EXPECT_EQ(listing.processes[0].pid, 1);
  EXPECT_TRUE(listing.processes[0].program.empty());
  EXPECT_EQ(listing.processes[1].pid, 7);
  EXPECT_EQ(listing.processes[1].program, "/usr/bin/sleep");
  EXPECT_EQ(listing.processes[2].pid, 42);
  EXPECT_EQ(listing.processes[2].program, "/opt/link/LINKPRG");
}

// The error is the errno value of the failed listing, which tells a missing folder from a path
// that is no folder.
TEST(ProcessListing, ATreeThatCannotBeListedGivesItsError) {
  TempFolder folder;
  folder.Put("file", "x");
  EXPECT_EQ(ListProcesses(folder / "absent").error, ENOENT);
  EXPECT_EQ(ListProcesses(folder / "file").error, ENOTDIR);
  EXPECT_TRUE(ListProcesses(folder / "file").processes.empty());
}

TEST(ProcessListing, FindsAStartedProgramWithItsFile) {
  TempFolder folder;
  RunningSleeper sleeper(folder / "LINKPRG");
  const ProcessListing listing = ListProcesses();
  EXPECT_EQ(listing.error, 0);
  const ProcessEntry* entry = EntryOf(listing, sleeper.pid());
  ASSERT_NE(entry, nullptr);
  // Compares the files, not the text of the paths, so a link on the way to the test folder does no
  // harm.
  EXPECT_TRUE(std::filesystem::equivalent(entry->program, folder / "LINKPRG"));
  EXPECT_NE(EntryOf(listing, ::getpid()), nullptr);
}

TEST(ProcessListing, GivesTheArgumentsAndTheFolderOfAStartedProgram) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "work");
  // IdleCopy returns only once the system shows the full command line, so the listing below cannot
  // catch a half-started program. The empty last argument must be kept: each argument ends with a
  // zero byte, and here the last one is nothing but that byte.
  testing::IdleCopy copy(folder / "LINKPRG", {"PU01", "two words", ""}, folder / "work");
  const ProcessListing listing = ListProcesses();
  const ProcessEntry* entry = EntryOf(listing, copy.pid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->arguments,
            (std::vector<std::string>{(folder / "LINKPRG").string(), "PU01", "two words", ""}));
  EXPECT_TRUE(std::filesystem::equivalent(entry->folder, folder / "work"));
}

// A program whose file was replaced while it runs is listed with the system's mark after the
// file's name; RunningFile gives the file's own path.
TEST(ProcessListing, TheFileOfAProgramWhoseFileWasReplacedIsFoundWithoutTheMark) {
  TempFolder folder;
  const std::filesystem::path file = folder / "LINKPRG";
  testing::IdleCopy copy(file, {"PU01"}, folder.path());
  std::filesystem::copy_file(file, folder / "LINKPRG.new");
  // Renaming puts a new file under the name while the running program keeps the old one. Writing
  // into the file instead would be refused while it runs.
  std::filesystem::rename(folder / "LINKPRG.new", file);
  const ProcessListing listing = ListProcesses();
  const ProcessEntry* entry = EntryOf(listing, copy.pid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->program, file.string() + " (deleted)");
  EXPECT_EQ(RunningFile(entry->program), file);
  // A path without the mark comes back unchanged.
  EXPECT_EQ(RunningFile(file), file);
}

// Waits up to 5 s for the copy to end.
bool Ends(testing::IdleCopy& copy) {
  // 500 rounds of 10 ms. Running also collects the ended process and records its signal, so
  // EndSignal means something only after this; calling Running again afterwards just repeats
  // false.
  for (int wait = 0; wait < 500 && copy.Running(); ++wait) ::usleep(10000);
  return !copy.Running();
}

// Used by both signal suites: `change` edits a copy of the listed entry, and `signalled` says
// whether the signal must still be sent.
struct SignalCase {
  const char* label;
  std::function<void(ProcessEntry&)> change;  // what the caller expects, against what runs
  bool signalled;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const SignalCase& c) {
  return os << c.label;
}

class SignalProcessTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalProcessTest, ReachesOnlyTheProcessThatIsStillTheOneListed) {
  TempFolder folder;
  testing::IdleCopy copy(folder / "LINKPRG", {"PU01"}, folder.path());
  const ProcessListing listing = ListProcesses();
  const ProcessEntry* listed = EntryOf(listing, copy.pid());
  ASSERT_NE(listed, nullptr);
  // A copy, so that the change leaves the listing as it was read.
  ProcessEntry expected = *listed;
  GetParam().change(expected);
  const fs::Status sent = SignalProcess(expected, SIGTERM);
  EXPECT_EQ(sent.ok(), GetParam().signalled);
  if (GetParam().signalled) {
    EXPECT_TRUE(Ends(copy));
    EXPECT_EQ(copy.EndSignal(), SIGTERM);
  } else {
    EXPECT_EQ(sent.error().kind, fs::ErrorKind::NotFound) << sent.error().Describe();
    EXPECT_TRUE(copy.Running());
  }
}

// Apart from the last case, each changes one detail, which must be enough for a refusal. Argument
// 0 is the program's path, so PU01 is argument 1. The last case stands for a process whose details
// could not be read: an empty entry must not pass as a match.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignalProcessTest,
    ::testing::Values(
        SignalCase{"as_listed", [](ProcessEntry&) {}, true},
        SignalCase{"other_arguments", [](ProcessEntry& e) { e.arguments[1] = "PU02"; }, false},
        SignalCase{"more_arguments", [](ProcessEntry& e) { e.arguments.push_back("x"); }, false},
        SignalCase{"other_folder", [](ProcessEntry& e) { e.folder = "/"; }, false},
        SignalCase{"other_program", [](ProcessEntry& e) { e.program = "/bin/sleep"; }, false},
        SignalCase{"nothing_read",
                   [](ProcessEntry& e) {
                     e.program.clear();
                     e.arguments.clear();
                     e.folder.clear();
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.label); });

// The inner block ends the copy: its destructor kills the process and collects it, so the id no
// longer belongs to it when the signal is sent. The entry is copied out because the listing goes
// with the block.
TEST(SignalProcess, AProcessThatEndedIsNotFound) {
  TempFolder folder;
  ProcessEntry expected;
  {
    testing::IdleCopy copy(folder / "LINKPRG", {"PU01"}, folder.path());
    const ProcessListing listing = ListProcesses();
    const ProcessEntry* listed = EntryOf(listing, copy.pid());
    ASSERT_NE(listed, nullptr);
    expected = *listed;
  }
  const fs::Status sent = SignalProcess(expected, SIGTERM);
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error().kind, fs::ErrorKind::NotFound);
}

// A started program that starts a child of its own without giving its place to it: both run in
// the group the start made for the program.
class StartedWrapper {
 public:
  // The script writes its child's id into child.pid in the folder it is started in, then waits, so
  // both processes stay alive. The constructor returns when that id can be read or after about 5
  // s; if the start failed, pid() stays 0, which the test checks.
  explicit StartedWrapper(const TempFolder& folder) : childFile_(folder / "child.pid") {
    const std::filesystem::path script = folder / "LINKPRG";
    folder.Put("LINKPRG", "#!/bin/sh\nsleep 300 &\necho $! > child.pid\nwait\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const fs::Result<pid_t> started = StartProgram({{script.string(), "PU01"}, folder.path()});
    if (!started) return;
    pid_ = started.value();
    for (int wait = 0; wait < 500 && Child() == 0; ++wait) ::usleep(10000);
  }
  ~StartedWrapper() {
    // A negative id signals a whole group. The guard matters: 0 would mean the test's own group,
    // and -1 every process the user may signal.
    if (group_ > 1) ::kill(-group_, SIGKILL);
  }
  StartedWrapper(const StartedWrapper&) = delete;
  StartedWrapper& operator=(const StartedWrapper&) = delete;

  pid_t pid() const { return pid_; }
  // Reads the file anew at each call; 0 while it is absent or holds no number yet.
  pid_t Child() const {
    std::ifstream in(childFile_);
    pid_t child = 0;
    in >> child;
    return child;
  }
  // Gives the destructor the group to end; until then it signals nothing.
  void KeepGroup(pid_t group) { group_ = group; }

 private:
  std::filesystem::path childFile_;
  pid_t pid_ = 0;
  pid_t group_ = 0;
};

// Whether process `pid` has ended within 5 s (an ended process not yet collected has no
// arguments).
bool Gone(pid_t pid) {
  // Polls the listing rather than waiting for the process, since neither the started program nor
  // its child is a child of the test.
  for (int wait = 0; wait < 500; ++wait) {
    const ProcessListing listing = ListProcesses();
    const ProcessEntry* listed = EntryOf(listing, pid);
    if (listed == nullptr || listed->arguments.empty()) return true;
    ::usleep(10000);
  }
  return false;
}

class SignalGroupTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalGroupTest, EndsTheProgramWithWhatItStartedOnlyWhileItIsStillTheOneListed) {
  TempFolder folder;
  StartedWrapper wrapper(folder);
  ASSERT_GT(wrapper.pid(), 0);
  const pid_t child = wrapper.Child();
  ASSERT_GT(child, 0);
  const ProcessListing listing = ListProcesses();
  const ProcessEntry* listed = EntryOf(listing, wrapper.pid());
  ASSERT_NE(listed, nullptr);
  // Started in a group of its own, which its child shares.
  EXPECT_GT(listed->startTime, 0u);
  // If the program shared the test's group, a signal to that group would also hit the test.
  EXPECT_NE(listed->group, ::getpgrp());
  const ProcessEntry* listedChild = EntryOf(listing, child);
  ASSERT_NE(listedChild, nullptr);
  EXPECT_EQ(listedChild->group, listed->group);
  wrapper.KeepGroup(listed->group);

  ProcessEntry expected = *listed;
  GetParam().change(expected);
  const fs::Status sent = SignalGroup(expected, SIGTERM);
  EXPECT_EQ(sent.ok(), GetParam().signalled);
  if (GetParam().signalled) {
    EXPECT_TRUE(Gone(wrapper.pid()));
    // The child's end is what shows that the whole group was signalled and not just the listed
    // program.
    EXPECT_TRUE(Gone(child));
  } else {
    EXPECT_EQ(sent.error().kind, fs::ErrorKind::NotFound) << sent.error().Describe();
    // Signal 0 sends nothing and only checks that the process exists.
    EXPECT_EQ(::kill(wrapper.pid(), 0), 0);
    EXPECT_EQ(::kill(child, 0), 0);
  }
}

// The start time tells a process from a later one with the same id, so an entry with 0, the
// unknown time, must be refused although its other details match.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignalGroupTest,
    ::testing::Values(
        SignalCase{"as_listed", [](ProcessEntry&) {}, true},
        // The id taken over by another process since the listing.
        SignalCase{"started_at_another_time", [](ProcessEntry& e) { ++e.startTime; }, false},
        SignalCase{"in_another_group", [](ProcessEntry& e) { ++e.group; }, false},
        // The caller itself as listed: its own group is never signalled.
        SignalCase{"the_callers_own_group",
                   [](ProcessEntry& e) {
                     // This entry matches a running process in full, so only the check of the
                     // group can refuse it. It is copied before the listing goes.
                     const ProcessListing listing = ListProcesses();
                     e = *EntryOf(listing, ::getpid());
                   },
                   false},
        SignalCase{"start_time_unknown", [](ProcessEntry& e) { e.startTime = 0; }, false},
        SignalCase{"group_of_every_process",
                   [](ProcessEntry& e) {
                     // Negated for kill, group 1 would become -1, which addresses every process
                     // the user may signal.
                     e.group = 1;
                     e.pid = 1;
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::sys
