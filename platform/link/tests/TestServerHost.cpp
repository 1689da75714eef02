#include "TestServerHost.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <thread>

namespace torve::link::testing {

TestServerHost& TestServerHost::Instance() {
  static TestServerHost host;
  return host;
}

int TestServerHost::NewServer() {
  std::lock_guard lock(mutex_);
  return ++servers_;
}

bool TestServerHost::Send(const std::string& line) {
  std::lock_guard lock(mutex_);
  if (!RunningLocked()) Launch();
  for (std::size_t sent = 0; sent < line.size();) {
    // A socket rather than a pipe: a process that ended gives an error here, not SIGPIPE.
    const ssize_t n = ::send(input_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool TestServerHost::Running() {
  std::lock_guard lock(mutex_);
  return RunningLocked();
}

bool TestServerHost::RunningLocked() {
  if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
    pid_ = -1;
    ::close(input_);
    input_ = -1;
  }
  return pid_ > 0;
}

// Its stdin is this end of a socket pair, which closes when this program ends however it ends;
// its own output (node's warnings, a fault outside any server) goes to a log of its own, as
// every server's lines go to that server's file.
void TestServerHost::Launch() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  log_ = std::filesystem::temp_directory_path() /
         ("torve-test-servers-" + std::to_string(::getpid()) + ".log");
  const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(ends[1], STDIN_FILENO);
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    if (::chdir(TORVE_LINK_SERVER_DIR) == 0) {
      ::execlp("node", "node", "server.js", static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  ::close(ends[1]);
  if (log >= 0) ::close(log);
  input_ = ends[0];
  if (pid_ < 0) {
    ::close(input_);
    input_ = -1;
  }
}

// Closing its stdin shuts the servers down and ends the process; one that does not end within
// seconds is killed. Its log goes, but a fault it holds is said first.
TestServerHost::~TestServerHost() {
  if (pid_ <= 0) return;
  ::close(input_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::waitpid(pid_, nullptr, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::stringstream log;
  log << std::ifstream(log_).rdbuf();
  if (const std::string text = log.str(); text.find("uncaught: ") != std::string::npos ||
                                          text.find("unhandled: ") != std::string::npos) {
    std::cerr << "The OPC UA test servers' process reported faults:\n" << text;
  }
  std::error_code ignored;
  std::filesystem::remove(log_, ignored);
}

}  // namespace torve::link::testing
