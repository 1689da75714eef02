// Screens reach the desktop only through the windows layer: no screen source includes a Qt header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Collects every offending line with its path before it fails, so one run names them all. Folders
// that are not in the tree are skipped.
TEST(ScreenFolders, IncludeNoDesktopHeader) {
  const fs::path root = TORVE_SOURCE_DIR;
  // The name may end at a quote, a bracket or a slash, so both <QTimer> and <QtGui/QImage> match.
  const std::regex qtInclude(R"(^\s*#\s*include\s*[<"]Q[A-Za-z]*[>"/])");
  std::vector<std::string> offenders;
  int scanned = 0;
  for (const char* folder : {"common/ui", "workbench", "online", "wizard"}) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || file.string().find("/tests/") != std::string::npos) continue;
      if (file.extension() != ".h" && file.extension() != ".cpp") continue;
      ++scanned;
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, qtInclude)) offenders.push_back(file.string() + ": " + line);
      }
    }
  }
  // If no file were scanned the list of offenders would be empty too, and the test would pass
  // without checking anything.
  EXPECT_GT(scanned, 0);
  EXPECT_EQ(offenders, std::vector<std::string>{});
}

}  // namespace
