// libtorvelnk.so as the online program loads it: every export, refusals before INITIALIZE, then a
// whole cycle on a VirtualClock host (DDE: this system has no DDE server, so the start fails with
// its log line; the data exports still act on the registered tags).

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LibraryFixture.h"
#include "torve/linklib/LinkLibrary.h"

namespace torve::linklib {
namespace {

using LibraryLoad = LibraryFixture;

TEST_F(LibraryLoad, EveryExportRefusesBeforeInitializeThenACycleRuns) {
  LinkLibrary library(TORVELNK_FILE);
  ASSERT_TRUE(library.Load()) << library.LoadError();
  library.AttachHost(clock, dialogs);

  float values[3] = {7.0f, 7.0f, 7.0f};
  std::int32_t flags[3] = {7, 7, 7};
  EXPECT_EQ(library.ADD_TAG(0, "MASTER", 6), 0);
  EXPECT_EQ(library.SET_FREQUENCY(20), 0);
  EXPECT_EQ(library.START_COMMUNICATIONS(), 0);
  EXPECT_EQ(library.READ_VALUE("MASTER"), 0.0f);
  EXPECT_EQ(library.READ_VALUE_LIST(values), 0);
  EXPECT_EQ(library.READ_UPDATED_LIST(flags), 0);
  EXPECT_EQ(library.WRITE_VALUE("MASTER", 1.0f), 0);
  EXPECT_EQ(library.WRITE_VALUE_LIST(values), 0);
  EXPECT_EQ(values[0], 7.0f);
  EXPECT_EQ(flags[0], 7);
  // These act before INITIALIZE.
  EXPECT_EQ(library.READ_PERCENT(), 0.0f);
  EXPECT_EQ(library.DEBUG("first"), 0);
  EXPECT_EQ(library.DEBUG_MODE(-1), 1);

  EXPECT_EQ(library.INITIALIZE("UNIT1   ", 2, 1, 0, "Link Appl. #1", "", "PLANT", ""), 1);
  EXPECT_EQ(library.ADD_TAG(0, "MASTER", 6), 1);
  EXPECT_EQ(library.ADD_TAG(1, "FLOW", 4), 1);
  EXPECT_EQ(library.ADD_TAG(2, "VALVE", 5), 1);
  EXPECT_EQ(library.SET_FREQUENCY(20), 1);  // the host's clock runs the timer
  EXPECT_EQ(library.START_COMMUNICATIONS(), 0);
  EXPECT_EQ(library.READ_VALUE_LIST(values), 0);  // copied, but no link
  EXPECT_EQ(values[0], 0.0f);
  EXPECT_EQ(values[2], 7.0f);  // beyond the read tags: left alone
  EXPECT_EQ(library.READ_UPDATED_LIST(flags), 1);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(library.READ_VALUE("FLOW"), 0.0f);
  EXPECT_EQ(library.WRITE_VALUE("VALVE", 3.0f), 1);
  EXPECT_EQ(library.WRITE_VALUE("NOSUCH", 3.0f), 0);
  const float writes[1] = {4.0f};
  EXPECT_EQ(library.WRITE_VALUE_LIST(writes), 1);
  clock.Wait(ui::Milliseconds(20000));  // one tick: no conversation, a reconnect that fails
  EXPECT_EQ(library.READ_PERCENT(), 0.0f);
  library.STOP_COMMUNICATIONS();
  EXPECT_EQ(library.READ_VALUE_LIST(values), 0);
  EXPECT_EQ(library.DEBUG_MODE(0), 0);

  const std::vector<std::string> texts = LogTexts();
  for (const char* expected :
       {"Entering Diagnostic Mode", "Adding Tag_Name[2] = VALVE", "Can not find Server",
        "Trying to reconnect to Server", "Can't find Server", "Leaving STOP_COMMUNICATIONS",
        "Leaving Diagnostic Mode"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  std::ifstream debug(folder / "debug.log");
  std::string line;
  EXPECT_TRUE(std::getline(debug, line));
  EXPECT_EQ(line, "first");
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(LibraryLoad, ClosingTheLibraryStopsCommunicationsAndLeavesDiagnosticMode) {
  {
    LinkLibrary library(TORVELNK_FILE);
    ASSERT_TRUE(library.Load()) << library.LoadError();
    library.AttachHost(clock, dialogs);
    EXPECT_EQ(library.DEBUG_MODE(1), 1);
    EXPECT_EQ(library.INITIALIZE("UNIT2", 1, 1, 0, "SRV", "", "T", ""), 1);
    EXPECT_EQ(library.SET_FREQUENCY(30), 1);
  }
  const std::vector<std::string> texts = LogTexts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[texts.size() - 3], "Entering STOP_COMMUNICATIONS");
  EXPECT_EQ(texts[texts.size() - 2], "Leaving STOP_COMMUNICATIONS");
  EXPECT_EQ(texts.back(), "Leaving Diagnostic Mode");
  clock.Wait(ui::Milliseconds(60000));  // the closed library's timer is gone: nothing runs
}

TEST(LinkLibraryLoad, AMissingFileIsReported) {
  LinkLibrary library("/nonexistent/libtorvelnk.so");
  EXPECT_FALSE(library.Load());
  EXPECT_NE(library.LoadError().find("libtorvelnk.so"), std::string::npos);
}

}  // namespace
}  // namespace torve::linklib
