// The version and the workbench folder from the wizard's command line.

#include <gtest/gtest.h>

#include "torve/wizard/CommandLine.h"

namespace torve::wizard {
namespace {

TEST(ReadCommandLine, FieldsThreeAndFiveAreTaken) {
  const struct {
    std::vector<std::string> argv;
    std::string version;
    std::string folder;
  } cases[] = {
      {{"!!Version 6.1.1!!/srv/torve"}, "Version 6.1.1", "/srv/torve"},
      {{"!!Version 6.1.1!!/home/a b/my!dir  "}, "Version 6.1.1", "/home/a b/my!dir"},
      {{"!!Version", "6.1.1!!/x", "y"}, "Version 6.1.1", "/x y"},
      {{"!!Version 6.1.1!! /lead"}, "Version 6.1.1", " /lead"},
      {{"!!Version 6.1.1!"}, "Version 6.1.1", "/cwd"},
      {{}, "", "/cwd"},
      {{"/some/folder"}, "", "/cwd"},
  };
  for (const auto& c : cases) {
    const WizardStart start = ReadCommandLine(c.argv, "/cwd");
    EXPECT_EQ(start.Version, c.version) << c.folder;
    EXPECT_EQ(start.OfflineDir, std::filesystem::path(c.folder));
  }
}

}  // namespace
}  // namespace torve::wizard
