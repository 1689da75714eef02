// The link start against OPC UA servers that make its items hard to get: one that cannot tell its
// namespace table for a while, and one that takes a single node per call.

#include <algorithm>
#include <chrono>
#include <string>

#include "SecuredOpcFixture.h"
#include "torve/common/Text.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using namespace std::chrono_literals;

constexpr int StartPeriod = 5;  // seconds: the run period and the link period

class OpcLinkStartTest : public SecuredOpcFixture {
 protected:
  OpcLinkStartTest() : SecuredOpcFixture(StartPeriod, StartPeriod) {}

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }

  // How many of the link's tags have an item.
  int TagsWithItems() const {
    const processlink::LinkState& link = parts->link;
    int made = 0;
    for (int i = 1; i <= link.Counts.ReadCount + link.Counts.WriteCount; ++i) {
      const std::string tag = common::TrimRight(link.LinkTagList[static_cast<std::size_t>(i)]);
      if (!tag.empty() && link.OpcItemHandles[static_cast<std::size_t>(i)] > 0) ++made;
    }
    return made;
  }
};

// The namespace table cannot be read at the link start, so no item is added; once the server
// tells it again, the items are added within two link periods and their values flow.
TEST_F(OpcLinkStartTest, ItemsRefusedForTheNamespaceTableAreAddedOnceTheServerTellsIt) {
  StartSecured("TORVEOPC");
  plant->Set("MASTER", 1);
  ASSERT_TRUE(server->FaultNamespaceRead(true));
  const int monitoredBefore = server->RequestCounts()["CreateMonitoredItems"];
  StartWarmBoot();
  Run(2 * StartPeriod);
  ASSERT_EQ(server->RequestCounts()["CreateMonitoredItems"], monitoredBefore);
  ASSERT_EQ(S().Displayed().Process.Cv[1].CvQuality, "BAD ");

  ASSERT_TRUE(server->FaultNamespaceRead(false));
  Run(2 * StartPeriod);
  EXPECT_GT(server->RequestCounts()["CreateMonitoredItems"], monitoredBefore);
  Run(StartPeriod);
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "GOOD");
  EXPECT_EQ(S().LinkInput.Status(1), 1);
}

// A server whose limits are one node per read, per write and per monitored-item call: the link
// learns them and gets every item, and the values flow.
TEST_F(OpcLinkStartTest, ALimitOfOneNodePerCallStillGivesEveryItem) {
  serverOptions.operationLimit = 1;
  StartSecured("TORVEOPC");
  plant->Set("MASTER", 1);
  StartWarmBoot();
  ASSERT_TRUE(RunUntilValuesFlow(env.clock.Now(), 120s));
  const processlink::LinkState& link = parts->link;
  int named = 0;
  for (int i = 1; i <= link.Counts.ReadCount + link.Counts.WriteCount; ++i)
    if (!common::TrimRight(link.LinkTagList[static_cast<std::size_t>(i)]).empty()) ++named;
  EXPECT_GT(named, 20);
  EXPECT_EQ(TagsWithItems(), named);
  Run(StartPeriod);
  EXPECT_EQ(S().Displayed().Process.Cv[1].CvQuality, "GOOD");
}

}  // namespace
}  // namespace torve::console::testing
