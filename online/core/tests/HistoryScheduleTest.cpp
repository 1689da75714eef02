// Which record a full table gives up, whatever the wall clock does, and never a wait inside the
// pass for a database that another program holds. How many records each pass writes is tested
// with the scheduler that owes them (the console's HistoryPerRunTest).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "HistoryFixture.h"
#include "LocalZone.h"
#include "torve/db/Database.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/HistoryDatabase.h"

namespace torve::online::testing {
namespace {

using namespace std::chrono_literals;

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
  SetUpHistory();
  Running(1);
  state.Runs.NoteOutcome(1, {.failedCycleCode = 1});
  Ran(1, 2);
  UpdateHistoryDatabase(state);  // a pair
  for (int pass = 2; pass <= 4; ++pass) {
    env.clock.Hold(60s);
    state.Runs.NoteOutcome(1, {.failedCycleCode = pass});
    Ran(1);
    UpdateHistoryDatabase(state);
  }
  ASSERT_EQ(Records("Service_Factors"), 6);
  env.clock.SetNow(env.clock.Now() + c.step);
  for (int pass = 5; pass <= 14; ++pass) {
    env.clock.Hold(60s);
    state.Runs.NoteOutcome(1, {.failedCycleCode = pass});
    Ran(1);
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

// In the hour local time repeats in autumn, a record's date follows the record written last, not
// the highest date text (02:58 of the summer hour): a fill record after a held pass is dated after
// its predecessor of the second 02:xx hour, never before it.
TEST_F(HistoryFixture, AFillRecordInTheRepeatedAutumnHourIsDatedAfterTheRecordBefore) {
  const LocalZone zone("Europe/Berlin");
  const std::chrono::sys_days day = std::chrono::year{2026} / 10 / 25;
  env.clock.SetNow(day + 58min);  // 02:58 summer time
  SetUpHistory();
  Running(1);
  Ran(1);
  UpdateHistoryDatabase(state);
  env.clock.SetNow(day + 1h + 22min + 16s);  // 02:22:16 of the second hour
  Ran(1);
  UpdateHistoryDatabase(state);
  env.clock.SetNow(day + 1h + 22min + 59s);  // a held pass: its fill is due a period back
  Ran(1, 2);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Sqlite(Db(),
                   "SELECT group_concat(substr(\"Date_Time\", 12), ' ') FROM (SELECT \"Date_Time\" "
                   "FROM \"Service_Factors\" ORDER BY rowid LIMIT -1 OFFSET 1)"),
            "02:58:00 02:22:16 02:22:17 02:22:59\n");
}

TEST_F(HistoryFixture, ADatabaseAnotherProgramHoldsIsSkippedWithoutWaitingAndSaid) {
  {
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueuePeriod = 5;
    state.Queue.HoldEntry(1, line);
  }
  SetUpHistory();
  Running(1);
  {
    db::Database other = db::Database::Open(Db(), db::Access::ReadWrite);
    db::Transaction holding(other);
    const auto before = env.clock.Monotonic();
    Ran(1);
    UpdateHistoryDatabase(state);
    EXPECT_EQ(env.clock.Monotonic(), before);  // the pass keeps its time
    const std::string said =
        "History DataBase Not Updated - " + Db().string() + ": database is locked";
    EXPECT_EQ(BannerText(state), said);
    env.clock.Hold(5s);
    Ran(1);
    UpdateHistoryDatabase(state);
    EXPECT_EQ(BannerText(state), said);  // while it holds
  }
  env.clock.Hold(5s);
  Ran(1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(BannerText(state), "");
  EXPECT_EQ(Records("Service_Factors"), 2);
}

}  // namespace
}  // namespace torve::online::testing
