#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "TestFiles.h"
#include "torve/ProductVersion.h"
#include "torve/forms/testing/Harness.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/ShellState.h"
#include "torve/workbench/StartSplash.h"

namespace torve::workbench {
namespace {

using forms::testing::TestEnvironment;

TEST(SplashTrend, WildFirstHalfAndNearlyFlatSecondHalf) {
  struct Case {
    const char* name;
    std::function<std::function<double()>()> make;
  };
  const std::vector<Case> cases = {
      {"lowest numbers", [] { return [] { return 0.0; }; }},
      {"highest numbers", [] { return [] { return std::nextafter(1.0, 0.0); }; }},
      {"a random sequence",
       [] {
         auto random = std::make_shared<std::mt19937>(7);
         return [random] { return std::uniform_real_distribution<double>(0, 1)(*random); };
       }},
  };
  const double left = 120;
  const double width = 3360;
  const double y0 = 1320;
  for (const Case& c : cases) {
    const std::vector<TrendPoint> trend = SplashTrend(left, width, y0, c.make());
    ASSERT_EQ(trend.size(), 60u) << c.name;
    for (std::size_t i = 0; i < trend.size(); ++i) {
      EXPECT_NEAR(trend[i].x, left + width / 60 * static_cast<double>(i + 1), 1e-9) << c.name;
      EXPECT_LE(std::abs(trend[i].y - y0), i < 30 ? 1000.0 : 23.0) << c.name << " point " << i + 1;
    }
  }
}

TEST(StartSplash, PlaysItsAnimationOnceOnItsFirstTick) {
  TestEnvironment env;
  StartSplash splash;
  splash.Show();
  EXPECT_FALSE(splash.lblProductName.Visible());
  EXPECT_FALSE(splash.greenBlock.Visible());
  const auto start = env.clock.Now();
  // The first tick comes after 200 ms; the animation's own waits nest inside this one.
  env.Advance(ui::Milliseconds(250));
  ASSERT_TRUE(splash.AnimationDone());
  const auto took = std::chrono::duration_cast<ui::Milliseconds>(env.clock.Now() - start);
  // 4.8 s of waits after the first tick; each wait ends on the first hundredth past its time.
  EXPECT_GE(took.count(), 200 + 4800);
  EXPECT_LT(took.count(), 200 + 4800 + 1000);
  EXPECT_FALSE(splash.animationTimer.Enabled());
  EXPECT_EQ(splash.lblProductName.Caption(), "TORVE");
  EXPECT_EQ(splash.animationCaptionLabel.Caption(), "TORVE");
  EXPECT_FALSE(splash.trendPicture.Visible());
  EXPECT_FALSE(splash.calmPicture.Visible());
  for (auto* image :
       {&splash.greenBlock, &splash.blueBlock, &splash.yellowBlock, &splash.redBlock}) {
    EXPECT_TRUE(image->Visible());
  }
  EXPECT_EQ(splash.animationFrame.BackColor(), forms::RGB(100, 100, 100));
  // The labels line up on the company line, the platform right beside the version.
  EXPECT_EQ(splash.lblVersion.Left(), splash.lblCompanyProduct.Left());
  EXPECT_EQ(splash.lblPlatform.Left(), splash.lblVersion.Left() + splash.lblVersion.Width());
  EXPECT_EQ(splash.lblPlatform.Top(), splash.lblVersion.Top());
}

// Every text of both splash windows is seen whole in the faces the desktop draws them in.
TEST(Splashes, ShowEveryTextWhole) {
  TestEnvironment env;
  StartSplash start;
  start.Show();
  env.Advance(ui::Milliseconds(250));
  IdentificationSplash progress("/plant/torve");
  progress.Show();
  progress.fileNameLabel.SetCaption("/plant/torve/SHELL/SHELL.tv1");
  for (const forms::Label* label :
       {&start.lblProductName, &start.lblCompanyProduct, &start.lblVersion, &start.lblPlatform,
        &start.descriptionLabel, &start.lblWarning, &start.animationCaptionLabel,
        &progress.lblProductName, &progress.lblCompanyProduct, &progress.lblVersion,
        &progress.lblPlatform, &progress.readingLabel, &progress.fileNameLabel,
        &progress.lblWarning}) {
    EXPECT_FALSE(label->IsCaptionCut()) << label->Name() << ": " << label->Caption();
  }
}

// Both splashes, the title banner and the command lines of the online program and the wizard
// carry the one version of the build, and the splashes name the platform the programs run on.
TEST(Splashes, ShowTheBuildsVersionAndThisPlatform) {
  TestEnvironment env;
  StartSplash start;
  start.Show();
  IdentificationSplash progress("/plant/torve");
  progress.Show();
  const std::string version = std::string("Version ") + ProductVersion;
  const std::vector<std::pair<const forms::Label*, std::string>> expected = {
      {&start.lblVersion, version},
      {&start.lblPlatform, std::string(", ") + PlatformName},
      {&progress.lblVersion, version},
      {&progress.lblPlatform, PlatformName}};
  for (const auto& [label, text] : expected) EXPECT_EQ(label->Caption(), text) << label->Name();
  EXPECT_EQ(VersionText, version);
}

TEST(ProgressSplash, PlaysTheChimesOfTheOfflineFolderUntilItCloses) {
  TestEnvironment env;
  IdentificationSplash splash("/plant/torve");
  splash.Show();
  EXPECT_EQ(env.media.sounds, std::vector<std::filesystem::path>{"/plant/torve/chimes.wav"});
  EXPECT_EQ(splash.lblProductName.Caption(), "TORVE-ID");
  EXPECT_EQ(splash.readingLabel.Caption(), "Reading Data Files:");
  EXPECT_TRUE(env.media.playing);
  splash.Unload();
  EXPECT_FALSE(env.media.playing);  // closing the window stops its sound
}

}  // namespace
}  // namespace torve::workbench
