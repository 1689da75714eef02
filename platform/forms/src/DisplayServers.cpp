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
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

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

namespace {

// The Wayland wire format: each message is the object's id, then its size in bytes (header
// included) in the upper half and its opcode in the lower half of one word, then the arguments,
// all in the machine's own byte order. The display is object 1; its sync request (opcode 0) makes
// a callback object that the compositor answers with done (opcode 0), its errors come as the
// display's event 0.
constexpr std::uint32_t kDisplayObject = 1;
constexpr std::uint32_t kSyncCallback = 2;
constexpr std::uint32_t kHeaderBytes = 8;

// Sends `bytes` whole before `deadline`.
bool SendBefore(int fd, const void* bytes, std::size_t size,
                std::chrono::steady_clock::time_point deadline) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t sent = ::send(fd, next, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      next += sent;
      size -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno != EAGAIN && errno != EINTR) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLOUT, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) return false;
  }
  return true;
}

// Receives exactly `size` bytes before `deadline`.
bool ReceiveBefore(int fd, void* bytes, std::size_t size,
                   std::chrono::steady_clock::time_point deadline) {
  char* next = static_cast<char*>(bytes);
  while (size > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) return false;
    const ssize_t got = ::recv(fd, next, size, MSG_DONTWAIT);
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    next += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Connects the non-blocking socket `fd` to `address` before `deadline`. A listener whose queue of
// connections is full (a compositor that has stopped accepting) refuses a non-blocking connect
// with EAGAIN until a place comes free, and no poll says when: it is asked again every few
// milliseconds.
bool ConnectBefore(int fd, const sockaddr_un& address,
                   std::chrono::steady_clock::time_point deadline) {
  constexpr auto Pause = std::chrono::milliseconds(20);
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return true;
    }
    if (errno == EINPROGRESS) {
      pollfd ready{fd, POLLOUT, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      int error = 0;
      socklen_t size = sizeof error;
      return left.count() > 0 && ::poll(&ready, 1, static_cast<int>(left.count())) == 1 &&
             ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (errno != EAGAIN && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() + Pause >= deadline) return false;
    std::this_thread::sleep_for(Pause);
  }
}

// A sync request to the display, then the compositor's messages until the callback's done (true),
// an error of the display, a malformed message, or the deadline (false).
bool RoundTrip(int fd, std::chrono::steady_clock::time_point deadline) {
  const std::uint32_t sync[] = {kDisplayObject, (12u << 16) | 0u, kSyncCallback};
  if (!SendBefore(fd, sync, sizeof sync, deadline)) return false;
  for (;;) {
    std::uint32_t header[2];
    if (!ReceiveBefore(fd, header, sizeof header, deadline)) return false;
    const std::uint32_t object = header[0];
    const std::uint32_t size = header[1] >> 16;
    const std::uint32_t opcode = header[1] & 0xFFFFu;
    if (size < kHeaderBytes || size % 4 != 0) return false;
    std::vector<char> arguments(size - kHeaderBytes);
    if (!ReceiveBefore(fd, arguments.data(), arguments.size(), deadline)) return false;
    if (object == kSyncCallback && opcode == 0) return true;
    if (object == kDisplayObject && opcode == 0) return false;
  }
}

}  // namespace

WaylandDisplay WaylandDisplayAnswers(const std::string& name, const std::string& runtimeFolder,
                                     std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::filesystem::path socketPath = name;
  if (socketPath.is_relative()) {
    if (runtimeFolder.empty()) return WaylandDisplay::NoRuntimeFolder;
    socketPath = std::filesystem::path(runtimeFolder) / name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath.string();
  if (path.size() >= sizeof address.sun_path) return WaylandDisplay::Silent;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return WaylandDisplay::Silent;
  const bool answers = ConnectBefore(fd, address, deadline) && RoundTrip(fd, deadline);
  ::close(fd);
  return answers ? WaylandDisplay::Answers : WaylandDisplay::Silent;
}

}  // namespace torve::forms
