// What a quiet pass over an OPC link costs the server: its read, which carries the namespace table,
// and its write, with no read of the table alone in between. The plant stands behind the OPC UA
// test server, 5 s periods.

#include <chrono>
#include <iostream>
#include <map>
#include <string>

#include "SecuredOpcFixture.h"
#include "torve/common/Text.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using namespace std::chrono_literals;

constexpr int QuietPeriod = 5;  // seconds: the run period, the link period and the scheduler tick
constexpr std::size_t PassesCounted = 4;

class OpcQuietPassTest : public SecuredOpcFixture {
 protected:
  OpcQuietPassTest() : SecuredOpcFixture(QuietPeriod, QuietPeriod) {}

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    StartSecured("TORVEOPC");
    StartControlling();
  }
};

TEST_F(OpcQuietPassTest, CostsItsReadAndItsWriteWithoutAReadOfTheNamespaceTable) {
  Run(12 * QuietPeriod);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  // The plant's own session reads too: it rests while the link's requests are counted.
  beforeEachSecond = {};
  std::map<std::string, int> before = server->RequestCounts();
  const std::size_t lists = recorder->lists.size();
  for (int s = 0; s < static_cast<int>(PassesCounted + 1) * QuietPeriod &&
                  recorder->lists.size() < lists + PassesCounted;
       ++s)
    Run(1);
  std::map<std::string, int> made = server->RequestCounts();
  const int passes = static_cast<int>(recorder->lists.size() - lists);
  ASSERT_EQ(passes, static_cast<int>(PassesCounted)) << "the controller wrote every period";
  const int reads = made["Read"] - before["Read"];
  const int writes = made["Write"] - before["Write"];
  const int tableReads = made["NamespaceArrayRead"] - before["NamespaceArrayRead"];
  std::cout << passes << " passes: " << reads << " Read (" << tableReads
            << " of the namespace table alone) and " << writes << " Write requests\n";
  EXPECT_EQ(tableReads, 0);
  EXPECT_EQ(writes, passes);
  // A read a link period, a pass's first among them.
  EXPECT_LE(reads, passes + 1);
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

}  // namespace
}  // namespace torve::console::testing
