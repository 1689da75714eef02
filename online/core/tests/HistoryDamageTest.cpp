// A history database that cannot be written is said and repaired: a database the engine opens
// read-only, a table dropped from it, a lone log that cannot be moved aside, and a history length
// that keeps no records.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HistoryFixture.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/OnlineQueue.h"

namespace torve::online::testing {
namespace {

using namespace std::chrono_literals;

// Sets the file format's write version (byte 18 of the header): above 2 the engine opens the
// database read-only.
void SetWriteVersion(const std::filesystem::path& db, char version) {
  std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(18);
  file.put(version);
}

using HistoryDamageTest = HistoryFixture;

TEST_F(HistoryDamageTest, ADatabaseOpenedReadOnlyIsReplacedAfterABackup) {
  Setup();
  SetWriteVersion(Db(), 3);
  state.ReportToAlarm = true;
  Setup();
  EXPECT_THAT(state.AlarmMessage,
              ::testing::HasSubstr("Cannot Read DataBase: " + Db().string() +
                                   "; Will Rename It BackUp\r\nError #: 8; Description = "));
  EXPECT_TRUE(std::filesystem::exists(state.OnlineDir / "PU01" / "PU01_BK.mdb"));
  Running(1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Records("Service_Factors"), 3);
  EXPECT_TRUE(BannerNoteLines(state).empty());
}

TEST_F(HistoryDamageTest, ADroppedTableIsSaidByTheUpdateAndRepairedByTheNextStart) {
  Setup();
  Sqlite(Db(), "DROP TABLE \"CV_Factors\"");
  Running(1);
  state.ReportToAlarm = true;
  UpdateHistoryDatabase(state);
  const std::string said = "History DataBase Not Updated - " + Db().string() + ": ";
  EXPECT_THAT(BannerNoteLines(state), ::testing::ElementsAre(::testing::StartsWith(said)));
  EXPECT_EQ(Records("Service_Factors"), 1);

  state.AlarmMessage.clear();
  Setup();
  EXPECT_THAT(state.AlarmMessage, ::testing::HasSubstr("Cannot Read DataBase: " + Db().string()));
  EXPECT_EQ(Records("CV_Factors"), 1);
  UpdateHistoryDatabase(state);
  EXPECT_EQ(Records("CV_Factors"), 3);
  EXPECT_TRUE(BannerNoteLines(state).empty());
}

TEST_F(HistoryDamageTest, ALoneLogThatCannotBeMovedAsideKeepsTheDatabaseFromBeingMade) {
  std::filesystem::create_directories(Db().parent_path());
  temp.Put("online/PU01/PU01.mdb-wal", std::string(64, 'w'));
  std::filesystem::create_directories(Db().string() + "-wal.lone");  // the name aside is taken
  state.ReportToAlarm = true;
  Setup();
  EXPECT_THAT(state.AlarmMessage,
              ::testing::HasSubstr("Cannot SetUp DataBase, Check Tag Name Syntax and Duplicate "
                                   "TagNames\r\nError #: "));
  EXPECT_THAT(state.AlarmMessage, ::testing::HasSubstr(Db().string() + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(Db()));
  EXPECT_EQ(temp.Get("online/PU01/PU01.mdb-wal"), std::string(64, 'w'));
}

struct RefusedLengthCase {
  const char* label;
  const char* length;
};

class HistoryLengthTest : public HistoryFixture,
                          public ::testing::WithParamInterface<RefusedLengthCase> {};

// A history length of no minutes is refused once, with the default kept: ten updates a period
// apart then keep all their records.
TEST_P(HistoryLengthTest, ALengthOfNoMinutesKeepsTheDefaultAndIsSaidOnce) {
  temp.Put("online/PU01/PU01.tvf", std::string("\"VERSION 6.0\"\r\n\"TORVELNK\"\r\n"
                                               "\"MISC MDB TAGS\"\r\n0,") +
                                       GetParam().length + "\r\n\"END MDB TAGS\"\r\n");
  env.dialogs.ExpectMessageText("History Length Refused - " +
                                (state.OnlineDir / "PU01" / "PU01.tvf").string() + ": " +
                                GetParam().length + " Minutes; 50400 Minutes Kept");
  Setup();
  Running(1);
  for (int pass = 1; pass <= 10; ++pass) {
    UpdateHistoryDatabase(state);
    env.clock.Hold(60s);
  }
  EXPECT_EQ(Records("Service_Factors"), 12);
  EXPECT_EQ(Sqlite(Db(), "SELECT \"CV1_LastVal\" FROM \"CV_Factors\" WHERE rowid = 1"),
            "50400.0\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryLengthTest,
                         ::testing::Values(RefusedLengthCase{"Zero", "0"},
                                           RefusedLengthCase{"Negative", "-5"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::online::testing
