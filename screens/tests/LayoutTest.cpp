// Every control of every window of the three windowed programs lies wholly inside its container
// (the window, a frame or a picture box), as the window shows it when it opens: nothing is cut by
// a frame's edge or hangs off the window.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/testing/LayoutChecks.h"
#include "torve/history/HistoryTexts.h"
#include "torve/history/HistoryWindows.h"

namespace torve::screens::testing {
namespace {

class Layout : public ScreensFixture, public ::testing::WithParamInterface<ScreenMaker> {};

TEST_P(Layout, EveryControlLiesInsideItsContainer) {
  // The workbench's windows open on the controller's tables, the online program's on a running
  // controller.
  ReadShell();
  if (GetParam().name.starts_with("online/")) {
    console::OnlineMainWindow& main = Started();
    if (GetParam().name == "online/OnlineMainWindow") {
      EXPECT_EQ(forms::testing::ControlsOutsideTheirContainers(main), std::vector<std::string>{});
      return;
    }
    // Before the controller's first run the trends open without charts, and say why.
    if (GetParam().name == "online/TrendWindow") {
      Dialogs().ExpectMessageText(history::NoTrendDataMessage);
    }
  }
  const std::unique_ptr<forms::Form> screen = GetParam().make(*this);
  screen->Show();
  EXPECT_EQ(forms::testing::ControlsOutsideTheirContainers(*screen), std::vector<std::string>{});
}

// No control covers part of another beside it in the same container, as the window opens on the
// screen the test program runs on (the fitted window's controls stretched from the design area).
// The trends and the predictions open on a controller's completed run, with their pages of charts,
// and are checked again as they are shrunk for the printed page.
TEST_P(Layout, NoControlCoversAnotherBesideIt) {
  ReadShell();
  const std::string& name = GetParam().name;
  if (name == "online/TrendWindow" || name == "online/PredictionWindow") {
    history::HistoryWindows& windows = OnlineHistory();
    forms::Form* window = nullptr;
    if (name == "online/TrendWindow") {
      windows.ShowTrends();
      window = windows.Trends();
    } else {
      windows.ShowPredictions();
      window = windows.Predictions();
    }
    EXPECT_EQ(forms::testing::ControlsOverlappingSiblings(*window), std::vector<std::string>{})
        << "on a screen of " << forms::ScreenSize().width / forms::kTwipsPerPixel << " pixels";
    screens::ScaleFormForPrint(*window);
    EXPECT_EQ(forms::testing::ControlsOverlappingSiblings(*window), std::vector<std::string>{})
        << "printed";
    return;
  }
  std::unique_ptr<forms::Form> made;
  forms::Form* window = nullptr;
  if (name == "online/OnlineMainWindow") {
    window = &Started();
  } else {
    if (name.starts_with("online/")) Started();
    made = GetParam().make(*this);
    made->Show();
    window = made.get();
  }
  EXPECT_EQ(forms::testing::ControlsOverlappingSiblings(*window), std::vector<std::string>{})
      << "on a screen of " << forms::ScreenSize().width / forms::kTwipsPerPixel << " pixels";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, Layout, ::testing::ValuesIn(ScreensFixture::EveryScreen()),
                         ScreenName());

}  // namespace
}  // namespace torve::screens::testing
