#include "DisplayServers.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

namespace torve::forms {

// The X library waits for a server's answer without a time limit: the connection is tried in a
// child process, which is ended when it has not answered in time.
bool XDisplayAnswers(const std::string& name, std::chrono::milliseconds limit) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    ::_exit(xcb_connection_has_error(connection) == 0 ? 0 : 1);
  }
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  pollfd end{ended, POLLIN, 0};
  if (ended < 0 || ::poll(&end, 1, static_cast<int>(limit.count())) != 1) ::kill(child, SIGKILL);
  if (ended >= 0) ::close(ended);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WaylandDisplayAnswers(const std::string& name, const std::string& runtimeFolder) {
  std::filesystem::path socketPath = name;
  if (socketPath.is_relative()) {
    if (runtimeFolder.empty()) return false;
    socketPath = std::filesystem::path(runtimeFolder) / name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath.string();
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

}  // namespace torve::forms
