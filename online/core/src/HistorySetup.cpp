#include <chrono>

#include "HistoryFiles.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/db/Database.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/textio/FormatPattern.h"

namespace torve::online {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* ServiceFactorsTable = "Service_Factors";
constexpr const char* CvFactorsTable = "CV_Factors";
// The header record's positions.
constexpr int HistoryLengthPosition = 7;
constexpr int HorizonPosition = 8;
// The SQLite code of a damaged database, for a database the quick check finds damaged.
constexpr int DamagedDatabaseCode = 11;
constexpr const char* LoneLogSuffix = ".lone";

enum class Check { Matches, Mismatch, LeftAlone };

struct Failure {
  int number = 0;
  std::string description;
};

// Reported, so that a set-up inside a cycle pass goes to the alarm text instead of a box.
void ShowDatabaseMessage(OnlineState& state, const std::string& text, const Failure& failure) {
  Report(state,
         text + common::CrLf + ErrorNumberText +
             textio::FormatNumber(failure.number, "##########0") + ErrorDescriptionText +
             failure.description,
         ui::Icon::None);
}

bool NamesMatch(db::Database& db, const char* table, const std::vector<HistoryColumn>& columns) {
  const std::vector<std::string> names = db.ColumnNames(table);
  if (names.size() < columns.size()) return false;
  for (std::size_t p = 0; p < columns.size(); ++p) {
    if (common::TrimRight(names[p]) != common::TrimRight(columns[p].name)) return false;
  }
  return true;
}

// Compares the column names and checks every page while holding the write lock, so that a
// database in use elsewhere is never judged, moved or replaced.
Check CheckDatabase(const stdfs::path& path, const HistoryLayout& layout, Failure& failure) {
  try {
    db::Database db = db::Database::Open(path, db::Access::ReadWrite);
    db::Transaction lock(db);
    if (!NamesMatch(db, ServiceFactorsTable, layout.ServiceFactorsColumns()) ||
        !NamesMatch(db, CvFactorsTable, layout.CvFactorsColumns())) {
      return Check::Mismatch;
    }
    const std::vector<std::string> problems = db.QuickCheck();
    if (problems.empty()) return Check::Matches;
    failure = {DamagedDatabaseCode, problems.front()};
    return Check::Mismatch;
  } catch (const db::DbError& error) {
    // Only a database another connection holds is in use; one the engine cannot open for
    // writing (read-only, damaged, no database) is replaced.
    if (error.Busy()) return Check::LeftAlone;
    failure = {error.Code(), error.what()};
    return Check::Mismatch;
  }
}

// The database file and the write-ahead log and shared-memory files beside it.
std::vector<std::string> DatabaseFileSuffixes() {
  return {"", "-wal", "-shm"};
}

// A write-ahead log or shared-memory file left without its database would be taken into the
// new database made under that name: each is moved aside first (replacing an older one). False,
// with `failure` set, when one stays in the way.
bool MoveLoneLogAside(const stdfs::path& path, Failure& failure) {
  for (const std::string& suffix : DatabaseFileSuffixes()) {
    if (suffix.empty()) continue;
    const stdfs::path lone = path.string() + suffix;
    std::error_code error;
    if (!stdfs::exists(lone, error)) continue;
    stdfs::rename(lone, lone.string() + LoneLogSuffix, error);
    if (error) {
      failure = {error.value(), "Cannot move " + lone.string() + " aside to " + lone.string() +
                                    LoneLogSuffix + ": " + error.message()};
      return false;
    }
  }
  return true;
}

void RemoveDatabaseFiles(const stdfs::path& path) {
  std::error_code ignored;
  for (const std::string& suffix : DatabaseFileSuffixes()) {
    stdfs::remove(path.string() + suffix, ignored);
  }
}

bool MoveToBackup(const stdfs::path& path, const stdfs::path& backup) {
  RemoveDatabaseFiles(backup);
  for (const std::string& suffix : DatabaseFileSuffixes()) {
    const stdfs::path from = path.string() + suffix;
    std::error_code error;
    if (!stdfs::exists(from, error)) continue;
    stdfs::rename(from, backup.string() + suffix, error);
    if (error) return false;
  }
  return true;
}

void CreateTable(db::Database& db, const char* table, const std::vector<HistoryColumn>& columns) {
  std::string sql = "CREATE TABLE " + db::QuoteIdentifier(table) + " (";
  for (std::size_t p = 0; p < columns.size(); ++p) {
    sql += (p > 0 ? ", " : "") + db::QuoteIdentifier(columns[p].name) + " " + columns[p].type;
  }
  db.Execute(sql + ")");
  db.Execute("CREATE INDEX " + db::QuoteIdentifier(std::string("Chrono_") + table) + " ON " +
             db::QuoteIdentifier(table) + " (\"Date_Time\")");
}

void WriteHeader(db::Database& db, const char* table, const std::vector<HistoryColumn>& columns,
                 const std::string& date, const std::vector<std::pair<int, double>>& values) {
  std::string names = "\"Date_Time\"";
  std::string marks = "?1";
  std::vector<double> bound;
  for (const auto& [position, value] : values) {
    if (static_cast<std::size_t>(position) >= columns.size()) continue;
    names += ", " + db::QuoteIdentifier(columns[position].name);
    bound.push_back(value);
    marks += ", ?" + std::to_string(bound.size() + 1);
  }
  db::Statement insert = db.Prepare("INSERT INTO " + db::QuoteIdentifier(table) + " (" + names +
                                    ") VALUES (" + marks + ")");
  insert.Bind(1, date);
  for (std::size_t k = 0; k < bound.size(); ++k) insert.Bind(static_cast<int>(k) + 2, bound[k]);
  insert.Run();
}

// The creation time less one calendar year; 29 February becomes 28 February of the year before.
std::string HeaderDate() {
  const auto now = forms::Env().Clock().Now();
  const std::string text = DateTimeText(now);
  const std::string monthDay = text.substr(4, 6) == "-02-29" ? "-02-28" : text.substr(4, 6);
  return std::to_string(std::stoi(text.substr(0, 4)) - 1) + monthDay + text.substr(10);
}

// True when the new database is in place.
bool CreateDatabase(OnlineState& state, const stdfs::path& path, const HistoryLayout& layout,
                    int horizon) {
  const std::vector<HistoryColumn> services = layout.ServiceFactorsColumns();
  const std::vector<HistoryColumn> cvs = layout.CvFactorsColumns();
  const auto counts = [&](bool withLength) {
    std::vector<std::pair<int, double>> values{{1, 0.0},
                                               {2, static_cast<double>(layout.mvs.size())},
                                               {3, static_cast<double>(layout.dvs.size())},
                                               {4, static_cast<double>(layout.cvs.size())},
                                               {5, static_cast<double>(layout.misc.size())}};
    if (withLength) values.emplace_back(HistoryLengthPosition, layout.historyLength);
    values.emplace_back(HorizonPosition, horizon);
    return values;
  };
  const stdfs::path building = path.string() + ".new";
  RemoveDatabaseFiles(building);
  try {
    {
      db::Database db = db::Database::Create(building);
      db::Transaction transaction(db);
      CreateTable(db, ServiceFactorsTable, services);
      CreateTable(db, CvFactorsTable, cvs);
      const std::string date = HeaderDate();
      WriteHeader(db, ServiceFactorsTable, services, date, counts(false));
      WriteHeader(db, CvFactorsTable, cvs, date, counts(true));
      transaction.Commit();
    }
    stdfs::rename(building, path);
    return true;
  } catch (const db::DbError& error) {
    RemoveDatabaseFiles(building);
    ShowDatabaseMessage(state, CannotSetUpDatabaseText, {error.Code(), error.what()});
  } catch (const stdfs::filesystem_error& error) {
    RemoveDatabaseFiles(building);
    ShowDatabaseMessage(state, CannotSetUpDatabaseText, {error.code().value(), error.what()});
  }
  return false;
}

}  // namespace

