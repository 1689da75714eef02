// The wizard's start from the workbench's command line, its splash and option window, and the
// return to the workbench.

#include <gtest/gtest.h>

#include "ScreensFolder.h"
#include "torve/ProductVersion.h"
#include "torve/forms/testing/Harness.h"
#include "torve/wizard/Wizard.h"
#include "torve/wizard/WizardSplash.h"

namespace torve::wizard {
namespace {

using namespace forms::testing;

using wizard::testing::kScreens;

// Drives the wizard through Main against the fake environment, then reads back what was recorded:
// sounds, beeps, dialogs, launches and the exit code. Main turns the command line into the
// wizard's state and leaves the option window open; closing that window starts the workbench in
// the folder the state holds. The program folder has to be set before Main because the workbench's
// path is built from it.
class WizardStartTest : public ::testing::Test {
 protected:
  TestEnvironment env;
  Wizard wizard;
  // The one argument the workbench's StartWizard passes: placeholders, version, folder.
  const std::vector<std::string> argv = {"!!Version 6.1.1!!/data/my torve!1"};

  WizardStartTest() { wizard.state.ProgramDir = "/opt/torve/bin"; }
};

TEST_F(WizardStartTest, StartsFromTheWorkbenchsCommandLineWithSplashAndOptions) {
  ASSERT_TRUE(Main(wizard, argv, "/elsewhere"));
  EXPECT_EQ(wizard.state.Version, "Version 6.1.1");
  // Split at "!", the argument gives two blank fields, "Version 6.1.1", another blank, then the
  // folder. Everything after the fourth "!" belongs to the folder, so its blank and its own "!1"
  // survive, and "/elsewhere" goes unused.
  EXPECT_EQ(wizard.state.OfflineDir, std::filesystem::path("/data/my torve!1"));
  ASSERT_EQ(env.media.sounds.size(), 1u);
  EXPECT_EQ(env.media.sounds[0], std::filesystem::path("/data/my torve!1/chimes.wav"));
  EXPECT_EQ(env.media.ranges[0].to, std::chrono::milliseconds(1685));
  EXPECT_FALSE(env.media.playing);
  EXPECT_EQ(env.media.beeps, 1);
  EXPECT_GE(env.clock.Now() - ui::WallTime{}, std::chrono::milliseconds(3500));
  EXPECT_TRUE(wizard.option.Visible());
  const forms::ScreenArea area = forms::WorkArea();
  // Centred in the work area to within one unit: an area 1000 wide starting at 0 puts a window 600
  // wide at 200.
  EXPECT_NEAR(wizard.option.Left(), area.left + (area.width - wizard.option.Width()) / 2, 1);
  EXPECT_NEAR(wizard.option.Top(), area.top + (area.height - wizard.option.Height()) / 2, 1);
  EXPECT_TRUE(wizard.option.cmdDMC.Enabled());
  ChooseMenu(wizard.option.mnuHelp);
  ASSERT_EQ(env.media.helpTopics.size(), 1u);
  EXPECT_EQ(env.media.helpTopics[0],
            std::make_pair(std::filesystem::path("/data/my torve!1/torve.hlp"), 7));
  EXPECT_TRUE(SavePng(wizard.option, kScreens / "wizard_frmOption.png"));
}

TEST_F(WizardStartTest, ASecondInstanceOnlySaysSo) {
  // The name must be held before Main runs, since Main's result already depends on it.
  env.instances.held.insert("TORVEWIZ");
  env.dialogs.ExpectMessage({"TORVEWIZ", "TORVEWIZ Already Running"});
  EXPECT_FALSE(Main(wizard, argv, "/elsewhere"));
  EXPECT_EQ(env.program.exitCode, 1);
  EXPECT_TRUE(env.media.sounds.empty());
  EXPECT_TRUE(env.launcher.launches.empty());
}

TEST_F(WizardStartTest, ClosingTheOptionWindowStartsTheWorkbenchOnce) {
  for (const bool byMenu : {true, false}) {
    // Each pass needs its own environment and wizard, so the launch count starts from zero; the
    // checks below must read local, not the fixture's env.
    TestEnvironment local;
    Wizard w;
    w.state.ProgramDir = "/opt/torve/bin";
    ASSERT_TRUE(Main(w, argv, "/elsewhere"));
    if (byMenu) {
      ChooseMenu(w.option.mnuExit);
    } else {
      ASSERT_TRUE(CloseByUser(w.option));
    }
    ASSERT_EQ(local.launcher.launches.size(), 1u) << byMenu;
    const auto& launch = local.launcher.launches[0];
    EXPECT_EQ(launch.argv, std::vector<std::string>{"/opt/torve/bin/torve"});
    EXPECT_EQ(launch.folder, std::filesystem::path("/data/my torve!1"));
    EXPECT_EQ(launch.style, forms::WindowStyle::Maximized);
    EXPECT_FALSE(launch.waited);
    EXPECT_EQ(local.program.exitCode, 0);
  }
}

TEST_F(WizardStartTest, AWorkbenchThatCannotStartIsShownBeforeTheEnd) {
  ASSERT_TRUE(Main(wizard, argv, "/elsewhere"));
  // Set after Main because the launch happens only when the option window closes. The failed
  // launch still ends with exit code 0.
  env.launcher.missing.insert("/opt/torve/bin/torve");
  env.dialogs.ExpectMessageText("cannot start /opt/torve/bin/torve");
  ChooseMenu(wizard.option.mnuExit);
  EXPECT_EQ(env.program.exitCode, 0);
}

TEST_F(WizardStartTest, SplashShowsProductVersionAndPlatform) {
  // No command line is read here, so the version is set by hand before the splash takes its texts
  // from the state.
  wizard.state.Version = "Version 6.1.1";
  WizardSplash splash(wizard.state);
  splash.Show();
  splash.SetSplashTexts();
  EXPECT_EQ(splash.lblProductName.Caption(), "TORVE - Wizard");
  EXPECT_EQ(splash.lblVersion.Caption(), "Version 6.1.1");
  EXPECT_EQ(splash.lblPlatform.Caption(), PlatformName);
  EXPECT_TRUE(SavePng(splash, kScreens / "wizard_frmSplash.png"));
}

}  // namespace
}  // namespace torve::wizard
