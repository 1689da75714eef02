/*
 * Keeps a link program's family as text, one process to a line, and makes the same records from
 * listed processes so that the two can be compared. Reading is all or nothing: a single bad line
 * voids the whole file, so a caller never acts on part of a family.
 */
#include "LinkProgramRecord.h"

#include <charconv>
#include <sstream>

#include "torve/fs/Files.h"

namespace torve::console::linkcontrol {
namespace {

std::optional<LinkProgramRecord> ParseRecord(const std::string& line) {
  std::istringstream fields(line);
  std::string pid, startTime, group, more;
  // A fourth field fails the line just as a missing one does, and so does a blank line.
  if (!(fields >> pid >> startTime >> group) || (fields >> more)) return std::nullopt;
  LinkProgramRecord record;
  const auto whole = [](const std::string& field, auto& value) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the field: "12a" parses as 12 but stops before the end and is refused.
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

}  // namespace

std::filesystem::path LinkProgramRecordPath(const std::filesystem::path& folder,
                                            const std::string& name) {
  return folder / (name + ".lnkpid");
}

fs::Status WriteLinkProgramRecord(const std::filesystem::path& path,
                                  const LinkProgramFamily& family) {
  std::string text;
  // The order is kept on writing and reading, because LinkFamily takes the first record for the
  // link program itself.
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
  // ParseRecord refuses the same start time and groups, so such a process would make the written
  // file unreadable as a whole.
  if (process.startTime == 0 || process.group < 2) return std::nullopt;
  return LinkProgramRecord{process.pid, process.startTime, process.group};
}

}  // namespace torve::console::linkcontrol
