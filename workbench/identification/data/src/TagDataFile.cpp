/*
 * Writes and reads tag data files: three quoted text lines, then one value to a line. Both
 * directions test the name with IsPlainFileName before building a path from it. WriteTagDataFile
 * is the one-file form of AddTagDataFile, which lets a caller collect several files in one batch
 * and commit them together.
 */
#include "torve/identification/TagDataFile.h"

#include <algorithm>

#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/ValueLines.h"

namespace torve::identification {

namespace {
// The quoted name and the two text lines before the values.
constexpr std::size_t kTextLines = 3;
}  // namespace

bool IsPlainFileName(std::string_view name) {
  // The explicit length of 3 keeps the NUL in the set of refused characters; taken as a plain C
  // string, the set would end before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string TagDataFileBytes(std::string_view name, std::string_view line2, std::string_view line3,
                             std::span<const float> values) {
  std::string bytes;
  // The 12 is the two quotes, CR and LF of each of the three text lines; 12 bytes per value is an
  // estimate.
  bytes.reserve(name.size() + line2.size() + line3.size() + 12 + values.size() * 12);
  for (std::string_view text : {name, line2, line3}) {
    bytes += '"';
    bytes += text;
    bytes += "\"\r\n";
  }
  for (float value : values) {
    bytes += textio::StateReal(value);
    bytes += "\r\n";
  }
  return bytes;
}

fs::Status AddTagDataFile(fs::ReplaceBatch& batch, const std::filesystem::path& folder,
                          std::string_view name, std::string_view line2, std::string_view line3,
                          std::span<const float> values) {
  if (!IsPlainFileName(name)) {
    return fs::Error{fs::ErrorKind::BadName, 0, "tag data file name " + std::string(name)};
  }
  return batch.Add(folder / (std::string(name) + ".tet"),
                   TagDataFileBytes(name, line2, line3, values));
}

fs::Status WriteTagDataFile(const std::filesystem::path& folder, std::string_view name,
                            std::string_view line2, std::string_view line3,
                            std::span<const float> values) {
  fs::ReplaceBatch batch;
  if (fs::Status added = AddTagDataFile(batch, folder, name, line2, line3, values); !added) {
    return added;
  }
  return batch.Commit().front();
}

std::string TagDataRefusal::Text() const {
  return file.string() + " Line " + std::to_string(line) + ": " + reason;
}

TagDataRead ReadTagDataFile(const std::filesystem::path& folder, std::string_view name,
                            std::size_t limit) {
  // A name that is not plain, a missing file and an unreadable one all give neither contents nor
  // refusal. A refusal is kept for a file whose values cannot be taken.
  if (!IsPlainFileName(name)) return {};
  // The writer uses ".tet", so finding its files here relies on FindFile matching names without
  // regard to case.
  const auto found = fs::FindFile(folder / (std::string(name) + ".TET"));
  if (!found) return {};
  const auto lines = textio::ReadFileLines(*found);
  if (!lines) return {};
  TagDataContents contents;
  // The inner min keeps the unsigned subtraction from wrapping on a file of fewer than three
  // lines. Ten lines with a limit of 100 leave room for 7 values.
  contents.values.resize(std::min(limit, lines->size() - std::min(lines->size(), kTextLines)));
  const textio::ValueLinesRead read = textio::ReadValueLines(*lines, kTextLines, contents.values);
  if (read.refusal) {
    return {std::nullopt,
            TagDataRefusal{*found, static_cast<int>(read.refusal->line), read.refusal->reason}};
  }
  contents.line2 = (*lines)[1];
  contents.line3 = (*lines)[2];
  contents.values.resize(read.count);
  // The values read stand on the lines right after the text lines; anything past them but blanks
  // is more data than the reader takes.
  contents.valuesBeyondLimit =
      read.count == limit &&
      std::any_of(lines->begin() + static_cast<std::ptrdiff_t>(kTextLines + read.count),
                  lines->end(), [](const std::string& line) {
                    return line.find_first_not_of(" \t") != std::string::npos;
                  });
  return {std::move(contents), std::nullopt};
}

}  // namespace torve::identification
