/*
 * Runs a program on a pseudo-terminal and keeps the master side, through which its output is read
 * and its input typed. Start opens the pair and launches the program; Read takes what is there
 * without waiting, while Write waits for room. Wait polls for the end and stores it in ended_, so
 * later calls answer from there and do not ask the system about a process already collected.
 * Destroying the object ends a program whose end is not yet known.
 */
#include "torve/sys/TerminalProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "Launch.h"

namespace torve::sys {
namespace {

using std::chrono::milliseconds;

// WEXITSTATUS has a meaning only for a normal exit, so the signal is asked for first. Exit code 3
// gives {3, 0}; an end by SIGTERM gives {0, 15}.
ProgramEnd EndOf(int status) {
  if (WIFSIGNALED(status)) return ProgramEnd{0, WTERMSIG(status)};
  return ProgramEnd{WEXITSTATUS(status), 0};
}

}  // namespace

fs::Result<TerminalProgram> TerminalProgram::Start(const ProgramStart& start) {
  fs::Result<Prepared> prepared = Prepare(start);
  if (!prepared) return prepared.error();
  const std::string detail = "starting " + start.arguments.front() + " on a terminal";
  termios settings{};
  ::cfmakeraw(&settings);
  // Lines as typed (with erase), output lines ended by CR LF, no echo.
  settings.c_iflag = ICRNL;
  settings.c_oflag = OPOST | ONLCR;
  settings.c_lflag = ICANON | ISIG;
  settings.c_cflag = CS8 | CREAD;
  // Typed bytes with a special meaning: 0x7f erases, 0x03 interrupts through ISIG, and 0x04 on an
  // empty line is the end of input.
  settings.c_cc[VERASE] = 0x7f;
  settings.c_cc[VINTR] = 0x03;
  settings.c_cc[VEOF] = 0x04;
  ::cfsetspeed(&settings, B38400);
  winsize size{25, 80, 0, 0};
  int master = -1;
  int terminal = -1;
  if (::openpty(&master, &terminal, nullptr, &settings, &size) != 0) {
    return fs::ErrorFromErrno(errno, detail);
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  // This process's copy of the terminal is closed right after, whatever came of the launch: while
  // it stayed open, the master would not report that the program's side is closed.
  fs::Result<pid_t> child = Launch(prepared.value(), false, terminal);
  ::close(terminal);
  if (!child) {
    ::close(master);
    return child.error();
  }
  return TerminalProgram(master, child.value());
}

TerminalProgram::TerminalProgram(TerminalProgram&& other) noexcept
    : master_(other.master_), pid_(other.pid_), ended_(other.ended_) {
  // With -1 and 0 the destructor of the moved-from object neither closes the master nor ends the
  // program.
  other.master_ = -1;
  other.pid_ = 0;
}

TerminalProgram::~TerminalProgram() {
  if (pid_ > 0 && !ended_) End();
  if (master_ >= 0) ::close(master_);
}

std::string TerminalProgram::Read() {
  std::string output;
  if (master_ < 0) return output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;  // nothing waits (EAGAIN), or the program's side is closed (EIO)
  }
  return output;
}

fs::Status TerminalProgram::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The master does not block, so a full terminal is waited for, up to 100 ms a time, before
        // the same bytes are tried again.
        pollfd writable{master_, POLLOUT, 0};
        ::poll(&writable, 1, 100);
        continue;
      }
      return fs::ErrorFromErrno(errno, "typing at the terminal");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::optional<ProgramEnd> TerminalProgram::Wait(milliseconds timeout) {
  if (ended_ || pid_ <= 0) return ended_;
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = EndOf(status);
      return ended_;
    }
    if (done < 0 && errno != EINTR) {  // collected elsewhere: its end is unknown
      ended_ = ProgramEnd{0, SIGKILL};
      return ended_;
    }
    // The time is checked after waitpid, so a timeout of zero still asks once.
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

// Ends the program in steps: a hang-up and SIGTERM with a second to obey, then SIGKILL. The
// negative id reaches the whole process group, the plain one the program itself.
ProgramEnd TerminalProgram::End() {
  if (auto ended = Wait()) return *ended;
  // The program's own session: a hang-up reaches it and whatever it started.
  ::kill(-pid_, SIGHUP);
  ::kill(pid_, SIGTERM);
  if (auto ended = Wait(milliseconds(1000))) return *ended;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  return Wait(milliseconds(60000)).value_or(ProgramEnd{0, SIGKILL});
}

}  // namespace torve::sys