void SetupHistoryDatabase(OnlineState& state, int entry) {
  if (state.Ended || entry < 1 || entry > state.QueueCount) return;
  ControllerContext context = MakeContext(state.OnlineDir, state.QueueName[entry], entry);
  const auto layout = ReadHistoryLayout(state, context);
  if (!layout) return;
  for (const std::string& name : layout->misc) {
    if (!IsUsableMiscName(name)) {
      ShowDatabaseMessage(state, CannotSetUpDatabaseText,
                          {0, "Column name holds a double quote: " + name});
      return;
    }
  }
  const stdfs::path path = context.PathOf(".mdb");
  if (fs::FileExists(path)) {
    Failure failure;
    switch (CheckDatabase(path, *layout, failure)) {
      case Check::Matches:
        EndBannerNote(state, HistorySubject(context.Name));
        return;
      case Check::LeftAlone:
        return;
      case Check::Mismatch:
        break;
    }
    ShowDatabaseMessage(state, CannotReadDatabasePrefix + path.string() + CannotReadDatabaseSuffix,
                        failure);
    if (!MoveToBackup(path, context.PathOf("_BK.mdb"))) return;
  }
  if (Failure failure; !MoveLoneLogAside(path, failure)) {
    ShowDatabaseMessage(state, CannotSetUpDatabaseText, failure);
    return;
  }
  if (CreateDatabase(state, path, *layout, EntryModelHorizon(state, entry))) {
    EndBannerNote(state, HistorySubject(context.Name));
  }
}

}  // namespace torve::online
