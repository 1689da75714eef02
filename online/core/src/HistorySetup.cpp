#include <algorithm>
#include <chrono>
#include <optional>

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
// The SQLite codes of a statement the engine refuses (a column name it cannot take, a duplicate)
// and of an identifier no statement can hold.
constexpr int SqlErrorCode = 1;
constexpr int SqlMisuseCode = 21;
constexpr const char* LoneLogSuffix = ".lone";

enum class Check { Matches, Replace, Unsettled };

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

// The first place where the table's column names differ from the layout's, said; none when
// every compared position matches.
std::optional<std::string> NameDifference(db::Database& db, const std::string& table,
                                          const std::vector<HistoryColumn>& columns) {
  const std::vector<std::string> names = db.ColumnNames(table);
  if (names.empty()) return "Table " + table + " Missing";
  for (std::size_t p = 0; p < columns.size(); ++p) {
    const std::string wanted = ", Tags Want " + common::TrimRight(columns[p].name);
    const std::string position = std::to_string(p);
    if (p >= names.size()) return "Table " + table + " Has No Position " + position + wanted;
    if (common::TrimRight(names[p]) != common::TrimRight(columns[p].name)) {
      return "Table " + table + " Position " + position + " Is " + common::TrimRight(names[p]) +
             wanted;
    }
  }
  return std::nullopt;
}

// Compares the column names and checks every page while holding the write lock, so that a
// database in use elsewhere is never judged, moved or replaced. Only a confirmed difference of
// the layout or a damaged file (the engine's Damaged: no database, a damaged page, a format it
// cannot use) is replaced; a database another connection holds, or one the system will not open,
// read or write for now, is kept and checked again.
Check CheckDatabase(const stdfs::path& path, const HistoryLayout& layout, Failure& failure) {
  try {
    db::Database db = db::Database::Open(path, db::Access::ReadWrite);
    db::Transaction lock(db);
    for (const auto& [table, columns] :
         {std::pair{ServiceFactorsTable, layout.ServiceFactorsColumns()},
          std::pair{CvFactorsTable, layout.CvFactorsColumns()}}) {
      if (auto difference = NameDifference(db, table, columns)) {
        failure = {0, std::move(*difference)};
        return Check::Replace;
      }
    }
    const std::vector<std::string> problems = db.QuickCheck();
    if (problems.empty()) return Check::Matches;
    failure = {DamagedDatabaseCode, problems.front()};
    return Check::Replace;
  } catch (const db::DbError& error) {
    failure = {error.Code(), error.what()};
    return error.Kind() == db::DbError::Fault::Damaged ? Check::Replace : Check::Unsettled;
  }
}

// The database file and the write-ahead log and shared-memory files beside it.
std::vector<std::string> DatabaseFileSuffixes() {
  return {"", "-wal", "-shm"};
}

bool AnyDatabaseFileExists(const stdfs::path& path) {
  std::error_code ignored;
  for (const std::string& suffix : DatabaseFileSuffixes()) {
    if (stdfs::exists(path.string() + suffix, ignored)) return true;
  }
  return false;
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

// A name for a backup made now that no earlier backup holds: <NAME>_BK_yyyymmdd-hhmmss.mdb, with
// -2, -3, ... added for further backups of the same second.
stdfs::path NewBackupPath(const ControllerContext& context) {
  std::string stamp = DateTimeText(forms::Env().Clock().Now());
  std::erase_if(stamp, [](char c) { return c == '-' || c == ':'; });
  std::replace(stamp.begin(), stamp.end(), ' ', '-');
  for (int n = 1;; ++n) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    const std::string more = n > 1 ? "-" + std::to_string(n) : "";
#pragma GCC diagnostic pop
    const stdfs::path backup = context.PathOf("_BK_" + stamp + more + ".mdb");
    if (!AnyDatabaseFileExists(backup)) return backup;
  }
}

