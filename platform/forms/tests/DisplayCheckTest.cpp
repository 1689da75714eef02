// The display check before the window system starts, beside a live X display: it asks the
// displays in the order the window system tries them (a named Wayland display first) and holds
// the window system to the first that answers, so that it never waits on a Wayland socket that
// does not answer.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/forms/ProgramStart.h"

extern char** environ;

namespace torve::forms {
namespace {

// An X server of its own (Xvfb, on the first free display, no TCP); no display when Xvfb is not
// installed or does not start.
class LiveXServer {
 public:
  LiveXServer() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    ::close(ready[1]);
    // Xvfb writes its display's number once it accepts connections.
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~LiveXServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  LiveXServer(const LiveXServer&) = delete;
  LiveXServer& operator=(const LiveXServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Sets environment variables for the test's time and puts back what they were.
class Variables {
 public:
  void Set(const char* name, const std::string& value) {
    Keep(name);
    ::setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Keep(name);
    ::unsetenv(name);
  }
  ~Variables() {
    for (const auto& [name, value] : kept_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  void Keep(const char* name) {
    const char* value = std::getenv(name);
    kept_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

struct OrderCase {
  const char* what;
  std::string platforms;  // QT_QPA_PLATFORM, empty: not set
  std::string pinned;     // QT_QPA_PLATFORM after the check
};

void PrintTo(const OrderCase& c, std::ostream* out) {
  *out << c.what;
}

class DisplayOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DisplayOrder, HoldsTheWindowSystemToTheDisplayThatAnswered) {
  const OrderCase& c = GetParam();
  const LiveXServer x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to run an X display on";
  // A Wayland socket that takes connections and never answers.
  fs::testing::TempFolder runtime;
  const std::string socketPath = (runtime / "mute-wayland").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);

  Variables variables;
  variables.Set("DISPLAY", x.display());
  variables.Set("WAYLAND_DISPLAY", "mute-wayland");
  variables.Set("XDG_RUNTIME_DIR", runtime.path().string());
  if (c.platforms.empty()) {
    variables.Unset("QT_QPA_PLATFORM");
  } else {
    variables.Set("QT_QPA_PLATFORM", c.platforms);
  }
  std::ostringstream err;
  const auto started = std::chrono::steady_clock::now();
  const std::optional<int> refused = RefuseWithoutDisplay({"torve", "", ""}, err);
  const auto took = std::chrono::steady_clock::now() - started;
  ::close(listener);
  EXPECT_EQ(refused, std::nullopt) << err.str();
  EXPECT_EQ(err.str(), "");
  const char* pinned = std::getenv("QT_QPA_PLATFORM");
  EXPECT_EQ(pinned != nullptr ? std::string(pinned) : "(not set)", c.pinned);
  // The mute socket's 5 s, then the X display at once; far below a hang.
  EXPECT_LT(took, std::chrono::seconds(20));
}

INSTANTIATE_TEST_SUITE_P(DisplayCheck, DisplayOrder,
                         ::testing::Values(OrderCase{"platform_not_set", "", "xcb"},
                                           OrderCase{"wayland_listed_first", "wayland;xcb", "xcb"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace torve::forms
