#pragma once
// Starting a program from a prepared argument list (internal), shared by the plain start and the
// start on a pseudo-terminal.

#include <sys/types.h>

#include <string>
#include <vector>

#include "torve/fs/Result.h"
#include "torve/sys/Process.h"

namespace torve::sys {

// Everything the child needs, made ready before the fork: after it only async-signal-safe calls
// may be made.
struct Prepared {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<char*> argv;
  std::string folder;
  // The environment the program gets: the caller's, with the start's mark in place of any.
  std::vector<std::string> environment;
  std::vector<char*> envp;
};

// Checks the argument list and finds the program file; errors as StartProgram.
fs::Result<Prepared> Prepare(const ProgramStart& start);

// Forks and starts the program; returns once it runs, or with the reason it could not start.
// Detached, the program is a grandchild whose parent ends at once, so that it belongs to nobody
// and leaves no zombie; the process id returned is the program's. Otherwise the program is the
// caller's child. With `terminalFd` (the side of a pseudo-terminal a program uses) the program
// runs in a session of its own with that terminal as its standard input, output and error.
fs::Result<pid_t> Launch(const Prepared& prepared, bool detached, int terminalFd);

// Notes the program `pid` that a detached start made (StartedHere, CollectEndedStartedPrograms).
void NoteStartedProgram(pid_t pid);

}  // namespace torve::sys
