// torve1 on a real display with a window manager (run by run-on-private-display), stopped by
// SIGTERM while the operator has a modal window open that is not a message box (the printer
// set-up, opened through the File menu with the keyboard as a user opens it): the window is
// dismissed as a box is and the program takes its exit path within a fixed time, the queue entry
// written stopped.

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "Eventually.h"
#include "OnlineProgramProcess.h"
#include "ShellServer.h"
#include "TestFiles.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;
using link::testing::Eventually;
using link::testing::TestServer;

// What xdotool says for `arguments`, its last line end removed; empty when it failed.
std::string Xdotool(const std::string& arguments) {
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("xdotool " + arguments).c_str(), "r"),
                                                   ::pclose);
  if (!pipe) return {};
  std::string said;
  std::array<char, 256> chunk{};
  while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr)
    said += chunk.data();
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  return said;
}

class ModalFormStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    server = StartShellServer(folders.online, serverFolder.path(), {});
    ASSERT_TRUE(server->Started()) << server->Output();
  }

  OnlineFolders folders;
  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
};

TEST_F(ModalFormStopTest, SigtermWithThePrinterSetUpOpenEndsTheProgramWithinItsLimit) {
  OnlineProgramProcess program(folders);
  ASSERT_TRUE(program.Started());
  // The main window is up and the link start is over: its items are monitored.
  ASSERT_TRUE(Eventually([&] { return server->RequestCounts()["CreateMonitoredItems"] > 0; }, 60s))
      << server->Output();
  // The start-up is over once the splash has gone and the main window takes the keyboard.
  ASSERT_TRUE(Eventually(
      [&] {
        Xdotool("search --onlyvisible --name '^SHELL-TORVEON$' windowactivate");
        std::this_thread::sleep_for(200ms);
        return Xdotool("getactivewindow getwindowname") == "SHELL-TORVEON";
      },
      60s))
      << "the main window never took the keyboard";
  Xdotool("key --delay 300 alt+f p");
  // The printer set-up is the active window now.
  ASSERT_TRUE(Eventually([&] { return Xdotool("getactivewindow getwindowname") == "Print"; }, 20s))
      << "no printer set-up came up";
  ASSERT_TRUE(program.Running());

  // The window is dismissed at once: what is left is the exit path.
  ASSERT_TRUE(program.Signal(SIGTERM));
  const auto took = program.AwaitEnd(ExitPathAllowance + 60s);
  ASSERT_TRUE(took.has_value()) << "still running a minute after SIGTERM";
  EXPECT_LE(*took, ExitPathAllowance) << std::chrono::duration<double>(*took).count() << " s";
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_TRUE(folders.QueueStopped()) << folders.Queue();
}

}  // namespace
}  // namespace torve::console::testing
