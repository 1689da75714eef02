// The link switched off by the operator while the OPC UA server answers every request 300 to
// 900 ms late: the link stop removes the group and its items in one call and closes the session,
// with no call per item, also the session of a reconnect under way.

#include <functional>
#include <map>
#include <string>

#include "SecuredOpcFixture.h"
#include "torve/common/Text.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using namespace std::chrono_literals;

class OpcLinkStopTest : public SecuredOpcFixture {
 protected:
  OpcLinkStopTest() : SecuredOpcFixture(10, 10) {}

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    serverOptions.answerSpreadMs = 600;
    StartSecured("TORVEOPC");
  }

  std::map<std::string, int> StopWithAnswersHeld(const std::map<std::string, int>& delaysMs,
                                                 const std::function<void()>& beforeStop = {});
};

// Starts the link and turns it off with the server's answers held as `delaysMs` says, after
// `beforeStop` when given; the requests made from then on, by type, the Publish requests left out.
std::map<std::string, int> OpcLinkStopTest::StopWithAnswersHeld(
    const std::map<std::string, int>& delaysMs, const std::function<void()>& beforeStop) {
  plant->Set("MASTER", 1);
  StartWarmBoot();
  EXPECT_TRUE(RunUntilValuesFlow(env.clock.Now(), 60s));
  EXPECT_GT(parts->link.Counts.ReadCount + parts->link.Counts.WriteCount, 20);
  beforeEachSecond = {};
  EXPECT_TRUE(server->DelayAnswers(delaysMs));
  std::map<std::string, int> before = server->RequestCounts();
  if (beforeStop) beforeStop();

  env.dialogs.ExpectMessageText(
      "Link Status = ON; Turn Link OFF" + S().CrLf + " Link ON/OFF Change May Take Upto 10 Seconds",
      ui::Answer::Yes);
  W().LinkStatus_Click();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_NE(common::TrimRight(S().LinkControl.Switch(1)), "ON");

  std::map<std::string, int> made = server->RequestCounts();
  // The Publish requests the session keeps at the server come and go on their own.
  made.erase("Publish");
  before.erase("Publish");
  for (auto& [type, count] : made) count -= before[type];
  std::erase_if(made, [](const auto& entry) { return entry.second == 0; });
  return made;
}

TEST_F(OpcLinkStopTest, ALinkStopIsOneCallForTheGroupAndTheSessionsClose) {
  const std::map<std::string, int> expected = {{"CloseSession", 1}, {"DeleteSubscriptions", 1}};
  EXPECT_EQ(StopWithAnswersHeld({{"*", 300}}), expected);
}

// The server holds the group's removal past the call limit: the session's close reaches it all
// the same.
TEST_F(OpcLinkStopTest, TheSessionClosesWhileTheGroupsRemovalIsHeld) {
  const std::map<std::string, int> expected = {{"CloseSession", 1}, {"DeleteSubscriptions", 1}};
  EXPECT_EQ(StopWithAnswersHeld({{"DeleteSubscriptions", 6000}}), expected);
}

// The server ends the link's session and holds its answer to the next session's creation 4 s:
// the operator switches the link off while the reconnect waits for it. The stop waits for the
// reconnect and closes the session it made; the one before, the server ended itself.
TEST_F(OpcLinkStopTest, ALinkStopDuringAReconnectClosesTheSessionTheReconnectMade) {
  std::map<std::string, int> made = StopWithAnswersHeld({{"CreateSession", 4000}}, [&] {
    const int sessions = server->RequestCounts()["CreateSession"];
    ASSERT_TRUE(server->KillSessions());
    for (int s = 0; s < 3 * LinkPeriod && server->RequestCounts()["CreateSession"] == sessions; ++s)
      RunInRealTime(1);
    ASSERT_GT(server->RequestCounts()["CreateSession"], sessions) << "no reconnect began";
  });
  EXPECT_EQ(made["CreateSession"], 1);
  EXPECT_EQ(made["CloseSession"], 1) << ::testing::PrintToString(made);
}

}  // namespace
}  // namespace torve::console::testing
