// When the history update writes records: one per control pass a run period apart, two after a
// missed pass, none inside a period; which record a full table gives up, whatever the wall clock
// does; and never a wait inside the pass for a database that another program holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "HistoryFixture.h"
#include "torve/db/Database.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/HistoryDatabase.h"

namespace torve::online::testing {
namespace {

using namespace std::chrono_literals;

constexpr int NotReplaced = -1;

struct PassSpacingCase {
  const char* label;
  int period;                   // run period, seconds
  std::vector<double> spacing;  // seconds from one pass's history update to the next
  // The times of the data records of the database in place at the end, in date order: the
  // first pass's pair (07:59:xx and 08:00:00), then one or two per pass.
  const char* records;
  int replacedBefore = NotReplaced;  // the pass (index into spacing) a new database precedes
};

class HistoryPassSpacingTest : public HistoryFixture,
                               public ::testing::WithParamInterface<PassSpacingCase> {
 protected:
  // A tag renamed and the database set up again, as a start request does: a new one replaces it.
  void ReplaceDatabase() {
    state.Displayed.Tags.Tags[1].TagName = N16("MV7");
    state.Displayed.Tags.InputNames[1] = N16("MV7");
    WriteFiles(state.Displayed);
    state.ReportToAlarm = true;
    Setup();
    state.ReportToAlarm = false;
  }
};

TEST_P(HistoryPassSpacingTest, EachPassWritesItsRecordsDatedAtThePass) {
  const PassSpacingCase& c = GetParam();
  state.QueuePeriod[1] = c.period;
  Setup();
  Running(1);
  UpdateHistoryDatabase(state);  // the header is a year old: two records
  for (std::size_t pass = 0; pass < c.spacing.size(); ++pass) {
    env.clock.Hold(std::chrono::milliseconds(std::lround(c.spacing[pass] * 1000)));
    if (static_cast<int>(pass) == c.replacedBefore) ReplaceDatabase();
    UpdateHistoryDatabase(state);
  }
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT time(\"Date_Time\") FROM \"Service_Factors\" "
                   "ORDER BY \"Date_Time\" LIMIT -1 OFFSET 1"),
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
                        "07:59:55\n08:00:00\n08:00:05\n08:00:10\n08:00:15\n08:00:20\n08:00:25\n"},
        PassSpacingCase{"AHairShort",
                        5,
                        {4.95, 4.95, 4.95, 4.95},
                        "07:59:55\n08:00:00\n08:00:04\n08:00:09\n08:00:14\n08:00:19\n"},
        PassSpacingCase{"AHairLong",
                        5,
                        {5.05, 5.05, 5.05, 5.05},
                        "07:59:55\n08:00:00\n08:00:05\n08:00:10\n08:00:15\n08:00:20\n"},
        PassSpacingCase{"AMissedPassAHairShort",
                        5,
                        {5.0, 9.9, 5.0},
                        "07:59:55\n08:00:00\n08:00:05\n08:00:09\n08:00:14\n08:00:19\n"},
        PassSpacingCase{"AMissedPassAHairLong",
                        5,
                        {5.0, 10.1, 5.0},
                        "07:59:55\n08:00:00\n08:00:05\n08:00:10\n08:00:15\n08:00:20\n"},
        PassSpacingCase{"ALatePassThenAnEarlyOne",
                        5,
                        {5.0, 7.5, 2.5, 5.0},
                        "07:59:55\n08:00:00\n08:00:05\n08:00:12\n08:00:15\n08:00:20\n"},
        // A pass more than half a period late, and the next one re-armed after the shortest wait
        // the control cycle allows (2 s).
        PassSpacingCase{"ASlowPassThenTheShortestReArm",
                        5,
                        {5.0, 7.6, 2.4, 5.0},
                        "07:59:55\n08:00:00\n08:00:05\n08:00:12\n08:00:15\n08:00:20\n"},
        PassSpacingCase{"TwoSlowPassesEachThenTheShortestReArm",
                        5,
                        {5.0, 8.0, 2.1, 8.0, 2.1, 5.0},
                        "07:59:55\n08:00:00\n08:00:05\n08:00:13\n08:00:15\n08:00:23\n"
                        "08:00:25\n08:00:30\n"},
        PassSpacingCase{"ALongGapGivesTwoRecords",
                        5,
                        {5.0, 30.0, 5.0},
                        "07:59:55\n08:00:00\n08:00:05\n08:00:30\n08:00:35\n08:00:40\n"},
        PassSpacingCase{"PassesInsideARunPeriodWriteNothing",
                        60,
                        {5, 5, 40, 4, 5, 60},
                        "07:59:00\n08:00:00\n08:00:54\n08:01:59\n"},
        // A pass held up half a minute: the next record follows a period after it.
        PassSpacingCase{"AStalledPassInALongRunPeriod",
                        60,
                        {55, 85, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
                        "07:59:00\n08:00:00\n08:00:55\n08:02:20\n08:03:15\n"},
        PassSpacingCase{"ARunPeriodMissedGivesTwoRecords",
                        60,
                        {60, 115, 60},
                        "07:59:00\n08:00:00\n08:01:00\n08:01:55\n08:02:55\n08:03:55\n"},
        // A database the start request replaced starts with its own pair, dated at its first pass.
        PassSpacingCase{"ADatabaseReplacedInsideAPeriod",
                        60,
                        {60, 30, 30, 60},
                        "08:00:30\n08:01:30\n08:03:00\n",
                        1}),
    [](const auto& info) { return std::string(info.param.label); });

// The local time zone `zone` while the object lives.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* now = std::getenv("TZ")) saved_ = now;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~LocalZone() {
    ::setenv("TZ", saved_.c_str(), 1);
    ::tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  std::string saved_ = "UTC";
};

