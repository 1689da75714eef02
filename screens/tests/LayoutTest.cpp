// Every control of every window of the three windowed programs lies wholly inside its container
// (the window, a frame or a picture box), as the window shows it when it opens: nothing is cut by
// a frame's edge or hangs off the window.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "torve/forms/testing/LayoutChecks.h"
#include "torve/history/HistoryTexts.h"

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

INSTANTIATE_TEST_SUITE_P(EveryWindow, Layout, ::testing::ValuesIn(ScreensFixture::EveryScreen()),
                         ScreenName());

}  // namespace
}  // namespace torve::screens::testing
