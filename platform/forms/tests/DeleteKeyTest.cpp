// Keys without a character raise KeyDown and no KeyPress: the desktop's Delete key, so a grid that
// opens its cell editor on a typed character does not open it with the DEL code, and a key held
// with Alt or Ctrl, which is a command or nothing and never types into the focused box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <string>

#include "DesktopWidgets.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Keys.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

class KeyedForm : public Form {
 public:
  KeyedForm() : Form("KeyedForm") {
    for (Control* c : {static_cast<Control*>(&Grid1), static_cast<Control*>(&Text1)}) {
      c->OnKeyDown.Bind(
          [this, c](int& key, int) { log += c->Name() + ".KeyDown" + std::to_string(key) + ";"; });
      c->OnKeyPress.Bind(
          [this, c](int& key) { log += c->Name() + ".KeyPress" + std::to_string(key) + ";"; });
    }
  }
  Grid Grid1{*this, "Grid1"};
  TextBox Text1{*this, "Text1"};
  std::string log;
};

struct KeyCase {
  const char* label;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  const char* grid;   // what the grid's handlers see
  const char* box;    // what the text box's handlers see
  const char* typed;  // what the text box then holds
};

class DesktopKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DesktopKeyTest, RaisesKeyPressOnlyForAKeyThatTypesACharacter) {
  testing::TestEnvironment env;
  KeyedForm form;
  const KeyCase& c = GetParam();
  form.Show();
  QMainWindow* window = testing::DesktopWindowOf(form);
  ASSERT_NE(window, nullptr);
  for (QWidget* widget : {static_cast<QWidget*>(testing::GridViewOf(form)),
                          static_cast<QWidget*>(window->findChild<QLineEdit*>())}) {
    ASSERT_NE(widget, nullptr);
    widget->setFocus();
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
    QApplication::sendEvent(widget, &press);
  }
  EXPECT_EQ(form.log, std::string(c.grid) + c.box);
  EXPECT_EQ(form.Text1.Text(), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopKeyTest,
    ::testing::Values(KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", "Grid1.KeyDown46;",
                              "Text1.KeyDown46;", ""},
                      KeyCase{"Letter", Qt::Key_A, Qt::NoModifier, "a",
                              "Grid1.KeyDown65;Grid1.KeyPress97;",
                              "Text1.KeyDown65;Text1.KeyPress97;", "a"},
                      KeyCase{"ShiftLetter", Qt::Key_N, Qt::ShiftModifier, "N",
                              "Grid1.KeyDown78;Grid1.KeyPress78;",
                              "Text1.KeyDown78;Text1.KeyPress78;", "N"},
                      // The desktop gives the letter as the text of Alt+N.
                      KeyCase{"AltLetter", Qt::Key_N, Qt::AltModifier, "n", "Grid1.KeyDown78;",
                              "Text1.KeyDown78;", ""},
                      KeyCase{"AltDigit", Qt::Key_5, Qt::AltModifier, "5", "Grid1.KeyDown53;",
                              "Text1.KeyDown53;", ""},
                      KeyCase{"CtrlLetter", Qt::Key_N, Qt::ControlModifier, "\x0e",
                              "Grid1.KeyDown78;", "Text1.KeyDown78;", ""},
                      KeyCase{"CtrlAltLetter", Qt::Key_N, Qt::ControlModifier | Qt::AltModifier,
                              "n", "Grid1.KeyDown78;", "Text1.KeyDown78;", ""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::forms
