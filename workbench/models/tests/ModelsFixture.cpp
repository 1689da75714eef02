#include "ModelsFixture.h"

#include <filesystem>
#include <sstream>

#include "torve/textio/FormatPattern.h"

namespace torve::models::testing {

common::TagTable SmallTags() {
  common::TagTable tags;
  const std::vector<std::pair<std::string, char>> rows{
      {"FIC101", 'M'}, {"TIC102", 'M'}, {"AI201", 'C'}, {"LI202", 'R'}, {"TI301", 'D'}};
  for (const auto& [name, role] : rows) {
    auto& tag = tags.Tags[++tags.NumTags];
    tag.TagName = common::PadName(name);
    tag.TagSpFlag = role == 'M' ? 'X' : ' ';
    tag.TagSafetyFlag = role == 'M' ? 'X' : ' ';
    tag.TagDvFlag = role == 'D' ? 'X' : ' ';
    tag.TagQualityFlag = role == 'C' || role == 'R' ? 'X' : ' ';
    tag.TagRampFlag = role == 'R' ? 'X' : ' ';
  }
  common::SortTagTable(tags);
  return tags;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::string StepFile(const std::string& horizonLine, const std::vector<FileModel>& models) {
  std::vector<std::string> lines{"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", horizonLine};
  for (const auto& m : models) {
    lines.push_back("'" + common::PadName(m.cv) + "'");
    lines.push_back("'" + common::PadName(m.input) + "'");
    lines.push_back(m.ordinates);
  }
  return CrLfLines(lines);
}

std::string Ramp(int n, float step) {
  std::ostringstream out;
  for (int t = 1; t <= n; ++t) out << "  " << step * static_cast<float>(t);
  return out.str();
}

ModelsTest::ModelsTest() = default;

std::map<std::string, std::string> ModelsTest::Snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    files[entry.path().filename().string()] = folder.Get(entry.path().filename());
  }
  return files;
}

}  // namespace torve::models::testing
