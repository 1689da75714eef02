// SHELL under control when its link program ends while a stranger lives on as this program's
// child in a session of its own (a child of this program's own that left the session, or what
// another program this program started, the run sound's player, left behind and this program took
// in as its subreaper), unmarked and serving no controller: the stranger is not the link program.
// From the first watchdog look after the end, no output file gives the plant a service factor
// above 0, and the link program is started again.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/sys/Process.h"
#include "torve/sys/RunningPrograms.h"
#include "torve/sys/Subreaper.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

constexpr int StrangerRunPeriod = 5;
constexpr std::size_t StrangerStatusLine = 6, StrangerFactorLine = 7;

// The peer's processes, and beside them the real children of this program that it did not start.
class PeerAndChildren : public linkcontrol::LinkProcesses {
 public:
  explicit PeerAndChildren(std::unique_ptr<linkcontrol::PeerLinkProcesses>& peer) : peer_(peer) {}
  std::optional<long> Start(const std::vector<std::string>& argv,
                            const std::filesystem::path& folder, forms::WindowStyle style,
                            const std::string& mark) override {
    return peer_->Start(argv, folder, style, mark);
  }
  // As the system's listing does, every look notes what the programs started here started in
  // turn.
  sys::ProcessListing List() override {
    sys::ProcessListing listing = peer_->List();
    const sys::ProcessListing system = sys::ListProcesses();
    sys::NoteDescendants(system);
    for (const sys::ProcessEntry& process : system.processes) {
      if (process.parent == ::getpid()) listing.processes.push_back(process);
    }
    return listing;
  }
  bool End(const sys::ProcessEntry& process, bool force) override {
    return peer_->End(process, force);
  }
  bool EndGroup(const sys::ProcessEntry& leader, bool force) override {
    return peer_->EndGroup(leader, force);
  }

 private:
  std::unique_ptr<linkcontrol::PeerLinkProcesses>& peer_;
};

class StrangerProcessTest : public ShellPlantFixture {
 protected:
  StrangerProcessTest() : ShellPlantFixture(StrangerRunPeriod), seen(processes) {
    seenProcesses = &seen;
    Build(PeerLinkProgram);
    // Whether a link pass, with its watchdog look, has run since the link program ended and
    // before it was started again.
    auto& pass = parts->hooks.LinkAndDisplayPass;
    pass = [this, inner = pass](OnlineMainWindow& w) {
      inner(w);
      looked = looked || (ended && processes->Starts().size() == startsBefore);
    };
  }
  ~StrangerProcessTest() override {
    for (const pid_t pid : {player, stranger}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // A child of this program that leaves the session and idles, as a daemon does.
  void StartStranger() {
    stranger = ::fork();
    if (stranger == 0) {
      ::setsid();
      ::execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(stranger, 0);
  }
  // A program started as the run sound's player is, which leaves a process in a session of its
  // own and idles until it is ended; the leftover is seen below it by a watchdog look, and taken
  // in by this program once the player has been ended and collected.
  void StartPlayerThatLeavesAProcess() {
    const auto started =
        sys::StartProgram({{"/bin/sh", "-c", "setsid sleep 600 & exec sleep 600"}, {}});
    ASSERT_TRUE(started.ok());
    player = started.value();
    // Its leftover runs once the player has a child.
    for (int wait = 0; wait < 200 && LeftBy(player) == 0; ++wait) ::usleep(10'000);
    ASSERT_NE(LeftBy(player), 0);
    Run(LinkPeriod + 1);
    stranger = LeftBy(player);
    ::kill(player, SIGKILL);
    ::waitpid(player, nullptr, 0);
    player = 0;
    for (int wait = 0; wait < 200 && ParentOf(stranger) != ::getpid(); ++wait) ::usleep(10'000);
    ASSERT_EQ(ParentOf(stranger), ::getpid());
  }
  static pid_t LeftBy(pid_t parent) {
    for (const sys::ProcessEntry& process : sys::ListProcesses().processes)
      if (process.parent == parent) return process.pid;
    return 0;
  }
  static pid_t ParentOf(pid_t pid) {
    for (const sys::ProcessEntry& process : sys::ListProcesses().processes)
      if (process.pid == pid) return process.parent;
    return 0;
  }
  std::string OutputFile() const { return temp.Get("online/SHELL/SHELL.out"); }

  // SHELL under control, then `leave` leaves the stranger and the link program ends: the link
  // program is started again, and until then the plant is told no service factor above 0.
  void ExpectNotTheLinkProgram(const std::function<void()>& leave) {
    plant->Set("MASTER", 1);
    plant->Set("PREDCTL", 0);
    StartWarmBoot();
    Run(60);
    ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
    leave();
    const std::size_t starts = startsBefore = processes->Starts().size();
    processes->End();
    ended = true;

    std::vector<std::string> toldWhileAbsent;
    std::string last = OutputFile();
    Run(3 * LinkPeriod, [&] {
      if (processes->Starts().size() > starts || !looked) return;
      const std::string now = OutputFile();
      if (now != last) toldWhileAbsent.push_back(now);
      last = now;
    });

    EXPECT_TRUE(looked);
    EXPECT_GT(processes->Starts().size(), starts) << "the link program was not started again";
    for (const std::string& told : toldWhileAbsent) {
      const std::vector<std::string> lines = textio::SplitLines(told);
      if (lines.size() <= StrangerFactorLine) continue;
      EXPECT_EQ(std::stod(lines[StrangerFactorLine]), 0.0)
          << "status " << lines[StrangerStatusLine];
    }
  }

  PeerAndChildren seen;
  pid_t stranger = 0, player = 0;
  bool ended = false, looked = false;
  std::size_t startsBefore = 0;
};

TEST_F(StrangerProcessTest, AChildThatLeftTheSessionIsNotTheLinkProgram) {
  ExpectNotTheLinkProgram([this] { StartStranger(); });
}

TEST_F(StrangerProcessTest, WhatTheSoundPlayerLeftIsNotTheLinkProgram) {
  ExpectNotTheLinkProgram([this] { StartPlayerThatLeavesAProcess(); });
}

}  // namespace
}  // namespace torve::console::testing
