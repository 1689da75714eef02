// Every menu of every window of the three windowed programs shows each of its items with an access
// key of its own (Alt, the menu's key and the item's key choose that item and no other), and no
// item shows the mark of a key on a character that cannot be one.

#include <gtest/gtest.h>

#include <cctype>

#include "ScreensFixture.h"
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

INSTANTIATE_TEST_SUITE_P(EveryWindow, MenuAccessKeys,
                         ::testing::ValuesIn(ScreensFixture::EveryScreen()),
                         [](const ::testing::TestParamInfo<ScreenMaker>& info) {
                           std::string name;
                           for (const char c : info.param.name) {
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace torve::screens::testing
