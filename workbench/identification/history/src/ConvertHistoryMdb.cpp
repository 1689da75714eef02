/*
 * Leads the engineer through one history conversion: it asks for the database, copies it into the
 * offline folder and turns the copy into csv files. ConvertHistoryMdb settles the name and takes
 * the copy, then hands over to Extract, which opens the copy, prepares the queries, counts the
 * records and has the csv files written. A step that fails or is refused ends the run with
 * NothingWritten, and Extract reads the copy alone. The context passed along carries the dialogs
 * and the progress display; the busy pointer is off again before a box on which the run ends.
 */
#include "torve/identification/ConvertHistoryMdb.h"

#include <sqlite3.h>

#include <iterator>
#include <optional>

#include "HistoryCsv.h"
#include "HistoryQueries.h"
#include "torve/common/FsErrors.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/db/Snapshot.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/FormatPattern.h"

namespace torve::identification {
namespace {

constexpr const char* kTitle = "TORVEID";
constexpr const char* kErrorLocation = "ConvertHistoryMdb";
// Attempts to open the copy, a pause of a second after each failed one.
constexpr int kOpenAttempts = 6;

constexpr const char* kNoteLines[] = {
    "- This Option Extracts Data From an Access MDB file in the",
    "  TORVEON Online Program into an Excel CSV format files.",
    "",
    "- To avoid Sharing Conflict With the Online MDB File, the",
    "  MDB file Is Copied from the Online Controller Sub-directory",
    "  to the Offline Controller Sub-directory",
    "",
    "- To obtain files in the .TET format for use with the",
    "  TORVEID program, use the Menu option Select Data File (csv) ... ",
    "  on the CSV file created.",
    "",
    "- Note: Because of Large Historical Files, it is recommended to",
    "  Perform this Data Extraction on an offline PC"};

ui::Answer Tell(HistoryConversionContext& context, const std::string& text, ui::Icon icon,
                ui::Buttons buttons = ui::Buttons::OK) {
  return ui::MsgBox(context.dialogs, text, buttons, icon, kTitle);
}

// Asks before an existing file is replaced; true to go on.
bool MayOverwrite(HistoryConversionContext& context, const std::filesystem::path& path) {
  if (!fs::FileExists(path)) return true;
  // Only Yes goes on; any other answer is taken as a refusal.
  return Tell(context, "File " + path.string() + " Exists - Overwrite It?", ui::Icon::Information,
              ui::Buttons::YesNo) == ui::Answer::Yes;
}

// The kind of copy failure whose message a failed snapshot shows.
fs::ErrorKind SnapshotFailureKind(const db::DbError& error) {
  if (error.Busy()) return fs::ErrorKind::InUse;
  // The low byte of an extended SQLite code is its primary code, so detailed variants land in the
  // same cases: 526 (SQLITE_CANTOPEN_ISDIR) & 0xff is 14, SQLITE_CANTOPEN.
  switch (error.Code() & 0xff) {
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return fs::ErrorKind::PermissionDenied;
    default:
      return fs::ErrorKind::Other;
  }
}

bool TakeSnapshot(HistoryConversionContext& context, const std::filesystem::path& source,
                  const std::filesystem::path& copy) {
  context.progress.SetBusy(true);
  // The error is kept until after the try block so that success and failure share the next steps:
  // the busy pointer is off and the pause is over before the failure message opens.
  std::optional<db::DbError> failure;
  try {
    db::SnapshotDatabase(source, copy);
  } catch (const db::DbError& error) {
    failure = error;
  }
  context.progress.SetBusy(false);
  context.progress.Pause(1.0f);
  if (!failure) return true;
  context.dialogs.ShowMessage(
      common::CopyFailureMessage(SnapshotFailureKind(*failure), source, copy));
  return false;
}

// Opens the copy and reads its table names, trying again after a pause.
std::optional<db::Database> OpenCopy(HistoryConversionContext& context,
                                     const std::filesystem::path& copy) {
  for (int attempt = 1;; ++attempt) {
    try {
      db::Database db = db::Database::Open(copy, db::Access::ReadOnly);
      // SQLite opens a file without reading it, so a locked or unreadable copy may show itself
      // only at the first query; this read brings that failure into the retry loop. The names are
      // not used, and a missing table is left for PrepareHistoryQueries to find.
      db.ColumnNames(kServiceFactorsTable);
      return db;
    } catch (const db::DbError&) {
      // The sixth failure returns without a pause, so a copy that never opens costs five waits of
      // a second.
      if (attempt == kOpenAttempts) return std::nullopt;
      context.progress.Pause(1.0f);
    }
  }
}

void ShowReadError(HistoryConversionContext& context, const std::filesystem::path& copy,
                   const db::DbError& error) {
  common::ShowErrorMessage(
      context.dialogs,
      common::FileError(common::ErrPathAccess, copy.string() + ": " + error.what()),
      kErrorLocation);
}

// What the completion message adds when the two tables do not hold the same cycles; empty when
// they do.
std::string PairingNote(const HistoryQueries& queries, const HistoryPairing& pairing) {
  // Both counts also stay 0 when the CVs have their own file, because nothing is paired then; the
  // note is empty in that case even if the tables differ in length.
  if (pairing.withoutCompanion == 0 && pairing.withoutDriver == 0) return {};
  // The header record is counted in `records` but is no cycle.
  const auto cycles = [](std::int64_t records) { return std::to_string(records - 1); };
  return common::CrLf + std::string("Service_Factors Holds ") + cycles(queries.service.records) +
         " Cycle Records And CV_Factors " + cycles(queries.cv ? queries.cv->records : 0) + " - " +
         std::to_string(pairing.withoutCompanion) + " Lines Have No CV Values And " +
         std::to_string(pairing.withoutDriver) + " No Service_Factors Values";
}

HistoryConversionOutcome Extract(HistoryConversionContext& context,
                                 const std::filesystem::path& copy) {
  context.progress.SetBusy(true);
  // Declared before the queries, so that it is destroyed after the statements prepared on it.
  std::optional<db::Database> db = OpenCopy(context, copy);
  if (!db) {
    context.progress.SetBusy(false);
    return HistoryConversionOutcome::NothingWritten;
  }
  std::optional<HistoryQueries> queries;
  try {
    queries = PrepareHistoryQueries(*db);
  } catch (const db::DbError&) {
    // A copy whose tables cannot be read is left like one whose tables do not open.
  }
  context.progress.SetBusy(false);
  if (!queries) return HistoryConversionOutcome::NothingWritten;
  context.progress.Pause(2.0f);

  const std::filesystem::path csv =
      fs::NameForWriting(context.controllerFolder / (context.controller + ".csv"));
  const std::filesystem::path cvCsv =
      fs::NameForWriting(context.controllerFolder / (context.controller + "_CV.csv"));
  if (!MayOverwrite(context, csv)) return HistoryConversionOutcome::NothingWritten;

  context.progress.SetBusy(true);
  HistoryPairing pairing;
  try {
    // WriteHistoryCsv puts these counts into the NumberPoints line, so they must be taken before
    // it runs.
    CountRecords(queries->service);
    if (queries->cv) CountRecords(*queries->cv);
    // Date_Time is counted once per table: 2 MVs, 1 DV and 3 CVs give 4 + 4 = 8, although a line
    // of the single csv file has 7 columns.
    const int fields = queries->service.fields + (queries->cv ? queries->cv->fields : 0);
    Tell(context,
         textio::FormatNumber(static_cast<long long>(queries->service.records), "#####0") +
             " Records, Each With " + textio::FormatNumber(fields, "##0") +
             " Fields Will Now Be Extracted",
         ui::Icon::Information);
    const fs::Status written = WriteHistoryCsv(*queries, csv, cvCsv, context.progress, pairing);
    // Write failures come back as a status, while read failures arrive as a DbError below; both
    // clear the pointer and the label before their box opens.
    if (!written) {
      context.progress.SetBusy(false);
      context.progress.SetStatus("");
      common::ShowErrorMessage(context.dialogs, common::ToFileError(written.error()),
                               kErrorLocation);
      return HistoryConversionOutcome::NothingWritten;
    }
  } catch (const db::DbError& error) {
    context.progress.SetBusy(false);
    context.progress.SetStatus("");
    ShowReadError(context, copy, error);
    return HistoryConversionOutcome::NothingWritten;
  }
  context.progress.SetBusy(false);
  Tell(context,
       "COMPLETED Extraction from Access format MDB file to Excel format CSV file" +
           PairingNote(*queries, pairing),
       ui::Icon::Information);
  // Cleared only after the completion box is closed, so the last record count stays readable
  // beside it.
  context.progress.SetStatus("");
  return HistoryConversionOutcome::Written;
}

}  // namespace

std::string HistoryConversionNote() {
  std::string note = kNoteLines[0];
  for (std::size_t k = 1; k < std::size(kNoteLines); ++k)
    note += common::CrLf + std::string(kNoteLines[k]);
  return note;
}

HistoryConversionOutcome ConvertHistoryMdb(HistoryConversionContext& context) {
  if (!context.noteShown) {
    // Set before anything can end the run, so a cancelled conversion does not bring the note
    // again.
    context.noteShown = true;
    Tell(context, HistoryConversionNote(), ui::Icon::Information);
  }
  const std::filesystem::path suggested =
      context.onlineDir / context.controller / (context.controller + ".MDB");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  const std::optional<std::string> answer = context.dialogs.AskText(
      std::string("Enter the Full Path Access MDB File Name with Extension") + common::CrLf +
          "Note: This MDB File Is Normally in the Online Controller Subdirectory",
      kTitle, suggested.string());
#pragma GCC diagnostic pop
  // A cancelled box and a name of blanks both become the empty string and end the run without a
  // message.
  const std::string named = answer ? common::TrimRight(*answer) : std::string();
  if (named.empty()) return HistoryConversionOutcome::NothingWritten;

  const std::optional<std::filesystem::path> source = fs::FindFile(named);
  if (!source) {
    Tell(context, "File " + named + " Not Found - ABORTING", ui::Icon::Stop);
    return HistoryConversionOutcome::NothingWritten;
  }
  const std::filesystem::path copy =
      fs::NameForWriting(context.controllerFolder / (context.controller + ".MDB"));
  if (!MayOverwrite(context, copy)) return HistoryConversionOutcome::NothingWritten;
  // From here on the earlier copy is gone, even if Extract then stops before writing a csv file.
  if (!TakeSnapshot(context, *source, copy)) return HistoryConversionOutcome::NothingWritten;
  return Extract(context, copy);
}

}  // namespace torve::identification
