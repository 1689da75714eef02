// The version and the workbench folder from the wizard's command line.

#include <gtest/gtest.h>

#include "torve/wizard/CommandLine.h"

namespace torve::wizard {
namespace {

// Whether the wizard takes the command line (none, or the five fields the workbench passes), and
// what it reads from a taken or a refused one.
TEST(ReadCommandLine, FieldsThreeAndFiveAreTaken) {
  const struct {
    std::vector<std::string> argv;
    bool taken;
    std::string version;
    std::string folder;
  } cases[] = {
      {{"!!Version 6.1.1!!/srv/torve"}, true, "Version 6.1.1", "/srv/torve"},
      {{"!!Version 6.1.1!!/home/a b/my!dir  "}, true, "Version 6.1.1", "/home/a b/my!dir"},
      {{"!!Version", "6.1.1!!/x", "y"}, true, "Version 6.1.1", "/x y"},
      {{"!!Version 6.1.1!! /lead"}, true, "Version 6.1.1", " /lead"},
      {{"!!Version 6.1.1!"}, false, "Version 6.1.1", "/cwd"},
      {{}, true, "", "/cwd"},
      {{"/some/folder"}, false, "", "/cwd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWizardCommandLine(c.argv), c.taken) << c.folder;
    const WizardStart start = ReadCommandLine(c.argv, "/cwd");
    EXPECT_EQ(start.Version, c.version) << c.folder;
    EXPECT_EQ(start.OfflineDir, std::filesystem::path(c.folder));
  }
}

}  // namespace
}  // namespace torve::wizard
