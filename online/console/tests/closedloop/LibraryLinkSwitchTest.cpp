// The online program's link switched on at its warm boot and off by the operator through the link
// library itself, against an OPC UA server that holds every answer 1.5 s: the library's start and
// stop take several of those answers, and the window thread goes on running its events all the
// while.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PlantServerTags.h"
#include "RunQueueWait.h"
#include "ShellPlantFixture.h"
#include "TestServer.h"
#include "torve/common/Text.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/forms/testing/Harness.h"
#include "torve/processlink/InstalledLinkLibrary.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int LibraryStartPeriod = 5;  // seconds: the run period and the link period
constexpr int LibraryHeldAnswerMs = 1500;

class LibraryLinkSwitchTest : public ShellPlantFixture {
 protected:
  LibraryLinkSwitchTest() : ShellPlantFixture(LibraryStartPeriod, LibraryStartPeriod) {}

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    link::testing::TestServerOptions options;
    options.answerDelaysMs = {{"*", LibraryHeldAnswerMs}};
    for (const std::string& tag : ServerTagsOf(onlineDir, "TORVELNK", LinkPeriod).all)
      options.tags.push_back({tag, "Double"});
    server = std::make_unique<TestServer>(serverFolder.path(), options);
    ASSERT_TRUE(server->Started()) << server->Output();
    std::ofstream(onlineDir / "OpcSecurity.ini")
        << "[" << options.applicationName << "]\nPolicy=None\nMode=None\n";
    Build("TORVELNK", [&](processlink::DcsTagConfig& c) {
      c.InterfaceKind = "OPC";
      c.LinkServer1 = options.applicationName;
      c.LinkTopic = "SHELL." + server->Computer();
    });
    parts->link.Library = &installed;
    // The library reads its settings in the folder current at its set-up: the online folder, as
    // in the program.
    folderBefore = std::filesystem::current_path();
    std::filesystem::current_path(onlineDir);
  }

  void TearDown() override {
    if (!folderBefore.empty()) std::filesystem::current_path(folderBefore);
  }

  // From now on, notes the longest time the window thread goes without running its events, but
  // not the time it waited for a processor of a busy machine. The start's progress is shown at
  // every pass of the events while its timer runs, as a desktop's clock would tick it: the
  // virtual clock's time stands still meanwhile.
  void WatchTheWindowThread() {
    struct Watch {
      steady_clock::time_point since = steady_clock::now();
      std::chrono::nanoseconds waitedBefore = RunQueueWait();
    };
    auto watch = std::make_shared<Watch>();
    noteHold = [this, watch] {
      const auto held =
          (steady_clock::now() - watch->since) - (RunQueueWait() - watch->waitedBefore);
      longestHold = std::max(longestHold, std::chrono::duration_cast<steady_clock::duration>(held));
      *watch = Watch{};
    };
    env.clock.SetEventPump([this] {
      if (parts->mainWindow && W().linkStartTimer.Enabled()) parts->hooks.LinkStartProgress(W());
      noteHold();
    });
  }

  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
  std::filesystem::path folderBefore;
  std::function<void()> noteHold;
  steady_clock::duration longestHold{};
  linklib::LinkLibrary loaded{TORVELNK_FILE};
  processlink::InstalledLinkLibrary installed{loaded};
};

TEST_F(LibraryLinkSwitchTest, TheWindowThreadRunsItsEventsWhileTheLibraryStarts) {
  WatchTheWindowThread();
  const steady_clock::time_point began = steady_clock::now();
  StartWarmBoot();
  noteHold();
  const steady_clock::duration took = steady_clock::now() - began;

  EXPECT_EQ(common::TrimRight(S().LinkControl.Switch(1)), "ON");
  // The start went through the server's held answers: it took several of them.
  EXPECT_GE(server->RequestCounts()["CreateMonitoredItems"], 1);
  EXPECT_GE(took, 4 * std::chrono::milliseconds(LibraryHeldAnswerMs));
  EXPECT_LE(longestHold, 500ms) << std::chrono::duration<double>(longestHold).count() << " s";
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

TEST_F(LibraryLinkSwitchTest, TheWindowThreadRunsItsEventsWhileTheLibraryStops) {
  StartWarmBoot();
  ASSERT_EQ(common::TrimRight(S().LinkControl.Switch(1)), "ON");
  const int closed = server->RequestCounts()["CloseSession"];
  env.dialogs.ExpectMessageText("Link Status = " + S().LinkControl.Switch(1) + "; Turn Link OFF" +
                                    S().CrLf + " Link ON/OFF Change May Take Upto " +
                                    std::to_string(LibraryStartPeriod) + " Seconds",
                                ui::Answer::Yes);
  WatchTheWindowThread();
  const steady_clock::time_point began = steady_clock::now();
  forms::testing::ChooseMenu(W().LinkStatus);
  noteHold();
  const steady_clock::duration took = steady_clock::now() - began;

  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(common::TrimRight(S().LinkControl.Switch(1)), "OFF");
  // The stop closed the library's session through the server's held answers.
  EXPECT_GT(server->RequestCounts()["CloseSession"], closed);
  EXPECT_GE(took, std::chrono::milliseconds(LibraryHeldAnswerMs));
  EXPECT_LE(longestHold, 500ms) << std::chrono::duration<double>(longestHold).count() << " s";
}

// The operator presses STOP and chooses another controller 3 s into the library's start: both are
// refused with a word, the start's entry gets the link and the program goes on; "Link %" shows the
// start's steps meanwhile.
TEST_F(LibraryLinkSwitchTest, TheOperatorsStopAndControllerChangeWaitForTheLibrarysStart) {
  env.dialogs.ExpectMessageText(LinkSwitchingText, ui::Answer::OK);
  env.dialogs.ExpectMessageText(LinkSwitchingText, ui::Answer::OK);
  const steady_clock::time_point began = steady_clock::now();
  bool pressed = false;
  std::vector<float> shown;
  env.clock.SetEventPump([&] {
    if (!parts->mainWindow || !W().linkStartTimer.Enabled()) return;
    parts->hooks.LinkStartProgress(W());
    if (shown.empty() || shown.back() != W().LinkPercent) shown.push_back(W().LinkPercent);
    if (pressed || steady_clock::now() - began < 3s) return;
    pressed = true;
    forms::testing::Click(W().cmdStop);
    forms::ListBox& list = W().controllerList;
    list.AddItem("OTHER    OFF");
    for (int i = 0; i < list.ListCount(); ++i) {
      if (list.List(i).starts_with("OTHER")) forms::testing::Select(list, i);
    }
  });
  StartWarmBoot();

  ASSERT_TRUE(pressed);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_FALSE(S().Ended);
  EXPECT_EQ(common::TrimRight(S().Queue.Name(0)), "SHELL");
  EXPECT_EQ(common::TrimRight(S().LinkControl.Switch(1)), "ON");
  EXPECT_TRUE(W().controlTimer.Enabled());
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](float p) { return p > 0 && p < 100; }))
      << ::testing::PrintToString(shown);
}

}  // namespace
}  // namespace torve::console::testing
