#include "torve/identification/TagDataFile.h"

#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/NumberText.h"

namespace torve::identification {

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string TagDataFileBytes(std::string_view name, std::string_view line2, std::string_view line3,
                             std::span<const float> values) {
  std::string bytes;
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

namespace {

// The next line of `bytes` from `at` (ended by LF, a CR before it dropped); moves `at` past it.
std::string_view NextLine(std::string_view bytes, std::size_t& at) {
  const std::size_t end = bytes.find('\n', at);
  std::string_view line =
      bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  at = end == std::string_view::npos ? bytes.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Blanks and tabs only: what may stand around a number.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::string TagDataRefusal::Text() const {
  return file.string() + " Line " + std::to_string(line) + ": " + reason;
}

TagDataRead ReadTagDataFile(const std::filesystem::path& folder, std::string_view name,
                            std::size_t limit) {
  if (!IsPlainFileName(name)) return {};
  const auto found = fs::FindFile(folder / (std::string(name) + ".TET"));
  if (!found) return {};
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) return {};
  const auto refuse = [&found](int line, std::string reason) {
    return TagDataRead{std::nullopt, TagDataRefusal{*found, line, std::move(reason)}};
  };
  const std::string_view text = bytes.value();
  TagDataContents contents;
  std::size_t at = 0;
  int line = 0;
  for (std::string* kept : {static_cast<std::string*>(nullptr), &contents.line2, &contents.line3}) {
    if (at >= text.size()) return refuse(line + 1, "The File Ends Before Line 3");
    const std::string_view read = NextLine(text, at);
    ++line;
    if (kept != nullptr) *kept = std::string(read);
  }
  int firstBlank = 0;  // an empty line that ends the values unless another value follows
  while (at < text.size() && contents.values.size() < limit) {
    const std::string_view item = NextLine(text, at);
    ++line;
    if (IsBlank(item)) {
      if (firstBlank == 0) firstBlank = line;
      continue;
    }
    if (firstBlank != 0) return refuse(firstBlank, "An Empty Line Among The Values");
    const auto value = textio::ParseFloat(item);
    if (!value) return refuse(line, "\"" + std::string(item) + "\" Is Not One Number");
    contents.values.push_back(*value);
  }
  return {std::move(contents), std::nullopt};
}

}  // namespace torve::identification
