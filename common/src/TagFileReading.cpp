/*
 * Builds a tag table from a tag file's lines, or returns the first refusal. It fills a copy of the
 * starting table, so a refusal leaves the caller's table untouched.
 */
#include "torve/common/TagFileReading.h"

#include "torve/common/TagLines.h"

namespace torve::common {
namespace {

// The counts line is line 4, the first tag line line 5.
constexpr std::size_t FirstTagLineIndex = 4;

TagFileReading Refused(std::string text) {
  return TagFileReading{std::nullopt, std::move(text)};
}

}  // namespace

TagFileReading ReadTagFileLines(const std::filesystem::path& path,
                                const std::vector<std::string>& lines, const TagTable& start) {
  TagFileCounts counts;
  if (auto refusal = TakeCounts(path, lines, counts)) return Refused(std::move(*refusal));
  if (auto refusal = LineCountRefusal(path, lines, counts.roles)) {
    return Refused(std::move(*refusal));
  }
  TagFileTables tables{start, counts.trajectoryPoints, counts.movesPerMv};
  TagTable& table = tables.table;
  table.ClearNameLists();
  table.NumMV = counts.roles.NumMV;
  table.NumDV = counts.roles.NumDV;
  table.NumCV = counts.roles.NumCV;
  table.NumTags = table.NumMV + table.NumDV + table.NumCV;
  // LineCountRefusal has made sure that all these lines exist.
  for (int i = 1; i <= table.NumTags; ++i) {
    const std::string& line = lines[FirstTagLineIndex + static_cast<std::size_t>(i) - 1];
    // The result is not needed: TagLineFormRefusal refuses a scale that did not convert.
    TakeTagLine(line, table.Tags[i]);
    if (tables.firstPreviousLayoutTag == 0 && IsPreviousLayoutLine(line)) {
      tables.firstPreviousLayoutTag = i;
    }
  }
  // The order matters: the tail matches its rows to the CVs by role, so the roles must first agree
  // with the counts.
  auto refusal = TagLinesRefusal(path, table);
  if (!refusal) refusal = TagLineFormRefusal(path, lines, table);
  if (!refusal) refusal = TakeTagFileTail(path, lines, table);
  if (refusal) return Refused(std::move(*refusal));
  FillNameLists(table);
  return TagFileReading{std::move(tables), {}};
}

}  // namespace torve::common
