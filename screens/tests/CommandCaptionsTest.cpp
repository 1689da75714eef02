// One command, one access key: every window shows Print All and Exit with the caption the table of
// command captions gives it, so a window differs from the others only where the table says so.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "torve/common/ui/CommandCaptions.h"
#include "torve/forms/Menu.h"

namespace torve::screens::testing {
namespace {

// The caption without its access-key marks ("&&" stands for "&").
std::string ShownText(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && ++i == caption.size()) break;
    shown += caption[i];
  }
  return shown;
}

class CommandCaptions : public ScreensFixture, public ::testing::WithParamInterface<ScreenMaker> {};

TEST_P(CommandCaptions, EachCommandShowsTheKeyTheTableGivesTheWindow) {
  const std::unique_ptr<forms::Form> screen = GetParam().make(*this);
  for (const forms::Menu* menu : screen->Menus()) {
    const std::string command = ShownText(menu->Caption());
    const std::string_view caption = CommandCaptionIn(command, screen->Name());
    if (caption.empty()) continue;
    EXPECT_EQ(menu->Caption(), caption) << menu->Name();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, CommandCaptions,
                         ::testing::ValuesIn(ScreensFixture::EveryScreen()), ScreenName());

}  // namespace
}  // namespace torve::screens::testing
