/*
 * Sets up a history database for the context's tags and adds records to it. The constructor does
 * the first setup; a test that changes the tags calls SetUpDatabase again before inserting. Insert
 * and Execute open the database anew on each call.
 */
#include "HistoryFixture.h"

#include "torve/history/HistoryTime.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/TagModelFiles.h"

namespace torve::history::testing {

HistoryFixture::HistoryFixture() {
  SetUpDatabase();
}

void HistoryFixture::SetUpDatabase() {
  state.Display.Load(context);
  int result = 0;
  online::testing::EditDisplayed(
      state, [&](online::ControllerContext& shown) { online::WriteTagFile(state, shown, result); });
  ASSERT_EQ(result, 0);
  // The old file goes first, so that the check below proves this setup made a new one.
  std::filesystem::remove(Db());
  online::SetupHistoryDatabase(state, 1);
  ASSERT_TRUE(std::filesystem::exists(Db()));
}

std::string HistoryFixture::Stamp(long long seconds) const {
  // The offset is added to the local clock's reading, not to the instant.
  return StampText(LocalSecondsOf(env.clock.Now()) + seconds);
}

void HistoryFixture::Insert(const std::string& table, const std::string& stamp,
                            const std::map<std::string, std::optional<double>>& values) {
  std::string columns = "\"Date_Time\"";
  std::string marks = "?1";
  int n = 1;
  for (const auto& [name, value] : values) {
    columns += ", " + db::QuoteIdentifier(name);
    marks += ", ?" + std::to_string(++n);
  }
  db::Database database = db::Database::Open(Db(), db::Access::ReadWrite);
  db::Statement insert = database.Prepare("INSERT INTO " + db::QuoteIdentifier(table) + " (" +
                                          columns + ") VALUES (" + marks + ")");
  insert.Bind(1, std::string_view(stamp));
  n = 1;
  for (const auto& [name, value] : values) {
    // The number advances for a missing value too, keeping later values on their own marks; both
    // loops go through the map in the same order. A mark left unbound is stored as NULL.
    ++n;
    if (value) insert.Bind(n, *value);
  }
  insert.Run();
}

void HistoryFixture::Execute(const std::string& sql) {
  db::Database database = db::Database::Open(Db(), db::Access::ReadWrite);
  database.Execute(sql);
}

}  // namespace torve::history::testing
