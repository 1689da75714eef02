#include "LinkProgramRecord.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "torve/fs/Files.h"

namespace torve::console::linkcontrol {
namespace {

std::optional<LinkProgramRecord> ParseRecord(const std::string& line) {
  std::istringstream fields(line);
  std::string pid, startTime, group, more;
  if (!(fields >> pid >> startTime >> group) || (fields >> more)) return std::nullopt;
  LinkProgramRecord record;
  const auto whole = [](const std::string& field, auto& value) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
  };
  if (!whole(pid, record.pid) || !whole(startTime, record.startTime) ||
      !whole(group, record.group)) {
    return std::nullopt;
  }
  // An id or group of 0 or 1 would name the caller's group or every process.
  if (record.pid < 2 || record.group < 2 || record.startTime == 0) return std::nullopt;
  return record;
}

bool Runs(const sys::ProcessEntry& process) {
  return !process.arguments.empty();
}

}  // namespace

std::filesystem::path LinkProgramRecordPath(const std::filesystem::path& folder,
                                            const std::string& name) {
  return folder / (name + ".lnkpid");
}

fs::Status WriteLinkProgramRecord(const std::filesystem::path& path,
                                  const LinkProgramFamily& family) {
  std::string text;
  for (const LinkProgramRecord& record : family) {
    text += std::to_string(record.pid) + " " + std::to_string(record.startTime) + " " +
            std::to_string(record.group) + "\r\n";
  }
  return fs::ReplaceFile(path, text);
}

std::optional<LinkProgramFamily> ReadLinkProgramRecord(const std::filesystem::path& path) {
  const fs::Result<std::string> text = fs::ReadFile(path);
  if (!text) return std::nullopt;
  std::istringstream lines(text.value());
  LinkProgramFamily family;
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with('\r')) line.pop_back();
    const std::optional<LinkProgramRecord> record = ParseRecord(line);
    if (!record) return std::nullopt;
    family.push_back(*record);
  }
  if (family.empty()) return std::nullopt;
  return family;
}

std::optional<LinkProgramRecord> RecordOf(const sys::ProcessEntry& process) {
  if (process.startTime == 0 || process.group < 2) return std::nullopt;
  return LinkProgramRecord{process.pid, process.startTime, process.group};
}

const sys::ProcessEntry* RecordedProcess(const sys::ProcessListing& listing,
                                         const LinkProgramRecord& record) {
  for (const sys::ProcessEntry& process : listing.processes) {
    if (process.pid == record.pid && RecordOf(process) == record && Runs(process)) {
      return &process;
    }
  }
  return nullptr;
}

std::set<pid_t> WithDescendants(const sys::ProcessListing& listing, std::set<pid_t> pids) {
  for (bool grown = true; grown;) {
    grown = false;
    for (const sys::ProcessEntry& process : listing.processes) {
      if (Runs(process) && pids.contains(process.parent) && pids.insert(process.pid).second) {
        grown = true;
      }
    }
  }
  return pids;
}

LinkProgramFamily RunningFamily(const sys::ProcessListing& listing,
                                const LinkProgramFamily& family) {
  // A process is told by its id and start time together: a later one that took over the id
  // started later.
  std::set<pid_t> members;
  for (const LinkProgramRecord& record : family) {
    for (const sys::ProcessEntry& process : listing.processes) {
      if (process.pid == record.pid && process.startTime == record.startTime && Runs(process)) {
        members.insert(process.pid);
      }
    }
  }
  // Whatever is in the group of a recorded process was started there too: the system gives no
  // new process the id of a group that still has a process in it, so the group is the same while
  // no process that started later holds its id (one that took the id over once the group had
  // emptied, and may lead a group of that id anew).
  for (const LinkProgramRecord& record : family) {
    if (record.group < 2) continue;
    const bool idTakenOver = std::any_of(
        listing.processes.begin(), listing.processes.end(),
        [&](const auto& p) { return p.pid == record.group && p.startTime > record.startTime; });
    if (idTakenOver) continue;
    for (const sys::ProcessEntry& process : listing.processes) {
      if (process.group == record.group && Runs(process)) members.insert(process.pid);
    }
  }
  members = WithDescendants(listing, std::move(members));
  LinkProgramFamily running;
  for (const sys::ProcessEntry& process : listing.processes) {
    if (!members.contains(process.pid)) continue;
    if (const std::optional<LinkProgramRecord> record = RecordOf(process)) {
      running.push_back(*record);
    }
  }
  if (!family.empty()) {
    const auto program = std::find(running.begin(), running.end(), family.front());
    if (program != running.end()) std::rotate(running.begin(), program, program + 1);
  }
  return running;
}

}  // namespace torve::console::linkcontrol
