#pragma once
// The controller database torvedbs.tvx of the offline folder: the hand-over code for the next start
// of the workbench, the active controller and the controllers of the installation.
//
//   line 1      RestartState, plain decimal
//   line 2      'ACTIVE  '   the active controller (8 blanks when there is none)
//   line 3..    'NAME    '   one listed controller a line
//
// Names are read and written in upper case, 8 characters between apostrophes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/ui/Dialogs.h"

namespace torve::common {

inline constexpr const char* ControllerDatabaseFile = "torvedbs.tvx";

struct ControllerDatabase {
  int RestartState = 0;  // 0 normal, 1 back from online set-up, 2 from the wizard, 101 warm boot
  // Element 0 the active controller (blank when none), 1..ControllerCount the listed ones; 8
  // characters each, upper case.
  std::vector<std::string> ControllerNames = std::vector<std::string>(1, std::string(8, ' '));
  int ControllerCount() const { return static_cast<int>(ControllerNames.size()) - 1; }
};

// Reads `<folder>/torvedbs.tvx` into `db`. A missing file: shows "TORVE MAIN DATA BASE DOES NOT
// EXIST, WILL CREATE ONE" (exclamation, title "TORVE"), creates it empty and leaves RestartState
// and element 0 as they were, with no listed controllers. An empty file leaves RestartState as it
// was. Line 2 is always the active controller, blank or not; the listed controllers follow until
// the first blank name line or the end, at most `maxControllers` of them. Throws FileError when
// the file cannot be read, or when its first line is not an integer: then after reading the names,
// with RestartState left as it was.
void ReadControllerDatabase(const std::filesystem::path& folder, ::torve::ui::Dialogs& dialogs,
                            ControllerDatabase& db, int maxControllers = WorkbenchMaxControllers);

// The hand-over code of `<folder>/torvedbs.tvx`, its first line read as ReadControllerDatabase
// reads it (a number rounded to a 16-bit integer, halves to the even one); nothing when the file
// is missing or empty. Only reads: no file is created and nothing is shown. Throws FileError when
// the file cannot be read or its first line is not a number within the 16-bit range.
[[nodiscard]] std::optional<int> ReadRestartState(const std::filesystem::path& folder);

// Replaces `<folder>/torvedbs.tvx` by RestartState, element 0 and the listed controllers, names in
// upper case. The table is not changed. Throws FileError when the file cannot be written; the old
// file is then unchanged.
void WriteControllerDatabase(const std::filesystem::path& folder, const ControllerDatabase& db);

}  // namespace torve::common
