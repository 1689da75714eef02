#pragma once
// The start of the online program: the command line the workbench passes, the start state of the
// queue, the splash and the hand-over to the main window.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "torve/forms/Services.h"
#include "torve/online/OnlineSplash.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

// What the online program takes from its command line: ten fields joined by "!".
struct CommandLine {
  std::string OfflineDir;  // field 5, trailing blanks removed
  int WarmBootFlag = 0;    // field 10, all after the ninth "!": a whole number
};

// Separates the fields. Throws common::FileError 5 ("Invalid procedure call or argument") when
// fewer than nine "!" are present and 13 ("Type mismatch") when field 10 is not a whole number
// (digits only, within int).
CommandLine ParseCommandLine(const std::string& text);

// Why ParseCommandLine does not take the program's arguments, joined by blanks: fewer than ten
// fields, or field 10 (WARM-BOOT) not a whole number, which is quoted; nothing when it takes them.
std::optional<std::string> CommandLineRefusal(const std::vector<std::string>& arguments);

// The platform id: one way of listing processes on this system (the later Windows family's 2).
long GetPlatformId();

// The program as Main leaves it: the shared state and the splash, which the main window's load
// closes.
struct OnlineProgram {
  OnlineState state;
  std::unique_ptr<OnlineSplash> splash;
  // Held while the program runs on its online folder: a second program on it is refused.
  std::unique_ptr<forms::InstanceLocks::Claim> folderClaim;
};

// Starts the online program: `arguments` joined by blanks is the command line, `currentFolder`
// the online folder. Claims the online folder before anything is read (another online program on
// it: "TORVE Online Program Already Running In <folder>", critical, and the program ends without
// touching any file). Removes the temporary files that writers killed part-way left in the online
// folder and its controllers' folders (TempFiles.h). Shows the splash, reads the queue, finds the
// current controller, writes every entry back stopped with PREDICT wanted, sets the start values
// and shows the main window through its hook. A command line that cannot be separated, or any
// other error, shows the error's description and number (critical, "TORVEON") and ends the
// program; so does a current controller that is not in the queue, once FindOnlineController has
// reported it.
void Main(OnlineProgram& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& currentFolder);

}  // namespace torve::online
