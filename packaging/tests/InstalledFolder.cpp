/*
 * Installs the build with a shell command and starts programs from the result through posix_spawn.
 * A file lock makes the installs of test processes take turns, and a static keeps the folder's
 * path for the rest of each process. A run builds its argument and environment arrays, gives the
 * child two pipes, drains both against one deadline, then reaps the child for its exit code.
 */
#include "InstalledFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>

extern char** environ;

namespace torve::packaging::testing {
namespace {

constexpr auto RunLimit = std::chrono::seconds(60);

// Holds an exclusive lock on a file while it lives: test processes run side by side, and only
// one of them installs at a time.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file)
      : fd_(::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
      throw std::runtime_error("cannot lock " + file.string());
    }
  }
  // Closing the descriptor gives up the lock, so the lock needs no separate unlock call.
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// "DISPLAY=:0" gives "DISPLAY"; a text without '=' is returned whole, as find then gives npos.
std::string NameOf(const std::string& variable) {
  return variable.substr(0, variable.find('='));
}

// The test's environment less the display variables and those that `added` gives anew.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  std::set<std::string> dropped = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  // Inherited entries of the same name go first, so a variable in `added` stands once in the
  // result, with the new value.
  for (const std::string& variable : added) dropped.insert(NameOf(variable));
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!dropped.contains(NameOf(*entry))) variables.push_back(*entry);
  }
  variables.insert(variables.end(), added.begin(), added.end());
  return variables;
}

// The pointers lead into `texts`, which must outlive them and stay unchanged; the closing null
// marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads both pipes until the program has closed them (true) or the time is up (false).
bool Collect(int outFd, int errFd, ProgramRun& run) {
  // The deadline is set once, so output does not extend it: after 45 seconds of output, the next
  // poll waits at most 15000 ms.
  const auto until = std::chrono::steady_clock::now() + RunLimit;
  // Both pipes are watched together, since a program blocked on a full error pipe would never
  // finish its standard output.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) return false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // A negative descriptor makes poll skip this entry while the other pipe is still read.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

}  // namespace

const std::filesystem::path& InstalledFolder() {
  // When the lambda throws, the static stays unset and the next call installs again.
  static const std::filesystem::path folder = [] {
    const std::filesystem::path build = TORVE_BUILD_DIR;
    const std::filesystem::path prefix = build / "package-test";
    FileLock lock(build / "package-test.lock");
    const std::string command = std::string("'") + TORVE_CMAKE_COMMAND + "' --install '" +
                                build.string() + "' --prefix '" + prefix.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
      throw std::runtime_error("cmake --install failed: " + command);
    }
    return prefix / TORVE_INSTALL_DIR;
  }();
  return folder;
}

ProgramRun RunInstalled(const std::string& name, const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder,
                        const std::vector<std::string>& environment) {
  std::vector<std::string> argv = {(InstalledFolder() / name).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = Environment(environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);

  int out[2], err[2];
  // Close-on-exec keeps the original pipe ends out of the program; the copies made by dup2 below
  // stay open in it.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argvPointers[0], &actions, nullptr, argvPointers.data(),
                                    envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  ProgramRun run;
  if (spawned == 0) {
    // Killing comes before waitpid, which would otherwise wait on a program that is still running.
    if (!Collect(out[0], err[0], run)) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // After a signal, or when the spawn failed, exitCode keeps its initial -1.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  ::close(out[0]);
  ::close(err[0]);
  return run;
}

}  // namespace torve::packaging::testing
