#pragma once
// The process-data reader and the state file. READ_PROCESS_FILE reads <NAME>.tv4 (present values,
// qualities, statuses, modes; noise data in a workbench run, lab data online), checks the critical
// variables, converts the values into model units, and carries the controller's memory from the
// state file <NAME>.tvs (held values, free predictions, move plan, last applied lab values) or
// starts it afresh. WRITE_STATE_FILE writes that memory after every pass.

#include <cstdint>
#include <string>
#include <string_view>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

// Statuses of READ_PROCESS_FILE.
inline constexpr std::int32_t kProcessNoMvOnComputer = 1;
inline constexpr std::int32_t kProcessCriticalBad = 2;
inline constexpr std::int32_t kProcessNoHeldValues = 3;
inline constexpr std::int32_t kProcessBadOptimiserCode = 4;
inline constexpr std::int32_t kProcessXformFailed = 6;
inline constexpr std::int32_t kProcessUnreadable = 7;

// mode -1 workbench run, 1 online execution; startMode the call's 8-character start mode; the
// interval in seconds (the state file's age limit online is three intervals). Needs the tag, model
// and tuning tables. Status (a later finding replaces an earlier one):
//   0 ok; 1 no MV on computer control, or an MV switched off while in "COMP";
//   2 a critical variable bad, off or outside its validity limits, or an MV setpoint outside them;
//   3 the state file broke off after it opened, or no restore while a critical variable is bad;
//   4 the optimiser code is neither 2 nor 3; 6 XFORM_VALUES failed;
//   7 the file is missing, empty, or refused by its one reading (common/ProcessDataLines.h): a
//     record out of place, an item that is no number, out of its range or not one of its words;
//     the refusal, naming file, line and item, goes to `refusal` when given.
// Every variable found in error, an unreadable record of either file, writes one event-log entry
// (".TV4", or ".TVS" for the state file).
std::int32_t READ_PROCESS_FILE(const LibraryContext& ctx, ControllerCommon& cc, std::int32_t passNo,
                               std::string_view processFile, std::string_view stateFile,
                               std::int32_t mode, const Name8& startMode,
                               std::int32_t intervalSeconds, std::string* refusal = nullptr);

// Writes the state file with the current date and time: per CV, MV and feedforward the name,
// quality, status and the held value; per CV its free prediction over MAXSS steps; the move plan;
// per CV the last applied lab bias and stamp. Values are rounded to 5 decimals (FREE_PRED and
// MOVE_PLAN in place, the held values only in the file) and written so that they read back to
// the same bits. Returns 0 (a failed write leaves the open-failure note in <NAME>.tv8).
std::int32_t WRITE_STATE_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                              std::string_view stateFile);

}  // namespace torve::library
