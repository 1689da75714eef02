/*
 * Prepares a controller's files and queue entry, feeds the history update what it needs, and reads
 * the resulting database back. The constructor holds a period of 60 and writes the files; a test
 * then sets up the history, marks the entry running, and calls Ran before an update so that the
 * update has records to write. Records counts through the program's own database library, while
 * Newest goes through Sqlite and returns the tool's printed text, line end included.
 */
#include "HistoryFixture.h"

#include <algorithm>
#include <fstream>

#include "torve/db/Database.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/TagModelFiles.h"
#include "torve/sys/Process.h"
#include "torve/textio/Lines.h"

namespace torve::online::testing {

HistoryFixture::HistoryFixture() {
  {
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueuePeriod = 60;
    state.Queue.HoldEntry(1, line);
  }
  state.Display.Load(context);
  EditDisplayed(state, [&](ControllerContext& shown) { WriteFiles(shown); });
}

void HistoryFixture::WriteFiles(ControllerContext& c) {
  int result = 0;
  WriteTagFile(state, c, result);
  // ASSERT_EQ leaves only this function, so a failed tag file skips the two writes below while the
  // caller carries on.
  ASSERT_EQ(result, 0);
  WriteTuningFile(state, c);
  WriteProcessDataFile(state, c);
}

void HistoryFixture::PutInterface(int miscCount, long length,
                                  const std::vector<std::string>& entries,
                                  const std::string& folder) {
  std::vector<std::string> lines{"\"VERSION 6.0\"", "\"TORVELNK\"", "\"MISC MDB TAGS\"",
                                 std::to_string(miscCount) + "," + std::to_string(length)};
  for (const std::string& entry : entries) lines.push_back("\"" + entry + "\"");
  lines.push_back("\"END MDB TAGS\"");
  temp.Put("online/" + folder + "/" + folder + ".tvf", textio::JoinLines(lines));
}

std::filesystem::path HistoryFixture::Db(const std::string& name) const {
  return state.StartUp().OnlineDir / name / (name + ".mdb");
}

std::string HistoryFixture::Sqlite(const std::filesystem::path& db, const std::string& sql) const {
  // The .output command has to precede the query, or the rows would go to the tool's standard
  // output instead of this file.
  const auto out = temp / "sqlite.out";
  const auto end =
      sys::RunProgramAndWait({{"sqlite3", db.string(), ".output " + out.string(), sql}, {}});
  EXPECT_TRUE(end.ok());
  return temp.Get("sqlite.out");
}

void HistoryFixture::SetUpHistory(int entry) {
  SetupHistoryDatabase(state, entry);
}

void HistoryFixture::Running(int entry, int predict) {
  {
    common::QueueEntry line = state.Queue.Entry(entry);
    line.QueueStartFlag = 0;
    line.QueueCountdown = 30;
    line.QueuePredictFlag = predict;
    state.Queue.HoldEntry(entry, line);
  }
}

void HistoryFixture::Ran(int entry, int records) {
  state.History.OweRecords(entry, records);
}

std::int64_t HistoryFixture::Records(const std::string& table, const std::string& name) const {
  db::Database db = db::Database::Open(Db(name), db::Access::ReadOnly);
  db::Statement count = db.Prepare("SELECT count(*) FROM \"" + table + "\"");
  // count(*) yields one row even for an empty table, so a single step is enough.
  count.Step();
  return count.Integer(0);
}

std::vector<std::string> HistoryFixture::Backups(const std::string& name) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(state.StartUp().OnlineDir / name)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with(name + "_BK") && file.ends_with(".mdb")) names.push_back(file);
  }
  // A directory iterator promises no order, so the names are sorted to make comparisons
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string HistoryFixture::Newest(const std::string& table, const std::string& column,
                                   const std::string& name) const {
  return Sqlite(Db(name), "SELECT \"" + column + "\" FROM \"" + table +
                              "\" ORDER BY \"Date_Time\" DESC LIMIT 1");
}

void OverwritePage(const std::filesystem::path& db, int page) {
  // Opening with both in and out keeps the existing bytes; out alone would empty the file. Page 2,
  // for example, starts at byte (2 - 1) * 4096 = 4096.
  std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(page - 1) * 4096);
  const std::string garbage(4096, '\x5a');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace torve::online::testing
