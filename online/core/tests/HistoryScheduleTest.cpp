// When the history update writes records: one per control pass a run period apart, two after a
// missed pass, none inside a period; and never a wait inside the pass for a database that another
// program holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "HistoryFixture.h"
#include "torve/db/Database.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/HistoryDatabase.h"

namespace torve::online::testing {
namespace {

using namespace std::chrono_literals;

struct PassSpacingCase {
  const char* label;
  int period;                   // run period, seconds
  std::vector<double> spacing;  // seconds from one pass's history update to the next
  // The times of the records written after the first pass's pair (07:59:xx and 08:00:00), in
  // date order.
  const char* records;
};

class HistoryPassSpacingTest : public HistoryFixture,
                               public ::testing::WithParamInterface<PassSpacingCase> {};

TEST_P(HistoryPassSpacingTest, EachPassWritesItsRecordsDatedAtThePass) {
  const PassSpacingCase& c = GetParam();
  state.QueuePeriod[1] = c.period;
  Setup();
  Running(1);
  UpdateHistoryDatabase(state);  // the header is a year old: two records
  for (const double seconds : c.spacing) {
    env.clock.Hold(std::chrono::milliseconds(std::lround(seconds * 1000)));
    UpdateHistoryDatabase(state);
  }
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT time(\"Date_Time\") FROM \"Service_Factors\" WHERE rowid > 3 "
                   "ORDER BY \"Date_Time\""),
            c.records);
  EXPECT_EQ(Records("CV_Factors"), Records("Service_Factors"));
}

// Each pass's history update comes after its own work (the link, the library call), which takes
// a varying time, so updates one period apart are spaced a little more or less than a period.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryPassSpacingTest,
    ::testing::Values(
        PassSpacingCase{"OnePeriodApartWithJitter",
                        5,
                        {5.3, 4.7, 5.4, 4.7, 4.9},
                        "08:00:05\n08:00:10\n08:00:15\n08:00:20\n08:00:25\n"},
        PassSpacingCase{
            "AHairShort", 5, {4.95, 4.95, 4.95, 4.95}, "08:00:04\n08:00:09\n08:00:14\n08:00:19\n"},
        PassSpacingCase{
            "AHairLong", 5, {5.05, 5.05, 5.05, 5.05}, "08:00:05\n08:00:10\n08:00:15\n08:00:20\n"},
        PassSpacingCase{"AMissedPassAHairShort",
                        5,
                        {5.0, 9.9, 5.0},
                        "08:00:05\n08:00:09\n08:00:14\n08:00:19\n"},
        PassSpacingCase{"AMissedPassAHairLong",
                        5,
                        {5.0, 10.1, 5.0},
                        "08:00:05\n08:00:10\n08:00:15\n08:00:20\n"},
        PassSpacingCase{"ALatePassThenAnEarlyOne",
                        5,
                        {5.0, 7.5, 2.5, 5.0},
                        "08:00:05\n08:00:12\n08:00:15\n08:00:20\n"},
        PassSpacingCase{"ALongGapGivesTwoRecords",
                        5,
                        {5.0, 30.0, 5.0},
                        "08:00:05\n08:00:30\n08:00:35\n08:00:40\n"},
        PassSpacingCase{
            "PassesInsideARunPeriodWriteNothing", 60, {5, 5, 40, 4, 5, 60}, "08:00:54\n08:01:59\n"},
        PassSpacingCase{"ARunPeriodMissedGivesTwoRecords",
                        60,
                        {60, 115, 60},
                        "08:01:00\n08:01:55\n08:02:55\n08:03:55\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HistoryFixture, ADatabaseAnotherProgramHoldsIsSkippedWithoutWaitingAndSaid) {
  state.QueuePeriod[1] = 5;
  Setup();
  Running(1);
  {
    db::Database other = db::Database::Open(Db(), db::Access::ReadWrite);
    db::Transaction holding(other);
    const auto before = env.clock.Monotonic();
    UpdateHistoryDatabase(state);
    EXPECT_EQ(env.clock.Monotonic(), before);  // the pass keeps its time
    const std::string said =
        "History DataBase Not Updated - " + Db().string() + ": database is locked";
    EXPECT_EQ(BannerText(state), said);
    env.clock.Hold(5s);
    UpdateHistoryDatabase(state);
    EXPECT_EQ(BannerText(state), said);  // while it holds
  }
  env.clock.Hold(5s);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(BannerText(state), "");
  EXPECT_EQ(Records("Service_Factors"), 3);
}

}  // namespace
}  // namespace torve::online::testing
