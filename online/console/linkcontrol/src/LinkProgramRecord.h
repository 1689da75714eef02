#pragma once
// The record of the link program a start here made, kept in the controller's folder so that the
// next start, also by an online program started again after this one was killed, and the
// watchdog know those very processes: the link program (its id, the time it started and its
// process group) and everything it started in turn, each by its id, start time and group.

#include <filesystem>
#include <optional>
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

}  // namespace torve::console::linkcontrol
