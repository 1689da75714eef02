#pragma once
// The history database's tests: controller PU01 of ControllerFixture with its tag, tuning and
// process-data files written, run period 60 s, and helpers that read the database back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "torve/online/ControllerContext.h"

namespace torve::online::testing {

class HistoryFixture : public ControllerFixture {
 protected:
  HistoryFixture();

  // Writes the context's tag, tuning and process-data files.
  void WriteFiles(ControllerContext& c);
  // Writes the interface file with its miscellaneous history section only.
  void PutInterface(int miscCount, long length, const std::vector<std::string>& entries,
                    const std::string& folder = "PU01");
  std::filesystem::path Db(const std::string& name = "PU01") const;
  // Runs the sqlite3 tool on the database and returns what it printed.
  std::string Sqlite(const std::filesystem::path& db, const std::string& sql) const;
  void SetUpHistory(int entry = 1);
  // Marks queue entry `entry` as running.
  void Running(int entry, int predict = 0);
  // The scheduler ran queue entry `entry` in this pass: the history update owes it `records`
  // records (two for a run a whole period late).
  void Ran(int entry, int records = 1);
  std::int64_t Records(const std::string& table, const std::string& name = "PU01") const;
  // The names of the controller's database backups, in name order.
  std::vector<std::string> Backups(const std::string& name = "PU01") const;
  // The `column` of the newest record of `table`.
  std::string Newest(const std::string& table, const std::string& column,
                     const std::string& name = "PU01") const;
};

// Overwrites page `page` (1-based, 4096 bytes) of the database with garbage, as a torn write or a
// failing disk leaves it.
void OverwritePage(const std::filesystem::path& db, int page);

}  // namespace torve::online::testing
