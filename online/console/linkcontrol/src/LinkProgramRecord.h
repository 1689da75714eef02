#pragma once
// The record of the link program a start here made, kept in the controller's folder so that the
// next start, also by an online program started again after this one was killed, and the
// watchdog know that very process: its id, the time it started and its process group.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "torve/fs/Result.h"
#include "torve/sys/RunningPrograms.h"

namespace torve::console::linkcontrol {

struct LinkProgramRecord {
  pid_t pid = 0;
  std::uint64_t startTime = 0;  // clock ticks after the system started
  pid_t group = 0;
  bool operator==(const LinkProgramRecord&) const = default;
};

// <folder>/<name>.lnkpid, the record of controller `name`'s link program.
std::filesystem::path LinkProgramRecordPath(const std::filesystem::path& folder,
                                            const std::string& name);

// Replaces the record at `path` by `record`, one line "pid start-time group".
fs::Status WriteLinkProgramRecord(const std::filesystem::path& path,
                                  const LinkProgramRecord& record);

// The record at `path`; nothing without one, or for a line that is no record (three whole
// numbers, an id and a group above 1, a start time above 0).
std::optional<LinkProgramRecord> ReadLinkProgramRecord(const std::filesystem::path& path);

// The record of the listed process `process`; nothing when its start time or group cannot be
// read.
std::optional<LinkProgramRecord> RecordOf(const sys::ProcessEntry& process);

// The listed process the record names, while it still runs: the same id, start time and group,
// and not ended (an ended process not yet collected has no arguments). Nothing otherwise.
const sys::ProcessEntry* RecordedProcess(const sys::ProcessListing& listing,
                                         const LinkProgramRecord& record);

}  // namespace torve::console::linkcontrol
