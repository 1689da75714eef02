// Every menu of every window of the three windowed programs shows each of its items with an access
// key of its own (Alt, the menu's key and the item's key choose that item and no other), and no
// item shows the mark of a key on a character that cannot be one; a File menu on a menu bar opens
// with Alt+F.

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "ScreensFixture.h"
#include "torve/common/ui/CommandCaptions.h"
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

// An item that two windows show under one text shows the same access key in both, unless the
// table of command captions says otherwise (its commands are held to it window by window).
class AccessKeysAcrossWindows : public ScreensFixture {};

TEST_F(AccessKeysAcrossWindows, AnItemShowsOneKeyInEveryWindow) {
  std::map<std::string, std::map<char, std::vector<std::string>>> windowsByKey;
  for (const ScreenMaker& maker : EveryScreen()) {
    const std::unique_ptr<forms::Form> screen = maker.make(*this);
    screen->SetCaption("menu walk of " + maker.name);
    for (const auto& [item, key] : forms::testing::ShownItemKeys(*screen)) {
      if (!CommandCaptionIn(item, screen->Name()).empty() ||
          !CommandCaptionIn(item + "...", screen->Name()).empty()) {
        continue;
      }
      windowsByKey[item][key].push_back(maker.name);
    }
  }
  for (const auto& [item, byKey] : windowsByKey) {
    if (byKey.size() < 2) continue;
    std::string keys;
    for (const auto& [key, windows] : byKey) {
      keys += std::string(" ") + (key == 0 ? '-' : key) + " in " + windows.front() +
              (windows.size() > 1 ? " and " + std::to_string(windows.size() - 1) + " more" : "");
    }
    ADD_FAILURE() << item << ":" << keys;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, MenuAccessKeys,
                         ::testing::ValuesIn(ScreensFixture::EveryScreen()), ScreenName());

}  // namespace
}  // namespace torve::screens::testing
