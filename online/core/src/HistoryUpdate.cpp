#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "ControllerFileHelpers.h"
#include "HistoryFiles.h"
#include "torve/common/MiscHistoryTags.h"
#include "torve/common/Text.h"
#include "torve/db/Database.h"
#include "torve/db/LocalDateTime.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/FileAccess.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/Messages.h"
#include "torve/online/Results.h"
#include "torve/textio/WholeNumber.h"

namespace torve::online {
namespace {

using Clock = std::chrono::system_clock;
using Value = std::optional<double>;

constexpr std::size_t HistoryLengthPosition = 7;
constexpr std::size_t HorizonPosition = 8;

// What one entry's records hold.
struct EntryValues {
  const ControllerContext* context = nullptr;
  std::string mode;
  // What became of the run the entry's record stands for.
  RunOutcome run;
  // The plant's miscellaneous values; none: the miscellaneous columns stay empty.
  const std::array<float, common::MaxMiscTags + 1>* misc = nullptr;
  long historyLength = 0;
  int horizon = 0;
  int period = 0;
  // The time its records are dated by: the pass's.
  Clock::time_point dated{};
};

std::string ModeFromFlags(const OnlineState& state, int i) {
  if (state.Queue.StartFlag(i) <= 0 && state.Queue.Countdown(i) <= 0) return "OFF";
  return state.Queue.PredictFlag(i) == 1 ? "PREDICT" : "ON";
}

struct Table {
  std::string name;
  std::vector<std::string> columns;
  std::int64_t header = 0;  // rowid of the header record
  std::string Quoted() const { return db::QuoteIdentifier(name); }
};

// The record at `offset` in Date_Time order (0 the header): its rowid and time.
std::optional<std::pair<std::int64_t, std::string>> RecordAt(db::Database& db, const Table& t,
                                                             std::int64_t offset) {
  db::Statement row = db.Prepare("SELECT rowid, \"Date_Time\" FROM " + t.Quoted() +
                                 " ORDER BY \"Date_Time\", rowid LIMIT 1 OFFSET ?1");
  row.Bind(1, offset);
  if (!row.Step()) return std::nullopt;
  return std::pair{row.Integer(0), row.Text(1)};
}

bool OpenTable(db::Database& db, Table& t) {
  t.columns = db.ColumnNames(t.name);
  const auto header = t.columns.empty() ? std::nullopt : RecordAt(db, t, 0);
  if (!header) return false;
  t.header = header->first;
  return true;
}

std::int64_t Count(db::Database& db, const Table& t) {
  db::Statement count = db.Prepare("SELECT count(*) FROM " + t.Quoted());
  return count.Step() ? count.Integer(0) : 0;
}

int HeaderCount(db::Database& db, const Table& t, std::size_t position, int limit) {
  if (position >= t.columns.size()) return 0;
  db::Statement value = db.Prepare("SELECT " + db::QuoteIdentifier(t.columns[position]) + " FROM " +
                                   t.Quoted() + " WHERE rowid = ?1");
  value.Bind(1, t.header);
  if (!value.Step()) return 0;
  // A value that is no count of 0..limit (a damaged header) counts as none.
  return static_cast<int>(textio::RoundedWithin(value.Double(0), 0, limit).value_or(0));
}

void SetHeaderValue(db::Database& db, const Table& t, std::size_t position, double value) {
  if (position >= t.columns.size()) return;
  db.Prepare("UPDATE " + t.Quoted() + " SET " + db::QuoteIdentifier(t.columns[position]) +
             " = ?1 WHERE rowid = ?2")
      .Bind(1, value)
      .Bind(2, t.header)
      .Run();
}

std::int64_t MinuteOf(Clock::time_point t) {
  return std::chrono::floor<std::chrono::minutes>(t).time_since_epoch().count();
}

// While the table holds more than `length` records, deletes the oldest data records whose age is
// above `length` minutes, stopping at the first younger one.
void ApplyRetention(db::Database& db, const Table& t, long length, Clock::time_point now) {
  if (Count(db, t) <= length) return;
  while (const auto oldest = RecordAt(db, t, 1)) {
    const auto when = ParseDateTimeText(oldest->second);
    if (when && MinuteOf(now) - MinuteOf(*when) <= length) return;
    db.Prepare("DELETE FROM " + t.Quoted() + " WHERE rowid = ?1").Bind(1, oldest->first).Run();
  }
}

// The data record written longest ago. Every write gives its record a rowid above all others, so
// rowids follow the order of writing whatever the dates say: after the clock was set back, or
// local time fell back an hour, the record just written is the newest by rowid, never the one
// given up next.
std::optional<std::int64_t> WrittenLongestAgo(db::Database& db, const Table& t) {
  db::Statement row =
      db.Prepare("SELECT rowid FROM " + t.Quoted() + " WHERE rowid <> ?1 ORDER BY rowid LIMIT 1");
  row.Bind(1, t.header);
  if (!row.Step()) return std::nullopt;
  return row.Integer(0);
}

// Writes a record by position: over the data record written longest ago in a full table, else
// as a new one.
void WriteRecord(db::Database& db, const Table& t, long length, const std::string& date,
                 std::vector<Value> values) {
  values.resize(t.columns.size());
  const auto oldest = Count(db, t) >= length ? WrittenLongestAgo(db, t) : std::nullopt;
  std::string sql;
  if (oldest) {
    sql = "UPDATE " + t.Quoted() + " SET rowid = (SELECT max(rowid) + 1 FROM " + t.Quoted() + "), ";
    for (std::size_t p = 0; p < values.size(); ++p) {
      sql +=
          (p > 0 ? ", " : "") + db::QuoteIdentifier(t.columns[p]) + " = ?" + std::to_string(p + 1);
    }
    sql += " WHERE rowid = ?" + std::to_string(values.size() + 1);
  } else {
    sql = "INSERT INTO " + t.Quoted() + " VALUES (";
    for (std::size_t p = 0; p < values.size(); ++p) {
      sql += (p > 0 ? ", ?" : "?") + std::to_string(p + 1);
    }
    sql += ")";
  }
  db::Statement statement = db.Prepare(sql);
  statement.Bind(1, date);
  for (std::size_t p = 1; p < values.size(); ++p) {
    if (values[p]) {
      statement.Bind(static_cast<int>(p) + 1, *values[p]);
    } else {
      statement.BindNull(static_cast<int>(p) + 1);
    }
  }
  if (oldest) statement.Bind(static_cast<int>(values.size()) + 1, *oldest);
  statement.Run();
}

// The instant of the record written last (the highest rowid, the header when no other is there):
// its local text read as the instant nearest to now, so that in the hour the clock is set back
// in autumn the record of the second 02:xx hour is not taken for one of the first. None when its
// date cannot be read.
std::optional<std::chrono::sys_seconds> LastWrittenInstant(db::Database& db, const Table& t,
                                                           Clock::time_point now) {
  db::Statement last =
      db.Prepare("SELECT \"Date_Time\" FROM " + t.Quoted() + " ORDER BY rowid DESC LIMIT 1");
  if (!last.Step() || last.IsNull(0)) return std::nullopt;
  const std::int64_t nowSeconds =
      std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
  const auto instant = db::InstantNearest(last.Text(0), nowSeconds);
  if (!instant) return std::nullopt;
  return std::chrono::sys_seconds{std::chrono::seconds{*instant}};
}

// The first second the entry's next record may be dated: the one after the record written last.
// Only that record tells whether the wall clock was set back: when it lies more than `period`
// ahead of now (the clock put right), the clock is followed instead, so the records after it keep
// the local time text.
std::chrono::sys_seconds EarliestNextDate(db::Database& db, const Table& services, const Table& cvs,
                                          Clock::time_point now, std::chrono::seconds period) {
  std::chrono::sys_seconds earliest{};
  for (const Table* t : {&services, &cvs}) {
    const auto last = LastWrittenInstant(db, *t, now);
    if (last && *last <= std::chrono::floor<std::chrono::seconds>(now) + period) {
      earliest = std::max(earliest, *last + std::chrono::seconds(1));
    }
  }
  return earliest;
}

struct Counts {
  int mv = 0, dv = 0, cv = 0, misc = 0;
};

// The Service_Factors values of the entry; `missed` for the record of a period in which the entry
// did not run, which counts as not controlled.
std::vector<Value> ServiceFactorsValues(const EntryValues& e, const Counts& n, bool missed) {
  const ControllerContext& c = *e.context;
  const common::TagTable& tags = c.Tags;
  std::vector<Value> values(static_cast<std::size_t>(3 + 6 * n.mv + n.dv + n.misc));
  // The run judged with the factor of the MVs it left: a period in which the entry did not run
  // says so (the run written after it has its own).
  RunOutcome run = missed ? RunOutcome{.ran = false} : e.run;
  run.mvFactor = ServiceFactorOf(c.Process, n.mv, e.mode);
  const RunVerdict verdict = Judge(run);
  values[1] = verdict.status;
  values[2] = verdict.serviceFactor;
  for (int k = 1; k <= n.mv; ++k) {
    const bool known = k <= tags.NumMV;
    const common::MvProcess& mv = c.Process.Mv[k];
    const common::MvTuning& tuning = c.Tuning.Mv[k];
    const std::size_t base = 6 * (k - 1) + 3;
    values[base] = known ? mv.MvSetpointInitial : 0.0f;
    values[base + 1] = known ? tuning.MvLimitHigh : 0.0f;
    values[base + 2] = known ? tuning.MvLimitLow : 0.0f;
    values[base + 3] = c.Results.MvSteadyState[k];
    values[base + 4] = known && mv.MvMode == "COMP" ? 1 : 0;
    values[base + 5] = c.Results.MvNewSetpoint[k];
  }
  for (int i = 1; i <= n.dv; ++i) {
    values[6 * n.mv + 2 + i] = i <= tags.NumDV ? c.Process.Dv[i].DvProcessValue : 0.0f;
  }
  for (int m = 1; m <= n.misc; ++m) {
    if (e.misc != nullptr) values[6 * n.mv + n.dv + 2 + m] = (*e.misc)[m];
  }
  return values;
}

std::vector<Value> CvFactorsValues(const EntryValues& e, const Counts& n) {
  const ControllerContext& c = *e.context;
  std::vector<Value> values(static_cast<std::size_t>(2 + 6 * n.cv));
  for (int j = 1; j <= n.cv; ++j) {
    const bool known = j <= c.Tags.NumCV;
    const std::size_t base = 6 * (j - 1) + 2;
    values[base] = known ? c.Process.Cv[j].CvProcessValue : 0.0f;
    values[base + 1] = known ? c.Tuning.Cv[j].CvTargetHigh : 0.0f;
    values[base + 2] = known ? c.Tuning.Cv[j].CvTargetLow : 0.0f;
    values[base + 3] = c.Results.CvSteadyState[j];
    values[base + 4] = c.Results.CvPredError[j];
    values[base + 5] = c.Results.CvModelValue[j];
  }
  return values;
}

// The entry's database work, in one transaction: the header values, then the records its run in
// this pass owes (`due`, from the scheduler). A table without its header record fails like any
// other step of the database (db::DbError).
void WriteEntry(db::Database& db, const EntryValues& e, int due) {
  db::Transaction transaction(db);
  Table services{"Service_Factors", {}, 0};
  Table cvs{"CV_Factors", {}, 0};
  for (Table* table : {&services, &cvs}) {
    if (!OpenTable(db, *table)) throw db::DbError(1, "no such table or header: " + table->name);
  }
  const Counts n{
      HeaderCount(db, services, 2, common::MaxMV), HeaderCount(db, services, 3, common::MaxDV),
      HeaderCount(db, cvs, 4, common::MaxCV), HeaderCount(db, services, 5, common::MaxMiscTags)};
  SetHeaderValue(db, cvs, HistoryLengthPosition, e.historyLength);
  SetHeaderValue(db, services, HorizonPosition, e.horizon);
  SetHeaderValue(db, cvs, HorizonPosition, e.horizon);

  if (due > 0) {
    const Clock::time_point now = forms::Env().Clock().Now();
    ApplyRetention(db, services, e.historyLength, now);
    ApplyRetention(db, cvs, e.historyLength, now);
    // The run's own record is dated by its pass. A run that came a whole period or more late
    // first gets one dated a period earlier, for the time in which the entry did not run: no
    // control served it, so its service factor is 0. Each record follows the newest one before
    // it, also when a long run or a clock set back by less than a period would date it on or
    // before that one.
    std::chrono::sys_seconds earliest = EarliestNextDate(
        db, services, cvs, e.dated, std::chrono::seconds(std::max(e.period, MinimumRunPeriod)));
    for (int r = 1; r <= due; ++r) {
      const bool missed = r < due;
      const std::chrono::sys_seconds dated =
          std::max(std::chrono::floor<std::chrono::seconds>(
                       e.dated - std::chrono::seconds((due - r) * e.period)),
                   earliest);
      earliest = dated + std::chrono::seconds(1);
      const std::string date = DateTimeText(dated);
      WriteRecord(db, services, e.historyLength, date, ServiceFactorsValues(e, n, missed));
      WriteRecord(db, cvs, e.historyLength, date, CvFactorsValues(e, n));
    }
  }
  transaction.Commit();
}

// True when entry `i`'s database may take a record now. A file that is not the one last checked
// or written (another file put in its place, bytes written over it) is checked against the
// controller's layout first, as a start request checks it: a foreign layout or a damaged file is
// moved to a backup and a new database made, so that no record goes into it. False while the
// check cannot be made (held elsewhere, refused for now); that is said and tried at the next pass.
bool CheckedBeforeWriting(OnlineState& state, int i, const std::string& name,
                          const std::filesystem::path& path) {
  const bool replaced = fs::FileExists(path) && !IsHistoryFileRemembered(state, name, path);
  if (state.History.CheckPending(name) || replaced) SetupHistoryDatabase(state, i);
  return !state.History.CheckPending(name);
}

// Writes the entry's records (WriteEntry) and remembers the file as the write left it. A file the
// write finds damaged is handled at once, as a start request handles it (backup, new database,
// said), and the records go into the new database: at most this pass's record is lost. Any other
// failure is said in the banner while it holds: a database another program holds, or one the
// system refuses for now, is tried again at the next pass, never waited for inside this one, so the
// pass keeps its time.
void WriteIntoDatabase(OnlineState& state, int i, const std::string& name,
                       const std::filesystem::path& path, const EntryValues& e, int due) {
  for (int attempt = 1;; ++attempt) {
    try {
      {
        db::Database db = db::Database::Open(path, db::Access::ReadWrite);
        WriteEntry(db, e, due);
      }
      RememberHistoryFile(state, name, path);
      EndBannerNote(state, HistorySubject(name));
      return;
    } catch (const db::DbError& error) {
      state.History.ForgetFile(name);
      if (error.Kind() != db::DbError::Fault::Damaged || attempt > 1) {
        HoldHistoryNote(state, name, path, error.what());
        return;
      }
      SetupHistoryDatabase(state, i);
      if (!IsHistoryFileRemembered(state, name, path)) return;
    }
  }
}

// The entry's own results: its simulation output, or the hold values without one.
void TakeOwnResults(OnlineState& state, ControllerContext& context) {
  HoldMvValues(context);
  HoldCvValues(context);
  const auto path = context.PathOf(".tvo");
  if (!fs::FileExists(path)) return;
  if (const auto lines = OpenForInput(state, path)) {
    ReadSimulationOutput(state, context, path, *lines);
  }
}

// Writes entry i's header values and the `due` records of its newest run, dated by `heldAt` (and
// in the mode it ran in) for records a run held while its moves were on their way, else by now.
// Records due of a run whose moves are still on their way are held by it (Runs.Last) instead.
void UpdateEntry(OnlineState& state, int i, int due,
                 std::optional<Clock::time_point> heldAt = std::nullopt) {
  ControllerContext own = MakeContext(state.StartUp().OnlineDir, state.Queue.Name(i), i);
  const auto layout = ReadHistoryLayout(state, own);
  if (!layout) return;
  EntryValues e;
  e.dated = heldAt.value_or(forms::Env().Clock().Now());
  e.mode = ModeFromFlags(state, i);
  e.historyLength = layout->historyLength;
  e.horizon = EntryModelHorizon(state, i);
  e.period = state.Queue.Period(i);
  if (i == state.Queue.Index()) {
    state.Display.ReadTuning(state);
    state.Display.ReadProcessData(state);
    e.context = &state.Displayed();
    e.run = state.Runs.Last(i);
    e.misc = &state.MiscTags.All();
  } else {
    own.ModelHorizon = e.horizon;
    ReadTuningFile(state, own);
    ReadProcessDataFile(state, own);
    TakeOwnResults(state, own);
    e.context = &own;
    // Its moves went nowhere: a failed run keeps its own status.
    e.run = {.failedCycleCode = state.SolverStatus[i], .heldBack = MovesHeldBack::NotDisplayed};
  }
  if (heldAt) {
    // The run as what became of its moves judged it, in the mode it ran in.
    e.run = state.Runs.Last(i);
    e.mode = state.Runs.Last(i).heldMode;
  }
  if (!heldAt && due > 0 && e.run.heldBack == MovesHeldBack::MovesOnTheirWay) {
    state.Runs.HoldRecords(i, due, e.dated, e.mode);
    due = 0;
  }
  const auto path = own.PathOf(".mdb");
  const std::string name = common::TrimRight(own.Name);
  if (!CheckedBeforeWriting(state, i, name, path)) return;
  // A controller that runs without a database (started through the queue file, whose start
  // request the scheduler took before any set-up saw it) gets one now, unless its last set-up
  // could not make one.
  if (!fs::FileExists(path) && !state.History.NotMadeReason(name)) SetupHistoryDatabase(state, i);
  if (!fs::FileExists(path)) {
    // Why the last set-up made none while that lasts, else that it is missing: said at every
    // pass, also after the banner let the controller's notes go.
    HoldHistoryNote(state, name, path,
                    state.History.NotMadeReason(name).value_or(
                        std::make_error_code(std::errc::no_such_file_or_directory).message()));
    return;
  }
  WriteIntoDatabase(state, i, name, path, e, due);
}

}  // namespace

void WriteHeldRecords(OnlineState& state, int i) {
  const int due = state.Runs.TakeHeldRecords(i);
  if (due > 0 && !state.Ended) UpdateEntry(state, i, due, state.Runs.Last(i).heldAt);
}

void ForgetHistoryRecordsDue(OnlineState& state) {
  state.History.ForgetRecordsDue();
}

void OweHistoryRecords(OnlineState& state, int entry, int records) {
  state.History.OweRecords(entry, records);
}

void UpdateHistoryDatabase(OnlineState& state) {
  for (int i = 1; i <= state.Queue.Count() && !state.Ended; ++i) {
    // The records of this pass's runs are written now or not at all.
    const int due = state.History.TakeRecordsDue(i);
    // A controller the scheduler stopped in this pass still gets the record the pass owes it.
    if (state.Queue.StartFlag(i) < 0 || (state.Queue.Countdown(i) < 1 && due == 0)) continue;
    UpdateEntry(state, i, due);
  }
}

}  // namespace torve::online
