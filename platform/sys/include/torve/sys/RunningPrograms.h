#pragma once
// The programs running on this machine, read from /proc.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace torve::sys {

struct RunningProgram {
  pid_t pid = 0;
  std::string name;  // the program's file name without its folder
};

// Every process that is alive (ended processes not yet collected by their parent are left out),
// in order of process id. The name is the file name of the process's program where the system
// shows it, else the short name the kernel keeps (at most 15 characters).
std::vector<RunningProgram> ListRunningPrograms();

struct ProcessEntry {
  pid_t pid = 0;
  std::filesystem::path program;  // the program file it runs; empty where it cannot be read
};

struct ProcessListing {
  std::vector<ProcessEntry> processes;
  // The errno value that ended the listing early, 0 when it went through; `processes` then holds
  // the ids read before.
  int error = 0;
};

// Every process id under `procRoot` (a /proc tree), ended processes not yet collected included,
// in order of process id, with the program file of each where it can be read.
ProcessListing ListProcesses(const std::filesystem::path& procRoot = "/proc");

}  // namespace torve::sys
