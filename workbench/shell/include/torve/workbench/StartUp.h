#pragma once
// The decisions of the workbench's start that need no window: the command line, the online
// folder, and what the main menu's timer makes of the hand-over code left in the controller
// database.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "torve/workbench/ShellState.h"

namespace torve::workbench {

// Whether the workbench takes the command line (the arguments after the program's name): none,
// or one whole number within the 16-bit range, blanks around it allowed (" -1", which the online
// program passes after a warm boot).
bool IsWorkbenchCommandLine(const std::vector<std::string>& arguments);

// The command line (the arguments after the program's name, joined by blanks) read as an integer
// the way the controller files read one (LeadingInt16): 0 when empty; " -1" gives -1, "1.5" gives
// 2. A line that does not begin with a number gives 0, as an empty line does, and so does a number
// outside the 16-bit range.
std::int16_t ParseCommandLineValue(const std::vector<std::string>& arguments);

// The online folder: the environment variable TORVE_ONLINE_DIR when set and not empty, else
// $HOME/torveon (the account's home folder when HOME is not set).
std::filesystem::path DefaultOnlineDir();

// True for the codes after which the workbench resumes without the splash and the first-run test
// (1, 2 and 101).
bool IsHandOverCode(int code);

// The main menu timer's turning of the hand-over code into a view, on one tick. Returns false when
// there is nothing to do (no view pending and the code is 0). Otherwise:
//   101  WarmBootFlag = 0 when CommandLineValue is -1, else 1; PendingView = 8
//   1    PendingView = 8
//   2    no view
// and the code becomes 0. A code the system never writes (anything else) also becomes 0 and
// opens nothing, so it is not acted on again on every tick.
bool TakeHandOver(ShellState& state);

}  // namespace torve::workbench
