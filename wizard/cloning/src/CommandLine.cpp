#include "torve/wizard/CommandLine.h"

#include "torve/common/Text.h"

namespace torve::wizard {

WizardStart ReadCommandLine(const std::vector<std::string>& arguments,
                            const std::filesystem::path& currentFolder) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  std::vector<std::size_t> marks;
  for (std::size_t at = line.find('!'); at != std::string::npos && marks.size() < 4;
       at = line.find('!', at + 1)) {
    marks.push_back(at);
  }
  WizardStart start{"", currentFolder};
  if (marks.size() >= 3) start.Version = line.substr(marks[1] + 1, marks[2] - marks[1] - 1);
  if (marks.size() == 4) {
    const std::string folder = common::TrimRight(line.substr(marks[3] + 1));
    if (!folder.empty()) start.OfflineDir = folder;
  }
  return start;
}

}  // namespace torve::wizard
