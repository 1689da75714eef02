// The online program closing the loop over each OPC kind of link: the plant stands behind the OPC
// UA test server, reached through a session of its own; the controller predicts, then controls
// through a feed step, stops on the master switch, rides out a stalled and a restarted server,
// and with the server gone its link is down. The server offers no None endpoint and no anonymous
// session: the link signs in as a user over Basic256Sha256 SignAndEncrypt, the server's
// certificate trusted in the online folder.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "OpcPlantBridge.h"
#include "ShellPlantFixture.h"
#include "TestServer.h"
#include "WriteRecordingModule.h"
#include "torve/common/Text.h"
#include "torve/console/linkcontrol/PlantTags.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/Messages.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;

// A written value as a number, or nothing for a slot not written.
std::optional<double> NumberOf(const processlink::OpcValue& value) {
  if (const auto* n = std::get_if<float>(&value)) return *n;
  if (const auto* n = std::get_if<double>(&value)) return *n;
  if (const auto* n = std::get_if<std::int16_t>(&value)) return *n;
  return std::nullopt;
}

class OpcClosedLoopTest : public ShellPlantFixture,
                          public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    SplitPlantTags();
    link::testing::TestServerOptions options;
    for (const std::string& tag : allTags) options.tags.push_back({tag, "Double"});
    options.policies = {"Basic256Sha256"};
    options.modes = {"SignAndEncrypt"};
    options.users = {{kUser, kPassword}};
    options.anonymous = false;
    server = std::make_unique<TestServer>(serverFolder.path(), options);
    ASSERT_TRUE(server->Started()) << server->Output();
    SecureTheLink(options.applicationName);
    Build(GetParam(), [&](processlink::DcsTagConfig& c) {
      c.InterfaceKind = "OPC";
      c.LinkServer1 = options.applicationName;
      c.LinkTopic = "SHELL." + server->Computer();
    });
    processlink::OpcModule& module = std::string(GetParam()) == "TORVEOPC"
                                         ? static_cast<processlink::OpcModule&>(parts->wtOpc)
                                         : parts->rtpOpc;
    recorder = std::make_unique<WriteRecordingModule>(module, env.clock);
    parts->link.WtOpc = parts->link.RtpOpc = recorder.get();
    bridge = std::make_unique<OpcPlantBridge>(server->Endpoint(), *plant, env.clock, readTags,
                                              writtenTags, link::LoadUaSecurity(onlineDir));
    ASSERT_TRUE(bridge->Ready());
    beforeEachSecond = [this] {
      AwaitLastWrite();
      bridge->Step();
    };
  }

  // The online folder's OPC UA settings: the server (by its name for the link, by its endpoint
  // for the bridge) is reached as the user, its certificate trusted.
  void SecureTheLink(const std::string& serverName) {
    const std::filesystem::path pki = onlineDir / "pki";
    std::filesystem::create_directories(pki / "trusted" / "certs");
    std::filesystem::create_directories(pki / "private");
    std::filesystem::copy_file(serverFolder.path() / "pki" / "own" / "certs" / "test_server.pem",
                               pki / "trusted" / "certs" / "test_server.pem");
    std::ofstream settings(onlineDir / "OpcSecurity.ini");
    std::ofstream passwords(pki / "private" / "OpcPasswords");
    ::chmod((pki / "private" / "OpcPasswords").c_str(), 0600);
    for (const std::string& name : {serverName, server->Endpoint()}) {
      settings << "[" << name << "]\nPolicy=Basic256Sha256\nMode=SignAndEncrypt\nUser=" << kUser
               << "\n";
      passwords << name << "\t" << kPassword << "\n";
    }
  }

  // Written values travel unconfirmed and the test's clock runs far ahead of the wall's: before
  // the plant's next second, wait (at most 2 s) until the server holds each MV's last setpoint.
  void AwaitLastWrite() {
    if (recorder->lists.size() == listsAwaited) return;
    listsAwaited = recorder->lists.size();
    const auto& values = recorder->lists.back().values;
    for (int i = 1; i <= shell.Tags.NumMV; ++i) {
      const std::string tag = MvName(i) + ".SP";
      const std::size_t slot = WriteSlot(tag);
      const std::optional<double> value =
          slot < values.size() ? NumberOf(values[slot]) : std::nullopt;
      if (!value) continue;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (bridge->OnServer(tag) != value && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }

  std::size_t listsAwaited = 0;
  static constexpr char kUser[] = "operator";
  static constexpr char kPassword[] = "closed loop";

  // SHELL's plant tags: each MV's new setpoint and the watchdog are written; every tag is read, a
  // written one reading back what was written.
  void SplitPlantTags() {
    const online::ControllerContext context =
        linkcontrol::WritePlantInterface(onlineDir, "SHELL", LinkPeriod, GetParam());
    processlink::DcsTagConfig config;
    linkcontrol::FillPlantTags(context.Tags, GetParam(), config);
    processlink::BuildLinkTagNames(context.Tags, config);
    std::set<std::string> names{config.MasterSwitchTag, config.WatchdogTag, config.PredControlTag};
    for (const std::string& name : config.LinkTagNames)
      if (!common::TrimRight(name).empty()) names.insert(common::TrimRight(name));
    allTags.assign(names.begin(), names.end());
    readTags = allTags;
    for (const std::string& tag : allTags) {
      if (tag.ends_with(".SP") || tag == config.WatchdogTag) writtenTags.push_back(tag);
    }
  }

  // Every tag of the link has an item, the read ones among the tags the bridge puts, the written
  // ones among those it takes.
  void ExpectEveryLinkTagOnTheServer() {
    const processlink::LinkState& link = parts->link;
    const int reads = link.Counts.ReadCount;
    ASSERT_GT(reads, 0);
    ASSERT_GT(link.Counts.WriteCount, 0);
    for (int i = 1; i <= reads + link.Counts.WriteCount; ++i) {
      const std::string tag = common::TrimRight(link.LinkTagList[static_cast<std::size_t>(i)]);
      if (tag.empty()) continue;
      EXPECT_GT(link.OpcItemHandles[static_cast<std::size_t>(i)], 0) << tag;
      const auto& side = i <= reads ? readTags : writtenTags;
      EXPECT_NE(std::ranges::find(side, tag), side.end()) << tag;
    }
  }

  // The write slot of `tag` in the link.
  std::size_t WriteSlot(const std::string& tag) const {
    const processlink::LinkState& link = parts->link;
    for (int n = 1; n <= link.Counts.WriteCount; ++n) {
      const auto at = static_cast<std::size_t>(link.Counts.ReadCount + n);
      if (common::TrimRight(link.LinkTagList[at]) == tag) return static_cast<std::size_t>(n);
    }
    ADD_FAILURE() << tag << " is not written";
    return 0;
  }
  // The value the plant took under `tag` last by `time`.
  std::optional<double> AtThePlant(const std::string& tag, ui::WallTime time) const {
    std::optional<double> value;
    for (const auto& write : bridge->Writes())
      if (write.tag == tag && write.time <= time) value = write.value;
    return value;
  }
  // The values the plant took under `tag`, with their times.
  std::vector<OpcPlantBridge::Write> WritesOf(const std::string& tag) const {
    std::vector<OpcPlantBridge::Write> writes;
    for (const auto& write : bridge->Writes())
      if (write.tag == tag) writes.push_back(write);
    return writes;
  }

  // The first CV's process value goes bad on the server in each way in turn: the program stays
  // up, keeps the last good value in the link and in its files, marks the CV's quality BAD and
  // says so in the banner; once good again the value flows and the quality is GOOD.
  void ExpectBadValuesRidden() {
    const std::string pv = common::TrimRight(shell.Tags.OutputNames[1]) + ".PV";
    const processlink::LinkState& link = parts->link;
    int index = 0;
    for (int i = 1; i <= link.Counts.ReadCount; ++i)
      if (common::TrimRight(link.LinkTagList[static_cast<std::size_t>(i)]) == pv) index = i;
    ASSERT_GT(index, 0);
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"NaN", [&] { return server->SetValue(pv, std::nan("")); }},
        {"PlusInfinity", [&] { return server->SetValue(pv, HUGE_VAL); }},
        {"MinusInfinity", [&] { return server->SetValue(pv, -HUGE_VAL); }},
        {"BeyondFloat", [&] { return server->SetValue(pv, 1e300); }},
        {"SensorFailure", [&] { return server->SetStatus(pv, "BadSensorFailure"); }},
        {"Uncertain", [&] { return server->SetStatus(pv, "UncertainLastUsableValue"); }},
    };
    for (const auto& [name, set] : cases) {
      SCOPED_TRACE(name);
      const float lastGood = link.LinkValues[static_cast<std::size_t>(index)];
      bridge->Hold(pv);
      ASSERT_TRUE(set());
      Run(LinkPeriod + 1);
      EXPECT_EQ(S().LinkStatus[1], 1);
      EXPECT_TRUE(link.LinkValueBad[static_cast<std::size_t>(index)]);
      EXPECT_EQ(link.LinkValues[static_cast<std::size_t>(index)], lastGood);
      EXPECT_NEAR(S().Displayed.Process.Cv[1].CvProcessValue, lastGood, 1e-3);
      EXPECT_EQ(S().Displayed.Process.Cv[1].CvQuality, "BAD ");
      const std::string banner = W().operatorGrids.Label62.Caption();
      EXPECT_NE(banner.find(processlink::OpcBadValuesText), std::string::npos) << banner;
      for (const char* extension : {".TV3", ".TV4"}) {
        const std::string text = temp.Get(std::string("online/SHELL/SHELL") + extension);
        EXPECT_EQ(text.find("NaN"), std::string::npos) << extension;
        EXPECT_EQ(text.find("Inf"), std::string::npos) << extension;
      }
      bridge->Release(pv);
      Run(LinkPeriod + 1);
      EXPECT_FALSE(link.LinkValueBad[static_cast<std::size_t>(index)]);
      EXPECT_EQ(S().Displayed.Process.Cv[1].CvQuality, "GOOD");
    }
  }

  // Runs the program one virtual second at a time until the link has read again since `since`,
  // for at most `limit` of real time; true when it has.
  bool RunUntilValuesFlow(ui::WallTime since, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      Run(1);
      if (S().LinkStatus[1] == 1 && parts->link.OpcLastRead > since) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // The server stalls for 20 s, then is killed and started again: the program stays up, no pass
  // waits on the silent server (a pass that did would hold the window thread for seconds; the
  // bound leaves room for a test machine loaded by the parallel tests), the banner and the link
  // status say the link is down, and the values flow again without an operator, the master switch
  // starting the controller again.
  void ExpectAStallAndARestartRidden() {
    longestPass = {};
    beforeEachSecond = {};
    ASSERT_TRUE(server->Stall(true));
    const ui::WallTime stalled = env.clock.Now();
    // The stall lasts 20 s of real time and of the program's time alike.
    for (int s = 0; s < 20; ++s) {
      const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      Run(1);
      std::this_thread::sleep_until(next);
    }
    EXPECT_EQ(S().LinkStatus[1], 0);
    // The banner as the last display pass showed it.
    const forms::Label& banner = W().operatorGrids.Label62;
    EXPECT_TRUE(banner.Visible());
    EXPECT_NE(banner.Caption().find(processlink::OpcLinkDownText), std::string::npos)
        << banner.Caption();
    ASSERT_TRUE(server->Stall(false));
    beforeEachSecond = [this] { bridge->Step(); };
    EXPECT_TRUE(RunUntilValuesFlow(stalled, std::chrono::seconds(60)));

    beforeEachSecond = {};
    server->Kill();
    const ui::WallTime killed = env.clock.Now();
    Run(LinkPeriod + 1);
    EXPECT_EQ(S().LinkStatus[1], 0);
    ASSERT_TRUE(server->Restart()) << server->Output();
    bridge = std::make_unique<OpcPlantBridge>(server->Endpoint(), *plant, env.clock, readTags,
                                              writtenTags, link::LoadUaSecurity(onlineDir));
    ASSERT_TRUE(bridge->Ready());
    beforeEachSecond = [this] { bridge->Step(); };
    plant->Set("MASTER", 1);
    EXPECT_TRUE(RunUntilValuesFlow(killed, std::chrono::seconds(60)));
    Run(LinkPeriod + W().SchedulerTick + 1);
    EXPECT_NE(common::TrimRight(S().ControllerMode[1]), "OFF");  // started again
    EXPECT_LT(longestPass, std::chrono::seconds(2));
    EXPECT_TRUE(env.dialogs.Shown().empty());
  }

  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
  std::vector<std::string> allTags, readTags, writtenTags;
  std::unique_ptr<WriteRecordingModule> recorder;
  std::unique_ptr<OpcPlantBridge> bridge;
};

