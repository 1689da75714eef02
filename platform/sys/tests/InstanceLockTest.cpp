/*
 * Checks that the lock of a title admits one holder at a time, between processes and inside one,
 * and that it is free again once its holder is killed or its object is destroyed. OtherHolder
 * forks a process that takes the lock and reports through a pipe, so a test starts probing only
 * when the lock's state is settled. IsInstanceRunning and Acquire are asked about the same title
 * and folder and have to agree.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "TestFiles.h"
#include "torve/sys/InstanceLock.h"
#include "torve/sys/Process.h"

namespace torve::sys {
namespace {

using fs::testing::TempFolder;

// Another process that takes the lock of `title`, tells when it holds it, and keeps it until it is
// killed.
class OtherHolder {
 public:
  OtherHolder(const std::string& title, const std::filesystem::path& folder) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      fs::Result<InstanceLock> lock = InstanceLock::Acquire(title, folder);
      const char answer = lock.ok() ? 'y' : 'n';
      [[maybe_unused]] const ssize_t n = ::write(ready[1], &answer, 1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    // Blocks until the child has answered. The parent has closed its own write end by now, so a
    // child that dies without answering gives end of file (0 bytes) here instead of a hang.
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    ::close(ready[0]);
  }
  // Ends the process the hard way: the lock must go with it.
  void Kill() {
    // Lets the destructor follow an explicit Kill, and covers a failed fork: kill with -1 would
    // signal every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~OtherHolder() { Kill(); }

 private:
  pid_t pid_ = -1;
};

TEST(InstanceLock, HeldByAnotherProcessUntilItEnds) {
  TempFolder folder;
  const auto locks = folder / "locks";
  OtherHolder other("TORVE", locks);
  EXPECT_TRUE(IsInstanceRunning("TORVE", locks));
  fs::Result<InstanceLock> refused = InstanceLock::Acquire("TORVE", locks);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, fs::ErrorKind::InUse);

  // Kill also waits for the process, so it has surely ended before the next probe.
  other.Kill();
  EXPECT_FALSE(IsInstanceRunning("TORVE", locks));
  fs::Result<InstanceLock> taken = InstanceLock::Acquire("TORVE", locks);
  ASSERT_TRUE(taken.ok()) << taken.error().Describe();
  EXPECT_TRUE(IsInstanceRunning("TORVE", locks));
}

struct TitleCase {
  const char* label;
  std::string held;
  std::string asked;
  bool sameInstance;
};

// Names the case in test output.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const TitleCase& c) {
  return os << c.label;
}

class Titles : public ::testing::TestWithParam<TitleCase> {};

// Both locks are asked for by this one process, so a kind of lock that lets its own process in
// again would fail here. The folder ends with one entry per distinct title: a refused second try
// adds none.
TEST_P(Titles, NameOneInstanceExactlyWithCase) {
  const TitleCase& c = GetParam();
  TempFolder folder;
  fs::Result<InstanceLock> held = InstanceLock::Acquire(c.held, folder.path());
  ASSERT_TRUE(held.ok()) << held.error().Describe();
  EXPECT_EQ(IsInstanceRunning(c.asked, folder.path()), c.sameInstance);
  fs::Result<InstanceLock> second = InstanceLock::Acquire(c.asked, folder.path());
  EXPECT_EQ(second.ok(), !c.sameInstance);
  EXPECT_EQ(folder.Listing().size(), c.sameInstance ? 1u : 2u);
}

// The last case guards the file naming: if a slash were written as %2F and a percent sign left as
// it is, A/B and A%2FB would share one lock file.
INSTANTIATE_TEST_SUITE_P(
    Names, Titles,
    ::testing::Values(
        TitleCase{"same", "TORVE", "TORVE", true},
        TitleCase{"trailing_blanks_ignored", "TORVEON - PU01    ", "TORVEON - PU01", true},
        TitleCase{"case_counts", "TORVE", "torve", false},
        TitleCase{"leading_blank_counts", "TORVE", " TORVE", false},
        TitleCase{"other_controller", "TORVEON - PU01", "TORVEON - PU02", false},
        TitleCase{"slash_stays_in_the_folder", "TORVEON - A/B", "TORVEON - A/B", true},
        TitleCase{"escapes_do_not_collide", "TORVEON - A/B", "TORVEON - A%2FB", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(InstanceLock, ReleasedWhenTheObjectGoesEvenWhileAStartedProgramRuns) {
  TempFolder folder;
  fs::Result<pid_t> started = fs::Result<pid_t>(fs::Error{});
  {
    fs::Result<InstanceLock> lock = InstanceLock::Acquire("TORVE", folder.path());
    ASSERT_TRUE(lock.ok()) << lock.error().Describe();
    // A program started while the lock is held must not inherit it.
    started = StartProgram({{"/bin/sleep", "30"}, {}});
    ASSERT_TRUE(started.ok()) << started.error().Describe();
  }
  // Kept in a variable so that the sleeping program is killed before the result is judged.
  const bool running = IsInstanceRunning("TORVE", folder.path());
  ::kill(started.value(), SIGKILL);
  EXPECT_FALSE(running);
}

TEST(InstanceLock, RefusesAFolderThatIsNotAFolder) {
  TempFolder folder;
  folder.Put("file", "x");
  fs::Result<InstanceLock> lock = InstanceLock::Acquire("TORVE", folder / "file");
  ASSERT_FALSE(lock.ok());
  EXPECT_EQ(lock.error().kind, fs::ErrorKind::PermissionDenied);
}

// The expected path depends on the environment, so one run checks one branch: with /run/user/1000
// set it is /run/user/1000/torve, while an unset or relative value gives /tmp/torve- and the
// effective user id.
TEST(InstanceLock, DefaultFolderIsPrivateToTheUser) {
  const std::filesystem::path folder = DefaultLockFolder();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    EXPECT_EQ(folder, std::filesystem::path(runtime) / "torve");
  } else {
    EXPECT_EQ(folder, std::filesystem::path("/tmp/torve-" + std::to_string(::geteuid())));
  }
}

}  // namespace
}  // namespace torve::sys
