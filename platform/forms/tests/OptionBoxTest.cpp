// A press anywhere on an option box chooses it, also far from its short caption.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QRadioButton>
#include <QWidget>

#include "DesktopWidgets.h"
#include "torve/forms/Form.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

// Both options are far larger than their captions and do not overlap: the first ends at 300 + 1500
// = 1800 down, the second starts at 2100. Only the first counts its clicks.
class BigOptionsForm : public Form {
 public:
  BigOptionsForm() : Form("BigOptionsForm") {
    TORVE_BIND(optContinue, Click);
    Move(0, 0, 9000, 6000);
    optContinue.Move(300, 300, 6000, 1500);
    optContinue.SetCaption("CONTINUE");
    optExit.Move(300, 2100, 6000, 1500);
    optExit.SetCaption("EXIT");
  }
  OptionButton optContinue{*this, "optContinue"};
  OptionButton optExit{*this, "optExit"};
  void optContinue_Click() { ++clicks; }
  int clicks = 0;
};

TEST(OptionBox, APressFarFromItsCaptionChoosesIt) {
  testing::TestEnvironment env;
  BigOptionsForm form;
  form.Show();
  QMainWindow* window = testing::DesktopWindowOf(form);
  ASSERT_NE(window, nullptr);
  QRadioButton* found = nullptr;
  for (QRadioButton* option : window->findChildren<QRadioButton*>()) {
    // The form holds two radio buttons, so the exact caption picks the one whose Click is bound.
    if (option->text() == "CONTINUE") found = option;
  }
  ASSERT_NE(found, nullptr);
  QWidget& box = *found;
  // At 15 twips a pixel the box is 400 by 100, so the press lands near (395, 95), its bottom right
  // corner.
  testing::PressAndRelease(box, QPoint(box.width() - 5, box.height() - 5));
  EXPECT_EQ(form.clicks, 1);
  EXPECT_TRUE(form.optContinue.Value());
}

}  // namespace
}  // namespace torve::forms
