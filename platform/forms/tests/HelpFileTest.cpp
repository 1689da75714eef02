// The desktop's help: the help key and the Help menus name a help file, and a file that is not
// there is said in a box rather than passed over in silence.

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "torve/forms/DesktopServices.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

TEST(DesktopHelp, AMissingHelpFileIsSaidInABoxWithItsPath) {
  testing::TestEnvironment env;
  fs::testing::TempFolder folder;
  const std::filesystem::path helpFile = folder / "torve.hlp";
  env.dialogs.ExpectMessage({"Help", "The help file " + helpFile.string() + " is not there.",
                             ui::Icon::Information, ui::Buttons::OK});
  DesktopMedia media;
  media.ShowHelp(helpFile, 1);
}

TEST(DesktopHelp, AHelpFileThatIsThereAsksNothing) {
  testing::TestEnvironment env;
  fs::testing::TempFolder folder;
  folder.Put("torve.hlp", "help");
  DesktopMedia media;
  media.ShowHelp(folder / "torve.hlp", 1);
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

}  // namespace
}  // namespace torve::forms
