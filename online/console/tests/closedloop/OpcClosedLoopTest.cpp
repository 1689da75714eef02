// The online program closing the loop over each OPC kind of link: the plant stands behind the OPC
// UA test server, reached through a session of its own; the controller predicts, then controls
// through a feed step, stops on the master switch, rides out a stalled and a restarted server,
// and with the server gone its link is down. The server offers no None endpoint and no anonymous
// session: the link signs in as a user over Basic256Sha256 SignAndEncrypt, the server's
// certificate trusted in the online folder.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SecuredOpcFixture.h"
#include "torve/common/Text.h"
#include "torve/processlink/Messages.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;

class OpcClosedLoopTest : public SecuredOpcFixture,
                          public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    StartSecured(GetParam());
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
      EXPECT_EQ(S().LinkInput.Status(1), 1);
      EXPECT_TRUE(link.LinkValueBad[static_cast<std::size_t>(index)]);
      EXPECT_EQ(link.LinkValues[static_cast<std::size_t>(index)], lastGood);
      EXPECT_NEAR(S().Displayed().Process.Cv[1].CvProcessValue, lastGood, 1e-3);
      EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "BAD ");
      const std::string banner = W().operatorGrids.alarmBanner.Caption();
      EXPECT_NE(banner.find(processlink::OpcBadValuesText), std::string::npos) << banner;
      for (const char* extension : {".TV3", ".TV4"}) {
        const std::string text = temp.Get(std::string("online/SHELL/SHELL") + extension);
        EXPECT_EQ(text.find("NaN"), std::string::npos) << extension;
        EXPECT_EQ(text.find("Inf"), std::string::npos) << extension;
      }
      bridge->Release(pv);
      Run(LinkPeriod + 1);
      EXPECT_FALSE(link.LinkValueBad[static_cast<std::size_t>(index)]);
      EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "GOOD");
    }
  }

  // The server stalls for 20 s, then is killed and started again: the program stays up, no pass
  // holds the window thread while it waits on the silent server (the bound leaves room for a
  // sanitized build's work; a busy machine's waits for a processor are not counted), the values
  // go bad, then the banner and the link status say the link is down, and the values flow again
  // without an operator, the master switch starting the controller again.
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
    // The pass that met the stall went on with the values bad; once the call's limit has passed,
    // the next one finds the connection lost.
    EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "BAD ");
    Run(LinkPeriod);
    EXPECT_EQ(S().LinkInput.Status(1), 0);
    // The banner as the last display pass showed it.
    const forms::Label& banner = W().operatorGrids.alarmBanner;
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
    EXPECT_EQ(S().LinkInput.Status(1), 0);
    ASSERT_TRUE(server->Restart()) << server->Output();
    bridge = std::make_unique<OpcPlantBridge>(server->Endpoint(), *plant, env.clock, readTags,
                                              writtenTags, link::LoadUaSecurity(onlineDir));
    ASSERT_TRUE(bridge->Ready());
    beforeEachSecond = [this] { bridge->Step(); };
    plant->Set("MASTER", 1);
    EXPECT_TRUE(RunUntilValuesFlow(killed, std::chrono::seconds(60)));
    Run(LinkPeriod + W().SchedulerTick + 1);
    EXPECT_NE(common::TrimRight(S().RunSettings.Mode(1)), "OFF");  // started again
    EXPECT_LT(longestPass, std::chrono::seconds(2));
    EXPECT_TRUE(env.dialogs.Shown().empty());
  }
};

TEST_P(OpcClosedLoopTest, PredictsControlsThroughAFeedStepStopsOnTheMasterThenLosesTheServer) {
  const ui::WallTime start = env.clock.Now();
  const std::vector<std::string> modes = RunFeedStep({});
  ExpectPredictedThenControlled(modes);
  ExpectEveryLinkTagOnTheServer();
  EXPECT_EQ(common::TrimRight(S().LinkControl.Switch(1)), "ON");
  EXPECT_EQ(S().LinkInput.Status(1), 1);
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
  EXPECT_EQ(S().LinkInput.Status(1), 0);
  const int reads = parts->link.Counts.ReadCount;
  for (int i = 1; i <= reads; ++i)
    EXPECT_EQ(parts->link.LinkValues[static_cast<std::size_t>(i)], 9.0f) << i;
  EXPECT_EQ(parts->link.OpcLastRead, lastRead);

  // Past the data age limit the last values no longer pass for good: the CV reads BAD in the
  // program and in its process-data file, and the banner says why.
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "GOOD");
  Run(3 * LinkPeriod + RunPeriod + 5);
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "BAD ");
  EXPECT_NE(temp.Get("online/SHELL/SHELL.TV4").find("'BAD '"), std::string::npos);
  const std::string banner = W().operatorGrids.alarmBanner.Caption();
  EXPECT_NE(banner.find(processlink::OpcLinkDownTooOldText), std::string::npos) << banner;
}

INSTANTIATE_TEST_SUITE_P(Links, OpcClosedLoopTest, ::testing::Values("TORVEOPC", "RTPOPC"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace torve::console::testing
