#pragma once
// A controller PU01 (MVs MV1, MV2; CVs CV1, CV2; DV DV1) whose history database the online core
// has set up (header records dated a year back), and records added at chosen times.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "ControllerFixture.h"
#include "torve/db/Database.h"

namespace torve::history::testing {

class HistoryFixture : public online::testing::ControllerFixture {
 protected:
  HistoryFixture();

  // Writes the tag file of the context's tags and sets up the database for them.
  void SetUpDatabase();
  std::filesystem::path Db() const { return state.StartUp().OnlineDir / "PU01" / "PU01.mdb"; }
  // The Date_Time text `seconds` from the virtual clock's now (negative: earlier).
  std::string Stamp(long long seconds) const;
  // Adds a record to `table` with the values given by column name (a missing value stays NULL).
  void Insert(const std::string& table, const std::string& stamp,
              const std::map<std::string, std::optional<double>>& values);
  // Runs SQL on the database, opened for writing.
  void Execute(const std::string& sql);
};

}  // namespace torve::history::testing
