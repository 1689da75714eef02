#pragma once
// The one node process that runs every OPC UA test server of a test program (tests/server,
// server.js): the first server starts it, and it ends with the program. Node and the server's
// code are loaded once a program rather than once a server, which saved some three of the four
// and a half seconds of processor time each server's start took.

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <string>

namespace torve::link::testing {

class TestServerHost {
 public:
  static TestServerHost& Instance();

  TestServerHost(const TestServerHost&) = delete;
  TestServerHost& operator=(const TestServerHost&) = delete;

  // A number for a new server, unique in this program.
  int NewServer();
  // Sends one line (ending in a newline) to the process, started first where none runs; false
  // when it cannot be started or has ended.
  bool Send(const std::string& line);
  // False once the process has ended, and with it every server in it.
  bool Running();

 private:
  TestServerHost() = default;
  ~TestServerHost();
  bool RunningLocked();
  void Launch();

  std::mutex mutex_;
  pid_t pid_ = -1;
  int input_ = -1;
  int servers_ = 0;
  std::filesystem::path log_;
};

}  // namespace torve::link::testing
