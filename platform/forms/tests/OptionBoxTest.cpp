// A press anywhere on an option box chooses it, also far from its short caption.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWidget>

#include "torve/forms/Form.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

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

void PressAndRelease(QWidget& widget, QPoint at) {
  const QPoint global = widget.mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
}

TEST(OptionBox, APressFarFromItsCaptionChoosesIt) {
  testing::TestEnvironment env;
  BigOptionsForm form;
  form.Show();
  QMainWindow* window = testing::DesktopWindowOf(form);
  ASSERT_NE(window, nullptr);
  QRadioButton* found = nullptr;
  for (QRadioButton* option : window->findChildren<QRadioButton*>()) {
    if (option->text() == "CONTINUE") found = option;
  }
  ASSERT_NE(found, nullptr);
  QWidget& box = *found;
  PressAndRelease(box, QPoint(box.width() - 5, box.height() - 5));
  EXPECT_EQ(form.clicks, 1);
  EXPECT_TRUE(form.optContinue.Value());
}

}  // namespace
}  // namespace torve::forms
