// Every menu of every window of the three windowed programs shows each of its items with an access
// key of its own (Alt, the menu's key and the item's key choose that item and no other), and no
// item shows the mark of a key on a character that cannot be one; a File menu on a menu bar opens
// with Alt+F.

#include <gtest/gtest.h>

#include <cctype>

#include "ScreensFixture.h"
#include "torve/forms/Menu.h"
#include "torve/forms/testing/MenuChecks.h"

namespace torve::screens::testing {
namespace {

class MenuAccessKeys : public ScreensFixture, public ::testing::WithParamInterface<ScreenMaker> {};

TEST_P(MenuAccessKeys, EveryItemShowsAKeyOfItsOwn) {
  const std::unique_ptr<forms::Form> screen = GetParam().make(*this);
  // The desktop window is found by its caption: this one is the only window that has it.
  screen->SetCaption("menu walk of " + GetParam().name);
  EXPECT_EQ(forms::testing::AccessKeyFaults(*screen), std::vector<std::string>{});
}

// The character after the access-key mark of `caption`, upper case; 0 when it has none.
char AccessKeyOf(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return static_cast<char>(std::toupper(caption[i + 1]));
    ++i;
  }
  return 0;
}

TEST_P(MenuAccessKeys, AFileMenuOpensWithAltF) {
  const std::unique_ptr<forms::Form> screen = GetParam().make(*this);
  for (const forms::Menu* menu : screen->Menus()) {
    if (menu->ParentMenu() != nullptr) continue;
    std::string shown;
    for (const char c : menu->Caption()) {
      if (c != '&') shown += c;
    }
    if (shown == "File") {
      EXPECT_EQ(AccessKeyOf(menu->Caption()), 'F') << menu->Caption();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, MenuAccessKeys,
                         ::testing::ValuesIn(ScreensFixture::EveryScreen()), ScreenName());

}  // namespace
}  // namespace torve::screens::testing
