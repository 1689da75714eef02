/*
 * Starts programs by fork and exec and brings a failed start in the child back to the caller as an
 * error. Prepare does the checks, the lookup and the allocation the child relies on; Launch then
 * forks, and the child turns into the program in BecomeProgram. A close-on-exec pipe joins the two
 * sides: a failed step writes a Report into it, while a successful exec just closes it.
 * StartProgram puts a short-lived process in between and collects only that one, whereas
 * RunProgramAndWait keeps the program as a direct child and waits for its end.
 */
#include "torve/sys/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "Launch.h"

namespace torve::sys {
namespace {

using fs::Error;
using fs::ErrorFromErrno;
using fs::ErrorKind;
using fs::Result;

// What a started child tells its parent through a pipe that closes when the program is running.
struct Report {
  // Started comes only from the process in between of a detached start; a plain start that
  // succeeds sends no report at all.
  enum Stage : int { Started, ForkFailed, ChdirFailed, ExecFailed } stage;
  int value;  // the program's process id for Started, else the errno value
};

bool HoldsNul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

bool IsExecutableFile(const std::string& path) {
  // The regular-file test matters because X_OK also succeeds for a folder that may be searched.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program file: a name with a '/' taken from the caller's current folder, a bare name looked
// up in PATH as a shell would.
Result<std::string> Locate(const std::string& name) {
  // Made absolute here, since the child changes its folder before the exec. Whether the file
  // exists is not checked; execve reports that.
  if (name.find('/') != std::string::npos) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(name, ec);
    if (ec) return ErrorFromErrno(ec.value(), "starting " + name);
    return absolute.string();
  }
  const char* searchPath = std::getenv("PATH");
  std::string_view folders = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
  bool foundUnusable = false;
  while (true) {
    const std::size_t colon = folders.find(':');
    // For "/bin:/usr/bin" the colon is at 4, so this takes "/bin"; without a colon the count is
    // npos and the whole rest is taken.
    const std::string_view folder = folders.substr(0, colon);
    const std::string candidate =
        (std::filesystem::path(folder.empty() ? "." : folder) / name).string();
    if (IsExecutableFile(candidate)) return candidate;
    if (::access(candidate.c_str(), F_OK) == 0) foundUnusable = true;
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  // A file that was found but cannot be run gives EACCES, so the caller can tell it from a name
  // found nowhere.
  return ErrorFromErrno(foundUnusable ? EACCES : ENOENT, "starting " + name);
}

}  // namespace

Result<Prepared> Prepare(const ProgramStart& start) {
  if (start.arguments.empty() || start.arguments.front().empty()) {
    return Error{ErrorKind::BadName, 0, "starting a program: no program named"};
  }
  // execve takes C strings, so an argument with a NUL inside would reach the program cut short.
  for (const std::string& argument : start.arguments) {
    if (HoldsNul(argument)) {
      return Error{ErrorKind::BadName, EINVAL,
                   "starting " + start.arguments.front() + ": an argument holds a NUL character"};
    }
  }
  if (HoldsNul(start.currentFolder.native())) {
    return Error{ErrorKind::BadName, EINVAL,
                 "starting " + start.arguments.front() + ": the folder holds a NUL character"};
  }
  Result<std::string> program = Locate(start.arguments.front());
  if (!program) return program.error();
  if (HoldsNul(start.mark) || start.mark.find('\n') != std::string::npos) {
    return Error{ErrorKind::BadName, EINVAL,
                 "starting " + start.arguments.front() + ": the mark holds a NUL or a line end"};
  }
  Prepared prepared{
      std::move(program).value(), start.arguments, {}, start.currentFolder.string(), {}, {}};
  // These pointers lead into the strings of prepared.arguments, so that vector must not change
  // afterwards. Moving a Prepared keeps them valid; a copy would still point into the original.
  for (std::string& argument : prepared.arguments) prepared.argv.push_back(argument.data());
  prepared.argv.push_back(nullptr);
  const std::string markEntry = std::string(StartMarkVariable) + "=";
  // An inherited mark is dropped even when the start has none, so a program never passes for one
  // started under its caller's mark.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(markEntry)) prepared.environment.emplace_back(*entry);
  }
  if (!start.mark.empty()) prepared.environment.push_back(markEntry + start.mark);
  // Taken only after the last push_back, because a growing vector moves its strings and would
  // leave earlier pointers dangling.
  for (std::string& entry : prepared.environment) prepared.envp.push_back(entry.data());
  prepared.envp.push_back(nullptr);
  return prepared;
}

// Called between fork and exec, so it does nothing but write. A Report is small enough for a pipe
// to take it whole, so reports from two processes cannot mix.
void Tell(int fd, Report::Stage stage, int value) {
  const Report report{stage, value};
  [[maybe_unused]] const ssize_t n = ::write(fd, &report, sizeof report);
}

namespace {

// Runs in the child: takes the terminal as its own when one is given, enters the folder and
// replaces itself by the program.
[[noreturn]] void BecomeProgram(const Prepared& prepared, int reportFd, int terminalFd) {
  if (terminalFd >= 0) {
    ::setsid();
    ::ioctl(terminalFd, TIOCSCTTY, 0);
    // The copies made by dup2 stay open across the exec.
    for (int standard = 0; standard <= 2; ++standard) ::dup2(terminalFd, standard);
    if (terminalFd > 2) ::close(terminalFd);
  }
  // A blocked signal or an ignored SIGPIPE would survive the exec, so both are reset for the
  // program.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  if (!prepared.folder.empty() && ::chdir(prepared.folder.c_str()) != 0) {
    Tell(reportFd, Report::ChdirFailed, errno);
    ::_exit(127);
  }
  // The program gets standard input, output and error, nothing else of ours (lock files above all).
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(prepared.program.c_str(), prepared.argv.data(), prepared.envp.data());
  Tell(reportFd, Report::ExecFailed, errno);
  ::_exit(127);
}

// False when the child could not be waited for (collected elsewhere).
bool WaitForChild(pid_t pid, int* status) {
  for (;;) {
    if (::waitpid(pid, status, 0) == pid) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

Result<pid_t> Launch(const Prepared& prepared, bool detached, int terminalFd) {
  const std::string detail = "starting " + prepared.program;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return ErrorFromErrno(errno, detail);
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return ErrorFromErrno(error, detail);
  }
  if (child == 0) {
    ::close(fds[0]);
    // The second fork leaves the program in the new session without leading it. The process in
    // between exits at once, which orphans the program.
    if (detached) {
      ::setsid();
      // _Fork: no fork handlers, which may take locks that other threads held at the first fork.
      const pid_t grandchild = ::_Fork();
      if (grandchild < 0) Tell(fds[1], Report::ForkFailed, errno);
      if (grandchild != 0) {
        if (grandchild > 0) Tell(fds[1], Report::Started, grandchild);
        ::_exit(0);
      }
    }
    BecomeProgram(prepared, fds[1], terminalFd);
  }
  ::close(fds[1]);
  // A detached start learns the program's id only from the Started report, as fork returned the id
  // of the process in between.
  pid_t program = detached ? -1 : child;
  std::optional<Error> failure;
  Report report{};
  // Reads until every write end is closed, since a detached start can send both Started and a
  // failure, in either order.
  for (;;) {
    const ssize_t n = ::read(fds[0], &report, sizeof report);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(sizeof report)) break;  // closed: the program runs
    if (report.stage == Report::Started) {
      program = report.value;
    } else {
      failure = ErrorFromErrno(report.value, report.stage == Report::ChdirFailed
                                                 ? detail + " in " + prepared.folder
                                                 : detail);
    }
  }
  ::close(fds[0]);
  // Collects the process in between, or a plain child that exited after its failure; either would
  // otherwise stay a zombie. A plain child that runs is left for the caller to wait for.
  if (detached || failure) WaitForChild(child, nullptr);
  if (failure) return *failure;
  if (detached) NoteStartedProgram(program);
  return program;
}

Result<pid_t> StartProgram(const ProgramStart& start) {
  Result<Prepared> prepared = Prepare(start);
  if (!prepared) return prepared.error();
  return Launch(prepared.value(), true, -1);
}

Result<ProgramEnd> RunProgramAndWait(const ProgramStart& start) {
  Result<Prepared> prepared = Prepare(start);
  if (!prepared) return prepared.error();
  Result<pid_t> child = Launch(prepared.value(), false, -1);
  if (!child) return child.error();
  int status = 0;
  if (!WaitForChild(child.value(), &status)) {
    return ErrorFromErrno(errno, "waiting for " + start.arguments.front());
  }
  // An exit with code 3 gives {3, 0}; an end by SIGKILL gives {0, 9}.
  if (WIFSIGNALED(status)) return ProgramEnd{0, WTERMSIG(status)};
  return ProgramEnd{WEXITSTATUS(status), 0};
}

}  // namespace torve::sys
