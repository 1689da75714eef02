#include "torve/wizard/CommandLine.h"

#include "torve/common/Text.h"

namespace torve::wizard {

namespace {

constexpr std::size_t FieldMarks = 4;  // the "!" between the five fields

std::string JoinedLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

// Where the first four "!" of the line are; fewer when it holds fewer.
std::vector<std::size_t> FieldMarksOf(const std::string& line) {
  std::vector<std::size_t> marks;
  for (std::size_t at = line.find('!'); at != std::string::npos && marks.size() < FieldMarks;
       at = line.find('!', at + 1)) {
    marks.push_back(at);
  }
  return marks;
}

}  // namespace

bool IsWizardCommandLine(const std::vector<std::string>& arguments) {
  return arguments.empty() || FieldMarksOf(JoinedLine(arguments)).size() == FieldMarks;
}

WizardStart ReadCommandLine(const std::vector<std::string>& arguments,
                            const std::filesystem::path& currentFolder) {
  const std::string line = JoinedLine(arguments);
  const std::vector<std::size_t> marks = FieldMarksOf(line);
  WizardStart start{"", currentFolder};
  if (marks.size() >= 3) start.Version = line.substr(marks[1] + 1, marks[2] - marks[1] - 1);
  if (marks.size() == FieldMarks) {
    const std::string folder = common::TrimRight(line.substr(marks[3] + 1));
    if (!folder.empty()) start.OfflineDir = folder;
  }
  return start;
}

}  // namespace torve::wizard