struct FullHistoryCase {
  const char* label;
  const char* zone;
  std::chrono::sys_seconds start;  // the wall clock at the first pass
  std::chrono::minutes step;       // the wall clock's change once the table is full
};

class HistoryFullTableTest : public HistoryFixture,
                             public ::testing::WithParamInterface<FullHistoryCase> {};

// A full table gives up the record written longest ago, so that whatever the wall clock does
// (set back, the autumn change of local time), it keeps the last passes' records, one each.
TEST_P(HistoryFullTableTest, KeepsTheRecordsOfTheLastPassesWhenTheClockGoesBack) {
  const FullHistoryCase& c = GetParam();
  const LocalZone zone(c.zone);
  env.clock.SetNow(c.start);
  PutInterface(0, 6, {});  // the header and five data records
  Setup();
  Running(1);
  state.CycleAbortCode = 1;
  UpdateHistoryDatabase(state);  // a pair
  for (int pass = 2; pass <= 4; ++pass) {
    env.clock.Hold(60s);
    state.CycleAbortCode = pass;
    UpdateHistoryDatabase(state);
  }
  ASSERT_EQ(Records("Service_Factors"), 6);
  env.clock.SetNow(env.clock.Now() + c.step);
  for (int pass = 5; pass <= 14; ++pass) {
    env.clock.Hold(60s);
    state.CycleAbortCode = pass;
    UpdateHistoryDatabase(state);
    EXPECT_EQ(Records("Service_Factors"), 6);
    EXPECT_EQ(Records("CV_Factors"), 6);
  }
  // Both tables hold the records of the last five passes, each once.
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT group_concat(\"AbortCode\", ' ') FROM (SELECT \"AbortCode\" FROM "
                   "\"Service_Factors\" ORDER BY \"Date_Time\" LIMIT -1 OFFSET 1)"),
            "10.0 11.0 12.0 13.0 14.0\n");
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT count(DISTINCT s.\"Date_Time\") FROM \"Service_Factors\" s JOIN "
                   "\"CV_Factors\" c ON c.\"Date_Time\" = s.\"Date_Time\""),
            "6\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFullTableTest,
    ::testing::Values(
        FullHistoryCase{"SetBackTenMinutes", "UTC",
                        std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + 8h, -10min},
        // 00:57 UTC is 02:57 summer time in Berlin; at 01:00 UTC local time falls back to 02:00.
        FullHistoryCase{"AutumnChangeOfLocalTime", "Europe/Berlin",
                        std::chrono::sys_days{std::chrono::year{2026} / 10 / 25} + 57min, 0min}),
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
