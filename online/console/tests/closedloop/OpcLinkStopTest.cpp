// The link switched off by the operator while the OPC UA server answers every request 300 to
// 900 ms late: the link stop removes the group and its items in one call and closes the session,
// with no call per item.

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
};

TEST_F(OpcLinkStopTest, ALinkStopIsOneCallForTheGroupAndTheSessionsClose) {
  plant->Set("MASTER", 1);
  StartWarmBoot();
  ASSERT_TRUE(RunUntilValuesFlow(env.clock.Now(), 60s));
  ASSERT_GT(parts->link.Counts.ReadCount + parts->link.Counts.WriteCount, 20);
  beforeEachSecond = {};
  ASSERT_TRUE(server->DelayAnswers({{"*", 300}}));
  std::map<std::string, int> before = server->RequestCounts();

  env.dialogs.ExpectMessageText(
      "Link Status = ON; Turn Link OFF" + S().CrLf + " Link ON/OFF Change May Take Upto 10 Seconds",
      ui::Answer::Yes);
  W().LinkStatus_Click();
  ASSERT_TRUE(env.dialogs.AllAnswered());
  ASSERT_NE(common::TrimRight(S().LinkControl.Switch(1)), "ON");

  std::map<std::string, int> made = server->RequestCounts();
  // The Publish requests the session keeps at the server come and go on their own.
  made.erase("Publish");
  before.erase("Publish");
  for (auto& [type, count] : made) count -= before[type];
  std::erase_if(made, [](const auto& entry) { return entry.second == 0; });
  const std::map<std::string, int> expected = {{"CloseSession", 1}, {"DeleteSubscriptions", 1}};
  EXPECT_EQ(made, expected);
}

}  // namespace
}  // namespace torve::console::testing
