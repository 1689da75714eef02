// libtorvelnk.so started while the server cannot give its namespace table: the link has no item,
// so no read says success, and the supervision tick asks for the items again until the server
// gives them, the values coming within two ticks of the server being sane.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "Eventually.h"
#include "LibraryFixture.h"
#include "TestServer.h"
#include "torve/linklib/LinkConstants.h"
#include "torve/linklib/LinkLibrary.h"

namespace torve::linklib {
namespace {

using link::testing::Eventually;
using link::testing::TestServer;

using LibraryItemRepair = LibraryFixture;

TEST_F(LibraryItemRepair, ALinkStartedWithoutItemsGetsThemAtTheTicks) {
  if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const fs::testing::TempFolder serverFolder;
  link::testing::TestServerOptions options;
  options.tags = {{"R1", "Double"}, {"W1", "Double"}};
  options.faultNamespaceRead = true;
  TestServer server(serverFolder.path(), options);
  ASSERT_TRUE(server.Started()) << server.Output();
  ASSERT_TRUE(server.SetValue("R1", 1.5));
  std::ofstream(folder.path() / "OpcSecurity.ini")
      << "[" << server.Endpoint() << "]\nPolicy=None\n";
  LinkLibrary library(TORVELNK_FILE);
  ASSERT_TRUE(library.Load()) << library.LoadError();
  library.AttachHost(clock, dialogs);
  library.DEBUG_MODE(1);
  library.INITIALIZE("UNIT1", 1, 1, -1, server.Endpoint().c_str(), "", "DMC", "");
  library.ADD_TAG(0, "R1", 2);
  library.ADD_TAG(1, "W1", 2);
  ASSERT_EQ(library.START_COMMUNICATIONS(), 1) << ::testing::PrintToString(LogTexts());
  float values[1] = {7.0f};
  clock.ProcessEvents();
  EXPECT_EQ(library.READ_VALUE_LIST(values), 0);

  // A tick while the table still cannot be read changes nothing.
  clock.Wait(ui::Milliseconds(kStartPeriodMs));
  EXPECT_FALSE(Eventually(
      [&] {
        clock.ProcessEvents();
        return library.READ_VALUE_LIST(values) == 1;
      },
      std::chrono::milliseconds(500)));

  ASSERT_TRUE(server.FaultNamespaceRead(false));
  bool read = false;
  for (int tick = 0; tick < 2 && !read; ++tick) {
    clock.Wait(ui::Milliseconds(kStartPeriodMs));
    read = Eventually([&] {
      clock.ProcessEvents();
      return library.READ_VALUE_LIST(values) == 1 && values[0] == 1.5f;
    });
  }
  ASSERT_TRUE(read) << values[0] << ::testing::PrintToString(LogTexts());
  // The write tag's item is there too: its writes reach the server.
  EXPECT_TRUE(Eventually([&] {
    clock.ProcessEvents();
    library.WRITE_VALUE("W1", 2.0f);
    return server.RequestCounts()["Write"] > 0;
  })) << ::testing::PrintToString(LogTexts());
}

}  // namespace
}  // namespace torve::linklib