TEST_P(OpcClosedLoopTest, PredictsControlsThroughAFeedStepStopsOnTheMasterThenLosesTheServer) {
  const ui::WallTime start = env.clock.Now();
  const std::vector<std::string> modes = RunFeedStep({});
  ExpectPredictedThenControlled(modes);
  ExpectEveryLinkTagOnTheServer();
  EXPECT_EQ(common::TrimRight(S().LinkSwitch[1]), "ON");
  EXPECT_EQ(S().LinkStatus[1], 1);
  // The link runs in the program: no link program was started.
  EXPECT_TRUE(processes->Starts().empty());

  // The watchdog alternates, written every control cycle from the first on.
  const auto watchdog = WritesOf("WATCHDOG");
  ASSERT_GE(watchdog.size(), 2u);
  for (std::size_t n = 1; n < watchdog.size(); ++n) {
    EXPECT_EQ(watchdog[n].value, 1 - watchdog[n - 1].value) << n;
    EXPECT_LE(watchdog[n].time - watchdog[n - 1].time,
              std::chrono::seconds(RunPeriod + W().SchedulerTick + 1))
        << n;
  }
  EXPECT_LE(watchdog.front().time - start, std::chrono::seconds(RunPeriod + W().SchedulerTick + 1));
  EXPECT_GE(watchdog.size(), 28u);

  // Every control cycle writes a new setpoint for every MV, inside its limits and moves, and the
  // plant takes it; nothing is written while predicting.
  for (int i = 1; i <= shell.Tags.NumMV; ++i) {
    const common::MvTuning& mv = shell.Tuning.Mv[i];
    const std::string tag = MvName(i) + ".SP";
    const std::size_t slot = WriteSlot(tag);
    ASSERT_GT(slot, 0u);
    double setpoint = steady.at(MvName(i));
    std::set<std::int64_t> minutesWritten;
    for (const auto& list : recorder->lists) {
      ASSERT_LT(slot, list.values.size());
      const std::optional<double> value = NumberOf(list.values[slot]);
      if (!value) continue;
      EXPECT_LE(*value, mv.MvLimitHigh + 1e-4) << tag;
      EXPECT_GE(*value, mv.MvLimitLow - 1e-4) << tag;
      EXPECT_LE(std::abs(*value - setpoint), mv.MvMoveSize + 1e-4) << tag;
      setpoint = *value;
      EXPECT_EQ(AtThePlant(tag, list.time + std::chrono::seconds(2)), *value) << tag;
      minutesWritten.insert(
          std::chrono::duration_cast<std::chrono::minutes>(list.time - start).count());
    }
    for (int minute = 6; minute < 30; ++minute)
      EXPECT_TRUE(minutesWritten.contains(minute)) << tag << " minute " << minute;
    for (int minute = 0; minute < 5; ++minute)
      EXPECT_FALSE(minutesWritten.contains(minute)) << tag << " predicting, minute " << minute;
  }

  ExpectBadValuesRidden();
  // Nothing written to the plant is not finite.
  for (const auto& list : recorder->lists) {
    for (const processlink::OpcValue& value : list.values) {
      const std::optional<double> number = NumberOf(value);
      EXPECT_TRUE(!number || std::isfinite(*number));
    }
  }

  ExpectMasterOffStops();
  ExpectAStallAndARestartRidden();

  // The server is gone: the link status drops and nothing is mapped any more.
  beforeEachSecond = {};
  server->Kill();
  parts->link.LinkValues.fill(9.0f);
  const ui::WallTime lastRead = parts->link.OpcLastRead;
  Run(LinkPeriod + W().SchedulerTick + 1);
  EXPECT_EQ(S().LinkStatus[1], 0);
  const int reads = parts->link.Counts.ReadCount;
  for (int i = 1; i <= reads; ++i)
    EXPECT_EQ(parts->link.LinkValues[static_cast<std::size_t>(i)], 9.0f) << i;
  EXPECT_EQ(parts->link.OpcLastRead, lastRead);

  // Past the data age limit the last values no longer pass for good: the CV reads BAD in the
  // program and in its process-data file, and the banner says why.
  EXPECT_EQ(S().Displayed.Process.Cv[1].CvQuality, "GOOD");
  Run(3 * LinkPeriod + RunPeriod + 5);
  EXPECT_EQ(S().Displayed.Process.Cv[1].CvQuality, "BAD ");
  EXPECT_NE(temp.Get("online/SHELL/SHELL.TV4").find("'BAD '"), std::string::npos);
  const std::string banner = W().operatorGrids.Label62.Caption();
  EXPECT_NE(banner.find(processlink::PlantValuesTooOldText), std::string::npos) << banner;
}

INSTANTIATE_TEST_SUITE_P(Links, OpcClosedLoopTest, ::testing::Values("TORVEOPC", "RTPOPC"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace torve::console::testing
