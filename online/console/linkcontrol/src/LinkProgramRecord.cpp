#include "LinkProgramRecord.h"

#include <charconv>
#include <sstream>

#include "torve/fs/Files.h"

namespace torve::console::linkcontrol {

std::filesystem::path LinkProgramRecordPath(const std::filesystem::path& folder,
                                            const std::string& name) {
  return folder / (name + ".lnkpid");
}

fs::Status WriteLinkProgramRecord(const std::filesystem::path& path,
                                  const LinkProgramRecord& record) {
  return fs::ReplaceFile(path, std::to_string(record.pid) + " " + std::to_string(record.startTime) +
                                   " " + std::to_string(record.group) + "\r\n");
}

std::optional<LinkProgramRecord> ReadLinkProgramRecord(const std::filesystem::path& path) {
  const fs::Result<std::string> text = fs::ReadFile(path);
  if (!text) return std::nullopt;
  std::istringstream fields(text.value());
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

std::optional<LinkProgramRecord> RecordOf(const sys::ProcessEntry& process) {
  if (process.startTime == 0 || process.group < 2) return std::nullopt;
  return LinkProgramRecord{process.pid, process.startTime, process.group};
}

const sys::ProcessEntry* RecordedProcess(const sys::ProcessListing& listing,
                                         const LinkProgramRecord& record) {
  for (const sys::ProcessEntry& process : listing.processes) {
    if (process.pid == record.pid && RecordOf(process) == record && !process.arguments.empty()) {
      return &process;
    }
  }
  return nullptr;
}

}  // namespace torve::console::linkcontrol
