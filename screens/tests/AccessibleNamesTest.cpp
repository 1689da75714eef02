// Every control of every window that takes input has a name a screen reader can say, its own: its
// caption, or the caption of the label beside it, tied to it; option buttons are said to be radio
// buttons.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "torve/forms/testing/AccessibleNames.h"
#include "torve/history/HistoryTexts.h"

namespace torve::screens::testing {
namespace {

class AccessibleNames : public ScreensFixture, public ::testing::WithParamInterface<ScreenMaker> {};

// Check boxes and scroll bars included, panels not shown yet included; no two input controls of a
// window share a name.
TEST_P(AccessibleNames, EveryInputControlHasANameOfItsOwn) {
  ReadShell();
  const std::string& name = GetParam().name;
  if (name == "online/OnlineMainWindow") {
    const forms::Form& window = Started();
    EXPECT_EQ(forms::testing::InputsWithoutAccessibleName(window), std::vector<std::string>{});
    EXPECT_EQ(forms::testing::InputsSharingAName(window), std::vector<std::string>{});
    return;
  }
  if (name.starts_with("online/")) Started();
  if (name == "online/TrendWindow") Dialogs().ExpectMessageText(history::NoTrendDataMessage);
  const std::unique_ptr<forms::Form> screen = GetParam().make(*this);
  screen->Show();
  EXPECT_EQ(forms::testing::InputsWithoutAccessibleName(*screen), std::vector<std::string>{});
  EXPECT_EQ(forms::testing::InputsSharingAName(*screen), std::vector<std::string>{});
}

// Option buttons are radio buttons to assistive technology, not check boxes.
TEST_P(AccessibleNames, EveryOptionButtonIsARadioButton) {
  ReadShell();
  const std::string& name = GetParam().name;
  if (name == "online/OnlineMainWindow") {
    EXPECT_EQ(forms::testing::OptionButtonsNotAnnouncedAsRadio(Started()),
              std::vector<std::string>{});
    return;
  }
  if (name.starts_with("online/")) Started();
  if (name == "online/TrendWindow") Dialogs().ExpectMessageText(history::NoTrendDataMessage);
  const std::unique_ptr<forms::Form> screen = GetParam().make(*this);
  screen->Show();
  EXPECT_EQ(forms::testing::OptionButtonsNotAnnouncedAsRadio(*screen), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, AccessibleNames,
                         ::testing::ValuesIn(ScreensFixture::EveryScreen()), ScreenName());

}  // namespace
}  // namespace torve::screens::testing
