#pragma once
// Starting programs. A program is started from an argument list, never through a shell, so no
// character of an argument is interpreted: each reaches the program exactly as given.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "torve/fs/Result.h"

namespace torve::sys {

// arguments[0] names the program: a path (a relative one is taken from the caller's current
// folder), or a bare name looked up in PATH. The rest are its arguments.
// currentFolder: the folder the program starts in; empty keeps the caller's.
// mark: when not empty, the program's environment holds it as StartMarkVariable, and so does that
// of whatever it starts in turn unless it clears its environment (ProcessEntry::mark).
struct ProgramStart {
  std::vector<std::string> arguments;
  std::filesystem::path currentFolder;
  std::string mark{};
};

// The environment variable that carries a start's mark.
inline constexpr const char* StartMarkVariable = "TORVE_STARTED_FOR";

// How a waited-for program ended: its exit code, or the number of the signal that ended it.
struct ProgramEnd {
  int exitCode = 0;  // valid when signal is 0
  int signal = 0;    // non-zero when a signal ended the program

  bool operator==(const ProgramEnd&) const = default;
};

// Starts the program and returns its process id at once, without waiting for it. The program runs
// on by itself: it is not the caller's child, so it never lingers as a zombie and the caller may
// end first. It runs in a session and process group of its own, which whatever it starts shares
// unless it leaves it, so that all of it can be ended together (SignalGroup). Errors: NotFound
// (no such program, or no such current folder), PermissionDenied (not executable, or the folder
// cannot be entered), BadName (empty argument list or an argument holding a NUL), Other.
fs::Result<pid_t> StartProgram(const ProgramStart& start);

// Starts the program and waits until it has ended; errors as StartProgram. The caller blocks
// meanwhile.
fs::Result<ProgramEnd> RunProgramAndWait(const ProgramStart& start);

}  // namespace torve::sys
