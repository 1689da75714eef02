#pragma once
// One tag's plant data, <tag>.tet in the controller's folder: the quoted tag name, two quoted
// texts, then one value a line. The import writes it, the screen's loader reads it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "torve/fs/ReplaceBatch.h"
#include "torve/fs/Result.h"

namespace torve::identification {

// The value of a point without data.
inline constexpr float kMissing = -999.99f;

// True when `name` can name a file directly in a folder: not empty, no "/" or "\" and no NUL, so
// a data file never lands outside the controller's folder.
bool IsPlainFileName(std::string_view name);

// The bytes of a tag data file: the three quoted lines, then every value as the shortest text
// that reads back to the same float, each line ended by CR LF.
std::string TagDataFileBytes(std::string_view name, std::string_view line2, std::string_view line3,
                             std::span<const float> values);

// Adds <folder>/<name>.tet to `batch`, which replaces an existing file of that name (whatever its
// case) only once the new one is wholly on disk, so a failed write leaves the earlier file whole.
// A name that is not a plain file name is refused with BadName and writes nothing.
fs::Status AddTagDataFile(fs::ReplaceBatch& batch, const std::filesystem::path& folder,
                          std::string_view name, std::string_view line2, std::string_view line3,
                          std::span<const float> values);

// Writes one tag data file as AddTagDataFile does, placed at once.
fs::Status WriteTagDataFile(const std::filesystem::path& folder, std::string_view name,
                            std::string_view line2, std::string_view line3,
                            std::span<const float> values);

struct TagDataContents {
  std::string line2;  // the two text lines as they stand, quotes included
  std::string line3;
  std::vector<float> values;
  bool valuesBeyondLimit = false;  // the file holds more values than the `limit` read
};

// A data file that is not taken: the file, its line (from 1) and what is wrong there.
struct TagDataRefusal {
  std::filesystem::path file;
  int line = 0;
  std::string reason;

  // "<file> Line <line>: <reason>"
  std::string Text() const;
};

// What reading a data file gives: its contents as the file stands, or why it is refused; neither
// when there is no file.
struct TagDataRead {
  std::optional<TagDataContents> contents;
  std::optional<TagDataRefusal> refusal;
};

// Reads <folder>/<name>.TET, found whatever the case of its name: the three text lines, then at
// most `limit` values, each a line holding one number and nothing else (blanks around it
// allowed). A file that ends before its third line, a value line holding anything else ("3,5",
// ",4", "NA") or an empty line followed by further values is refused with its line; empty lines
// after the last value end the file. A file holding values after the `limit` read is taken as
// far as the limit and marked (valuesBeyondLimit); those values are not checked. Neither contents
// nor refusal when the file is missing or the name is not a plain file name.
TagDataRead ReadTagDataFile(const std::filesystem::path& folder, std::string_view name,
                            std::size_t limit);

}  // namespace torve::identification
