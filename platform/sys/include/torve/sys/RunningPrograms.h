#pragma once
// The programs running on this machine, read from /proc.

#include <sys/types.h>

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

}  // namespace torve::sys
