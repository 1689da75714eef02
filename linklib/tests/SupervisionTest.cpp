// SET_FREQUENCY and the supervision tick: judging data, the refresh rule, reconnects and the
// switch between the primary and the backup DDE server.

#include "LinkFixture.h"

namespace torve::linklib::testing {
namespace {

class Supervision : public LinkFixture {
 protected:
  Supervision() { Make(); }

  // Starts a link with one read tag, R, and one write tag, W. An empty server2 means that no
  // backup is registered with the DDE fake.
  void StartDde(const char* server1 = "SRV1", const char* server2 = "") {
    dde->AddServer(server1, "TOPIC");
    if (*server2 != '\0') dde->AddServer(server2, "TOPIC");
    ASSERT_EQ(Init(1, 1, 0, server1, server2), 1);
    AddTags({"R", "W"});
    ASSERT_EQ(core->StartCommunications(), 1);
  }

  // The log texts since StartLogging that equal `text`.
  long Count(const std::string& text) const {
    const std::vector<std::string> texts = LoggedTexts();
    return std::count(texts.begin(), texts.end(), text);
  }
};

// Whether 5 is refused depends on the recorded period: against 5000 ms it changes nothing and
// returns 0, but after 20 it is a new request and is clamped to 10 s. Zero is accepted and keeps
// 10000. Six calls leave three log lines, since the first 5, the 0 and the repeated 30 log
// nothing.
TEST_F(Supervision, SetFrequencyFollowsTheRecordedPeriod) {
  ASSERT_EQ(Init(1, 1), 1);
  StartLogging();
  EXPECT_EQ(core->SetFrequency(5), 0);  // equals the recorded 5000 ms; no timer yet
  EXPECT_FALSE(core->State().TimerRunning);
  EXPECT_EQ(core->SetFrequency(20), 1);
  EXPECT_EQ(core->SetFrequency(5), 1);
  EXPECT_EQ(core->State().RecordedPeriod, 10000);
  EXPECT_EQ(core->SetFrequency(0), 1);
  EXPECT_EQ(core->State().RecordedPeriod, 10000);
  EXPECT_EQ(core->SetFrequency(30), 1);
  EXPECT_EQ(core->SetFrequency(30), 1);
  EXPECT_EQ(LoggedTexts(),
            (std::vector<std::string>{"New frequency requested = 20 seconds",
                                      "New frequency requested = 5 seconds, clamping at 10 seconds",
                                      "New frequency requested = 30 seconds"}));
}

TEST_F(Supervision, APeriodBeyondThirtyTwoBitMillisecondsChangesNothing) {
  ASSERT_EQ(Init(1, 1), 1);
  EXPECT_EQ(core->SetFrequency(20), 1);
  // 2147484 s would be 2147484000 ms, above the 32-bit maximum of 2147483647, and its negative
  // lies below the minimum. Such calls still return 1, but both periods stay at 20000.
  for (std::int32_t seconds : {2147484, -2147484, std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(core->SetFrequency(seconds), 1) << seconds;
    EXPECT_EQ(core->State().RecordedPeriod, 20000);
    EXPECT_EQ(core->State().RequestedPeriod, 20000);
  }
  // The longest period that fits: 2147483000 ms.
  EXPECT_EQ(core->SetFrequency(2147483), 1);
  EXPECT_EQ(core->State().RecordedPeriod, 2147483000);
}

// The silent time is the number of silent ticks times the period. 1000 x 2147483 is 2147483000 and
// still fits in 32 signed bits; 1001 x 2147483 is 2149630483 and does not. A wrapped, negative
// product would fall below the 180 s limit and one reconnect would be missing from the count.
TEST_F(Supervision, TheRefreshRuleHoldsForTheLongestPeriod) {
  dde->AddServer("SRV1", "TOPIC");
  ASSERT_EQ(Init(1, 1), 1);
  AddTags({"R", "W"});
  core->SetFrequency(2147483);
  ASSERT_EQ(core->StartCommunications(), 1);  // ticks every 5 s, each counting 2147483 s
  const auto connects = [&] {
    return std::count_if(dde->Calls().begin(), dde->Calls().end(),
                         [](const std::string& call) { return call.rfind("Connect", 0) == 0; });
  };
  // Taken after the start, so that the start's own connection is not counted.
  const long before = connects();
  Pump(5000 * 1001);  // at the 1001st silent tick the product passes 2^31
  EXPECT_EQ(connects() - before, 1001);
}

struct RefreshCase {
  std::int32_t frequency;  // 0: none before the start
  int silentTicks;         // the tick that first refreshes
};

class RefreshRule : public Supervision, public ::testing::WithParamInterface<RefreshCase> {};

// Pumps to one tick before the expected refresh, then over it, so a refresh that comes a tick
// early or late fails.
TEST_P(RefreshRule, RefreshesAndReconnectsAfterMoreThan180SecondsWithoutValues) {
  dde->AddServer("SRV1", "TOPIC");
  ASSERT_EQ(Init(1, 1), 1);
  AddTags({"R", "W"});
  if (GetParam().frequency != 0) core->SetFrequency(GetParam().frequency);
  ASSERT_EQ(core->StartCommunications(), 1);  // the timer runs every 5 s from here
  StartLogging();
  Pump(5000 * (GetParam().silentTicks - 1));
  EXPECT_EQ(Count("Communications Refreshing"), 0);
  Pump(5000);
  EXPECT_EQ(Count("Communications Refreshing"), 1);
  EXPECT_EQ(Count("Trying to reconnect to Server"), 1);
  Pump(5000);  // and again at every tick until a value arrives
  EXPECT_EQ(Count("Communications Refreshing"), 2);
  // One value ends the silence: the next tick adds no refresh.
  dde->SendData("R", "1");
  Pump(5000);
  EXPECT_EQ(Count("Communications Refreshing"), 2);
}

// The limit must be passed, not just reached. With the default, 36 ticks of 5 s make exactly 180
// and the 37th makes 185. With a frequency of 20 the timer still ticks every 5 s but each tick
// counts 20 s, so nine make 180 and the tenth makes 200.
INSTANTIATE_TEST_SUITE_P(Periods, RefreshRule,
                         ::testing::Values(RefreshCase{0, 37}, RefreshCase{20, 10}));

struct ApacsCase {
  const char* server;
  const char* value;
  bool bad;
};

class ApacsRule : public Supervision, public ::testing::WithParamInterface<ApacsCase> {};

// A bad value must log exactly these three lines in one tick, and a good one must log nothing.
TEST_P(ApacsRule, ReadValuesNotAboveMinus9000AreBadForSuchServers) {
  StartDde(GetParam().server);
  dde->SendData("R", GetParam().value);
  StartLogging();
  Pump(5000);
  const std::vector<std::string> bad{"Bad DDE Data From Tag: R",
                                     "Bad data. OUT file data will not be sent to the server.",
                                     "Bad Data From Server"};
  EXPECT_EQ(LoggedTexts(), GetParam().bad ? bad : std::vector<std::string>{});
}

// -9000 itself is already bad and -8999.9 is not. For SRV1 even -9500 is an ordinary value, so the
// limit depends on the server's name.
INSTANTIATE_TEST_SUITE_P(Values, ApacsRule,
                         ::testing::Values(ApacsCase{"apacs1", "-9000", true},
                                           ApacsCase{"APACS1", "-8999.9", false},
                                           ApacsCase{"SRV1", "-9500", false}));

// Each round sends a fresh bad value and pumps one 5 s tick. After nine the error count is 9
// without a reconnect; the tenth moves both advise loops to SRV2 and leaves none on SRV1. The
// second round is checked only after its tenth tick, when exactly one move back to the primary
// must have been logged.
TEST_F(Supervision, NineBadTicksKeepTheServerTheTenthTakesTheBackupTheNextThePrimary) {
  StartDde("SRV1", "SRV2");
  StartLogging();
  for (int tick = 1; tick <= 9; ++tick) {
    dde->SendData("R", "nan");
    Pump(5000);
  }
  EXPECT_EQ(Count("Trying to reconnect to Server"), 0);
  EXPECT_EQ(core->State().ErrorCount, 9);
  dde->SendData("R", "nan");
  Pump(5000);
  EXPECT_EQ(core->State().ActiveServer, 2);
  EXPECT_EQ(Count("Switching to backup DDE server"), 1);
  EXPECT_EQ(dde->AdviseLoops(), (std::set<std::string>{"SRV2/R", "SRV2/W"}));
  for (int tick = 1; tick <= 10; ++tick) {
    dde->SendData("R", "nan");
    Pump(5000);
  }
  EXPECT_EQ(core->State().ActiveServer, 1);
  EXPECT_EQ(Count("Switching to primary DDE server"), 1);
  EXPECT_EQ(dde->AdviseLoops(), (std::set<std::string>{"SRV1/R", "SRV1/W"}));
}

// Unlike bad data, which is borne for nine ticks, a disconnect makes the very next tick reconnect.
// The server is also removed, so that attempt fails for both tags; once it is back, a single tick
// restores the conversation.
TEST_F(Supervision, AFailedReconnectIsLostAndRetriedAtTheNextTick) {
  StartDde();
  dde->DropServer("SRV1");
  dde->RemoveServer("SRV1");
  StartLogging();
  Pump(5000);
  EXPECT_EQ(LoggedTexts(),
            (std::vector<std::string>{"Disconnect received from DDE Server",
                                      "Bad data. OUT file data will not be sent to the server.",
                                      "Trying to reconnect to Server", "Can't find Server",
                                      "Communications for R could not be started",
                                      "Communications for W could not be started",
                                      "Lost Connection With Server"}));
  dde->AddServer("SRV1", "TOPIC");
  Pump(5000);
  EXPECT_EQ(dde->OpenConversations(), 1);
}

TEST_F(Supervision, TheTickDoesNothingBeforeInitializeOrAfterAStop) {
  StartDde();
  core->StopCommunications();
  // Counted after the stop, so that the calls the stop itself makes do not matter.
  const std::size_t calls = dde->Calls().size();
  core->TimerTick();
  Pump(60000);
  EXPECT_EQ(dde->Calls().size(), calls);
}

}  // namespace
}  // namespace torve::linklib::testing
