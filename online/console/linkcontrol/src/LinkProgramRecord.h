#pragma once
// The record of the link program a start here made, kept in the controller's folder so that the
// next start, also by an online program started again after this one was killed, and the
// watchdog know those very processes: the link program (its id, the time it started and its
// process group) and everything it started in turn, each by its id, start time and group.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "torve/console/linkcontrol/LinkRecords.h"
#include "torve/fs/Result.h"
#include "torve/sys/RunningPrograms.h"

namespace torve::console::linkcontrol {

// <folder>/<name>.lnkpid, the record of controller `name`'s link program.
std::filesystem::path LinkProgramRecordPath(const std::filesystem::path& folder,
                                            const std::string& name);

// Replaces the record at `path` by `family`, one line "pid start-time group" for each process.
fs::Status WriteLinkProgramRecord(const std::filesystem::path& path,
                                  const LinkProgramFamily& family);

// The record at `path`; nothing without one, or when a line is no record (three whole numbers, an
// id and a group above 1, a start time above 0) or there is none.
std::optional<LinkProgramFamily> ReadLinkProgramRecord(const std::filesystem::path& path);

// The record of the listed process `process`; nothing when its start time or group cannot be
// read.
std::optional<LinkProgramRecord> RecordOf(const sys::ProcessEntry& process);

// The listed process the record names, while it still runs: the same id, start time and group,
// and not ended (an ended process not yet collected has no arguments). Nothing otherwise.
const sys::ProcessEntry* RecordedProcess(const sys::ProcessListing& listing,
                                         const LinkProgramRecord& record);

// The ids `pids` with those of every running process of `listing` whose parent is one of them,
// at any depth.
std::set<pid_t> WithDescendants(const sys::ProcessListing& listing, std::set<pid_t> pids);

// What of `family` still runs in `listing`, with whatever it started since: each recorded process
// that still runs (the same id and start time); every process in the group of a recorded
// process while that group is still the one it was in (its id not held by a process started
// later), which holds a child the link program left behind when it ended; and their descendants
// (WithDescendants). The link program first when it still runs, then in order of process id.
LinkProgramFamily RunningFamily(const sys::ProcessListing& listing,
                                const LinkProgramFamily& family);

}  // namespace torve::console::linkcontrol