// Moves the database with its log files to `backup`. False, with `failure` set, when a file
// stays in place.
bool MoveToBackup(const stdfs::path& path, const stdfs::path& backup, Failure& failure) {
  for (const std::string& suffix : DatabaseFileSuffixes()) {
    const stdfs::path from = path.string() + suffix;
    std::error_code error;
    if (!stdfs::exists(from, error)) continue;
    stdfs::rename(from, backup.string() + suffix, error);
    if (error) {
      failure = {error.value(), "Cannot move " + from.string() + " to " + backup.string() + suffix +
                                    ": " + error.message()};
      return false;
    }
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

// A database that could not be made, and why: a fault of the tags or of the files.
struct NotMade {
  bool fileFault = false;
  Failure failure;
};

// Builds the new database beside its place and renames it into place. Nothing when it is there.
std::optional<NotMade> CreateDatabase(const stdfs::path& path, const HistoryLayout& layout,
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
    return std::nullopt;
  } catch (const db::DbError& error) {
    RemoveDatabaseFiles(building);
    // The engine refuses a tag name as a column (SQL error, misuse) by its own codes; any other
    // code is the file system's or the disk's.
    const int primary = error.Code() & 0xff;
    const bool tagFault = primary == SqlErrorCode || primary == SqlMisuseCode;
    return NotMade{!tagFault, {error.Code(), error.what()}};
  } catch (const stdfs::filesystem_error& error) {
    RemoveDatabaseFiles(building);
    return NotMade{true, {error.code().value(), error.code().message()}};
  }
}

// Says that the controller has no database: in the set-up message (a file fault names the
// database and the system's error, a fault of the tags the tag names) and in the banner while no
// record is written. The next start request tries again.
void SayNotMade(OnlineState& state, const ControllerContext& context, const stdfs::path& path,
                const NotMade& notMade) {
  ShowDatabaseMessage(
      state,
      notMade.fileFault ? CannotSetUpDatabasePrefix + path.string() : CannotSetUpDatabaseText,
      notMade.failure);
  HoldHistoryNote(state, context.Name, path, notMade.failure.description);
  state.History.NoteNotMade(common::TrimRight(context.Name), notMade.failure.description);
}

}  // namespace

void SetupHistoryDatabase(OnlineState& state, int entry) {
  if (state.Ended || entry < 1 || entry > state.Queue.Count()) return;
  ControllerContext context =
      MakeContext(state.StartUp().OnlineDir, state.Queue.Name(entry), entry);
  const auto layout = ReadHistoryLayout(state, context);
  if (!layout) return;
  const std::string name = common::TrimRight(context.Name);
  const stdfs::path path = context.PathOf(".mdb");
  if (fs::FileExists(path)) {
    Failure failure;
    switch (CheckDatabase(path, *layout, failure)) {
      case Check::Matches:
        RememberHistoryFile(state, name, path);
        state.History.NoteDatabaseReady(name);
        EndBannerNote(state, HistorySubject(name));
        return;
      case Check::Unsettled:
        // Said while it lasts and checked again at the next pass; no record is written meanwhile.
        state.History.HoldCheck(name);
        HoldHistoryNote(state, name, path, failure.description);
        return;
      case Check::Replace:
        break;
    }
    ShowDatabaseMessage(state, CannotReadDatabasePrefix + path.string() + CannotReadDatabaseSuffix,
                        failure);
    if (!MoveToBackup(path, NewBackupPath(context), failure)) {
      SayNotMade(state, context, path, {true, failure});
      return;
    }
  }
  if (Failure failure; !MoveLoneLogAside(path, failure)) {
    SayNotMade(state, context, path, {true, failure});
    return;
  }
  if (const auto notMade = CreateDatabase(path, *layout, EntryModelHorizon(state, entry))) {
    SayNotMade(state, context, path, *notMade);
    return;
  }
  RememberHistoryFile(state, name, path);
  state.History.NoteDatabaseReady(name);
  EndBannerNote(state, HistorySubject(name));
}

}  // namespace torve::online
