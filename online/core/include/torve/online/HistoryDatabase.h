#pragma once
// Each queued controller's history database <NAME>.mdb (SQLite): two tables, Service_Factors and
// CV_Factors, whose first record is a header with the layout counts, then one record per table
// per written control cycle. Date_Time holds local time as "yyyy-mm-dd hh:mm:ss".

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "torve/online/OnlineState.h"

namespace torve::online {

// The columns of the two tables of a controller with these tags and miscellaneous columns, in
// order, each with its SQL type (DATE, REAL or SMALLINT).
struct HistoryColumn {
  std::string name;
  const char* type;
};
struct HistoryLayout {
  std::vector<std::string> mvs, cvs, dvs, misc;  // tag names without trailing blanks
  long historyLength = 0;                        // minutes kept, the records of a full table
  std::vector<HistoryColumn> ServiceFactorsColumns() const;
  std::vector<HistoryColumn> CvFactorsColumns() const;
};

// Checks the database of queue entry `entry` against that controller's tags (.tv1) and
// miscellaneous history columns (.tvf section "MISC MDB TAGS"), and creates it when it is missing.
// A confirmed mismatch (a column name differs at its position, a table is missing) or a damaged
// file (no database, a damaged page, a format the engine cannot use) is reported with its reason
// ("Cannot Read DataBase: ...") and the database moved with its -wal and -shm files to a backup
// of its own, <NAME>_BK_yyyymmdd-hhmmss.mdb, before a new one is made. A database another
// connection holds, or one the system will not open or write for now, is kept, said in the banner
// and checked again by the next update. A new database is built under a temporary name and renamed
// into place; a failure leaves no file behind, is reported ("Cannot SetUp DataBase: <path>" with
// the system's error for a file fault, "Cannot SetUp DataBase, Check Tag Name Syntax ..." for a tag
// name no column takes) and said in the banner until a later start request makes the database.
void SetupHistoryDatabase(OnlineState& state, int entry);

// The scheduler's part in the history's bookkeeping (HistoryBookkeeping.h, the history's own): at
// the start of its pass no record is owed yet; then each entry it runs, or whose due run it finds
// cannot be made, owes the records of that run, `records` (1, or 2 for a run that comes a whole
// period or more after its due time), which the history update of the same pass takes.
void ForgetHistoryRecordsDue(OnlineState& state);
void OweHistoryRecords(OnlineState& state, int entry, int records);

// Adds to every running entry's database the records its run in this control pass owes
// (OweHistoryRecords, which the scheduler called; this takes them): one for a run, a second one
// before it, dated a period earlier with service factor 0, for a run that came a whole period or
// more late because the program did not run meanwhile; none for an entry the pass did not run, but
// the one a running entry the scheduler stopped in this pass is owed (its plant values were not
// taken: the record says the status the plant was told), and none for an entry to be stopped. A
// full table re-uses the record written longest ago; records older than the history length are
// deleted first when it was lowered. Each entry's record holds its own controller's values (its
// files read into its own context, its mode from its queue flags); the displayed controller's
// records carry the cycle's abort code and the plant's miscellaneous values, the others their
// solver status and empty miscellaneous columns. A database that is missing, held elsewhere or
// refused by the system gets no record and is said in the banner while that lasts, never waited for
// inside the pass. A record goes only into a database of the controller's layout: a file that is
// not the one last checked or written (another file number, size or time) is checked first, and a
// foreign layout or a damaged file, found by that check or by the write, is handled at that pass as
// SetupHistoryDatabase handles it (backup, new database, said) before the pass's records are
// written into the new one. The records of a run whose moves are still on their way are held by
// that run (Runs.Last) until the link tells what became of them: WriteHeldRecords then writes them,
// dated by this pass.
void UpdateHistoryDatabase(OnlineState& state);

// Writes the records entry i's newest run held while its moves were on their way (Runs.Last
// recordsHeld), judged by what became of them, dated by the pass that owed them; nothing when it
// holds none.
void WriteHeldRecords(OnlineState& state, int i);

// Local time as Date_Time holds it, "yyyy-mm-dd hh:mm:ss", and back.
std::string DateTimeText(std::chrono::system_clock::time_point when);
std::optional<std::chrono::system_clock::time_point> ParseDateTimeText(const std::string& text);

}  // namespace torve::online
