#pragma once
// The programs running on this machine, read from /proc.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/fs/Result.h"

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
  // Its argument list, the program's name first; empty where it cannot be read.
  std::vector<std::string> arguments{};
  std::filesystem::path folder{};  // its current folder; empty where it cannot be read
  // When it started, in clock ticks after the system started, and its process group: with the
  // id they tell the process from a later one that took over its id. 0 where they cannot be read.
  std::uint64_t startTime = 0;
  pid_t group = 0;
  pid_t parent = 0;   // the process that started it, or took it in when that one ended
  pid_t session = 0;  // its session; 0 where it cannot be read
  // The mark of the start it comes from (ProgramStart::mark), from its environment; empty where
  // it has none or it cannot be read.
  std::string mark{};
};

struct ProcessListing {
  std::vector<ProcessEntry> processes;
  // The errno value that ended the listing early, 0 when it went through; `processes` then holds
  // the ids read before.
  int error = 0;
};

// Every process id under `procRoot` (a /proc tree), ended processes not yet collected included,
// in order of process id, with the program file, the arguments, the current folder, the start
// time, the process group, the parent and the start's mark of each where they can be read.
ProcessListing ListProcesses(const std::filesystem::path& procRoot = "/proc");

// The file a listed process runs (ProcessEntry::program), without the mark " (deleted)" the system
// adds once the file was removed or replaced after the process started.
std::filesystem::path RunningFile(const std::filesystem::path& listed);

// Whether the two paths name one place, each with its links resolved as far as it exists.
bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b);

// The arguments a listed process gives the program file `file`, those after the file: when the
// process runs `file` itself, or runs it as a script (a file whose first line begins "#!"),
// whatever its interpreter and however that was reached (directly, through env, through a wrapper
// on the PATH that gave its place to it): the file is then one of the process's arguments after the
// first, named by its own file name, an argument that is not an absolute path taken in the
// process's folder. Nothing for any other process.
std::optional<std::vector<std::string>> ProgramFileArguments(const ProcessEntry& process,
                                                             const std::filesystem::path& file);

// Sends `signal` to the process `expected.pid` when it still runs `expected.program` with
// `expected.arguments` in `expected.folder`, all read anew (an empty one never matches). The
// process is held by a descriptor of its own from that check to the signal, so that an id another
// program took over meanwhile is never signalled. NotFound when the process has ended or is not
// the one expected; PermissionDenied when the system refuses the signal.
fs::Status SignalProcess(const ProcessEntry& expected, int signal);

// Sends `signal` to every process of the group `leader.group` while the process `leader.pid` still
// runs with the start time `leader.startTime` in that group, all read anew: the group of a program
// started in a group of its own, with whatever it started, but never a group another program took
// over since. The process is held by a descriptor of its own from that check to the signal. Never
// the caller's own group, nor a group or id below 2. NotFound when the process has ended or is not
// the one expected; PermissionDenied when the system refuses the signal.
fs::Status SignalGroup(const ProcessEntry& leader, int signal);

}  // namespace torve::sys
