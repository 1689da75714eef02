// A checkable menu item's tick is its handler's to set: the handler reads the tick to decide what
// the choice does, so choosing the item by a click in its open menu, by its access key or through
// the harness leaves the tick as the handler set it, and untouched where it sets nothing.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>

#include "DesktopWidgets.h"
#include "torve/forms/Form.h"
#include "torve/forms/Menu.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

enum class Handler {
  Invert,  // turns the tick over, as a switch item does
  Leave,   // leaves it (a choice the user declined)
  SetOn,
  SetOff,
};

class TickForm : public Form {
 public:
  TickForm() : Form("TickForm") {
    TORVE_BIND(mnuSwitch, Click);
    mnuSwitch.SetChecked(true);  // ticked in the design
  }
  Menu mnuOptions{*this, "mnuOptions", "&Options"};
  Menu mnuSwitch{mnuOptions, "mnuSwitch", "&Switch"};

  void mnuSwitch_Click() {
    tickSeen.push_back(mnuSwitch.Checked());
    switch (handler) {
      case Handler::Invert:
        mnuSwitch.SetChecked(!mnuSwitch.Checked());
        break;
      case Handler::Leave:
        break;
      case Handler::SetOn:
        mnuSwitch.SetChecked(true);
        break;
      case Handler::SetOff:
        mnuSwitch.SetChecked(false);
        break;
    }
  }
  Handler handler = Handler::Invert;
  std::vector<bool> tickSeen;  // the tick as each run of the handler found it
};

// The form's menu under the menu-bar title `title`, opened on the desktop.
QMenu* OpenMenu(const Form& form, const QString& title) {
  QMenu* menu = testing::MenuOfTitle(form, title);
  if (menu != nullptr) menu->popup(QPoint(0, 0));
  return menu;
}

void ClickEntry(QMenu& menu, const QString& caption) {
  for (QAction* action : menu.actions()) {
    if (action->text() != caption) continue;
    testing::PressAndRelease(menu, menu.actionGeometry(action).center());
    return;
  }
  ADD_FAILURE() << "no entry " << caption.toStdString();
}

enum class Way { ClickInOpenMenu, Harness };

struct TickCase {
  Handler handler;
  bool before;
  bool after;
  const char* name;
};

void PrintTo(Way way, std::ostream* os) {
  *os << (way == Way::ClickInOpenMenu ? "click in the open menu" : "harness");
}
void PrintTo(const TickCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuTick : public ::testing::TestWithParam<std::tuple<Way, TickCase>> {};

TEST_P(MenuTick, TheTickIsTheHandlers) {
  const auto [way, c] = GetParam();
  TestEnvironment env;
  TickForm form;
  form.Show();
  form.handler = c.handler;
  form.mnuSwitch.SetChecked(c.before);
  if (way == Way::ClickInOpenMenu) {
    QMenu* menu = OpenMenu(form, "&Options");
    ASSERT_NE(menu, nullptr);
    env.Idle();  // the title's own Click
    ClickEntry(*menu, "&Switch");
  } else {
    testing::ChooseMenu(form.mnuSwitch);
  }
  EXPECT_EQ(form.tickSeen, std::vector<bool>{c.before});
  EXPECT_EQ(form.mnuSwitch.Checked(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    HandlersAndWays, MenuTick,
    ::testing::Combine(::testing::Values(Way::ClickInOpenMenu, Way::Harness),
                       ::testing::Values(TickCase{Handler::Invert, false, true, "InvertOff"},
                                         TickCase{Handler::Invert, true, false, "InvertOn"},
                                         TickCase{Handler::Leave, false, false, "LeaveOff"},
                                         TickCase{Handler::Leave, true, true, "LeaveOn"},
                                         TickCase{Handler::SetOn, false, true, "SetOn"},
                                         TickCase{Handler::SetOff, true, false, "SetOff"})),
    [](const auto& info) {
      const bool click = std::get<0>(info.param) == Way::ClickInOpenMenu;
      return std::string(click ? "Click" : "Harness") + std::get<1>(info.param).name;
    });

TEST(MenuTick, TheAccessKeyOfAnOpenMenuChoosesOnceWithTheTickAsTheHandlerFoundIt) {
  TestEnvironment env;
  TickForm form;
  form.Show();
  form.mnuSwitch.SetChecked(true);
  QMenu* menu = OpenMenu(form, "&Options");
  ASSERT_NE(menu, nullptr);
  env.Idle();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
  QApplication::sendEvent(menu, &press);
  EXPECT_EQ(form.tickSeen, std::vector<bool>{true});
  EXPECT_FALSE(form.mnuSwitch.Checked());
}

}  // namespace
}  // namespace torve::forms
