// The in-process link program behind the link switch and the watchdog.

#include <chrono>
#include <optional>

#include "ConsoleFixture.h"
#include "torve/console/linkcontrol/PeerLinkProcesses.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/textio/Lines.h"

namespace torve::console::linkcontrol {
namespace {

using std::chrono::seconds;

// Runs the real link control against the in-process peer, on the clock of the test environment, so
// a period passes by advancing that clock.
class PeerLinkProcessesTest : public console::testing::ConsoleFixture {
 protected:
  PeerLinkProcessesTest() {
    InstallLinkControl(hooks, control);
    PutController("PU01");
    Start("PU01", {"\"PU01\",0,0,1,60"});
    // The interface file names PEERPRG, but the program file itself is not made here: each test
    // decides whether a start can succeed by putting it in the folder or not.
    link.Config.LinkProgram = "PEERPRG";
    link.Config.LinkAutoRestart = true;
    link.Config.MasterSwitchTag = "MASTER";
    EXPECT_TRUE(processlink::WriteInterfaceFile(S(), link));
    plant.Set("MASTER", 1.0);
  }
  std::filesystem::path Folder() const { return program.state.StartUp().OnlineDir / "PU01"; }
  std::filesystem::path Program() const { return Folder() / "PEERPRG"; }
  // Chooses "Link&Status" and answers the question to switch the link on; `then` is the message
  // expected after it, if any.
  void SwitchOn(std::optional<ui::Message> then = std::nullopt) {
    // The answers are set up before the menu is chosen, because the questions come up while the
    // choice is being handled.
    env.dialogs.ExpectMessage(
        {online::OnlineTitle,
         "Link Status = OFF; Turn Link ON" + S().CrLf + " Link ON/OFF Change May Take Upto " +
             std::to_string(S().LinkControl.Period(1)) + " Seconds",
         ui::Icon::Question, ui::Buttons::YesNo},
        ui::Answer::Yes);
    if (then) env.dialogs.ExpectMessage(*then);
    forms::testing::ChooseMenu(W().LinkStatus);
  }

  processlink::LinkState link;
  // The order of these members matters: the peer processes hold references to the plant, and the
  // control to the link state and the processes, so each is built after what it uses and destroyed
  // before it.
  link::plant::PlantSimulator plant{S().Displayed().Tags, S().Displayed().Model, env.clock};
  PeerLinkProcesses processes{plant, env.clock, seconds(10)};
  ProcessLinkControl control{program.state, link, processes, [this] { return window.get(); }};
};

TEST_F(PeerLinkProcessesTest, TheSwitchAttachesAPeerThatWritesTheInputFileEveryPeriod) {
  // An empty file is enough, since the start only checks that a regular file is there and runs
  // nothing.
  temp.Put("online/PU01/PEERPRG", "");
  SwitchOn();
  ASSERT_EQ(processes.Starts().size(), 1u);
  EXPECT_EQ(processes.Starts()[0], (std::vector<std::string>{Program().string(), "PU01"}));
  ASSERT_NE(processes.Peer(), nullptr);
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
  const auto listed = processes.List().processes;
  ASSERT_EQ(listed.size(), 1u);
  // The id the switch noted must be the listed one, as the watchdog looks for the program by it.
  EXPECT_EQ(listed[0].pid, S().LinkControl.ProcessId());

  const std::filesystem::path input = Folder() / "PU01.in";
  // Removed so that its presence after 10 s can only come from a timed exchange, not from anything
  // written at the start.
  std::filesystem::remove(input);
  env.Advance(seconds(10));
  ASSERT_TRUE(std::filesystem::exists(input));
  // The master switch is the first read tag: line 4 of the input file.
  EXPECT_EQ(textio::SplitLines(temp.Get("online/PU01/PU01.in")).at(3), "  1.0000");
  EXPECT_EQ(env.dialogs.Shown().size(), 1u);
}

TEST_F(PeerLinkProcessesTest, TheWatchdogFindsTheRunningPeerAndRestartsAnEndedOne) {
  temp.Put("online/PU01/PEERPRG", "");
  SwitchOn();
  const int firstId = S().LinkControl.ProcessId();
  // Five passes are more than the three misses that bring a restart, so a watchdog that overlooked
  // the peer would show a second start.
  for (int pass = 0; pass < 5; ++pass) control.Check_Link(W());
  EXPECT_EQ(processes.Starts().size(), 1u);
  EXPECT_EQ(control.LinkMissCount, 0);

  // Ended directly on the processes, so the control learns of it only by looking.
  processes.End();
  EXPECT_EQ(processes.Peer(), nullptr);
  EXPECT_TRUE(processes.List().processes.empty());
  // The first two passes raise the miss count to 1 and 2; the third reaches the limit and restarts
  // the program.
  for (int pass = 0; pass < 3; ++pass) control.Check_Link(W());
  EXPECT_EQ(processes.Starts().size(), 2u);
  ASSERT_NE(processes.Peer(), nullptr);
  EXPECT_NE(S().LinkControl.ProcessId(), firstId);
  EXPECT_EQ(processes.List().processes.at(0).pid, S().LinkControl.ProcessId());
}

TEST_F(PeerLinkProcessesTest, WithoutTheProgramFileNoPeerStarts) {
  // PEERPRG is absent, so the peer's start returns nothing and the switch must report it and stay
  // off.
  SwitchOn(ui::Message{online::OnlineTitle,
                       "Unable to Start/Find Link Client Program - PEERPRG.exe" + S().CrLf +
                           "Please check the Program Name Entered",
                       ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_EQ(processes.Peer(), nullptr);
  EXPECT_TRUE(processes.List().processes.empty());
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  EXPECT_EQ(S().LinkControl.ProcessId(), -1);
}

}  // namespace
}  // namespace torve::console::linkcontrol
