// The focus as screens rely on it: state changes before LostFocus, containers, tab order, the
// first focus when a form shows, the mark the focused control shows, and Esc pressing the
// form's cancel button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

// An in-cell editor whose LostFocus commits its text while it is shown, and whose Esc hides it.
class EditorForm : public Form {
 public:
  EditorForm() : Form("EditorForm") {
    TORVE_BIND(txtEdit, LostFocus);
    TORVE_BIND(txtEdit, KeyDown);
    TORVE_BIND(txtOther, GotFocus);
    txtOther.SetTabIndex(0);  // first in tab order although created last
  }
  Frame Frame1{*this, "Frame1"};
  TextBox txtEdit{Frame1, "txtEdit"};
  CommandButton cmdNext{*this, "cmdNext"};
  CommandButton cmdSkipped{*this, "cmdSkipped"};
  Label lblCell{*this, "lblCell"};
  TextBox txtOther{*this, "txtOther"};

  void txtEdit_LostFocus() {
    log += "txtEdit.LostFocus;";
    if (txtEdit.Visible() && Frame1.Visible()) lblCell.SetCaption(txtEdit.Text());
  }
  void txtEdit_KeyDown(int& key, int) {
    if (key == key::Escape) txtEdit.SetVisible(false);
  }
  void txtOther_GotFocus() { log += "txtOther.GotFocus;"; }
  std::string log;
};

TEST(Focus, StateChangesComeBeforeLostFocusAndTabFollowsTheTabOrder) {
  struct Case {
    const char* name;
    std::function<void(EditorForm&)> act;
    const char* cell;     // lblCell after the act
    const char* focused;  // the control with the focus, "" none
    const char* log;
  };
  const Case cases[] = {
      {"Esc hides the editor before its LostFocus: nothing committed",
       [](EditorForm& f) { testing::Key(f, key::Escape); }, "", "", "txtEdit.LostFocus;"},
      {"hiding the frame that holds the focus moves it off the editor",
       [](EditorForm& f) { f.Frame1.SetVisible(false); }, "", "", "txtEdit.LostFocus;"},
      {"disabling the frame does the same", [](EditorForm& f) { f.Frame1.SetEnabled(false); }, "75",
       "", "txtEdit.LostFocus;"},
      {"Tab commits and moves to the next control in tab order",
       [](EditorForm& f) { testing::Key(f, key::Tab); }, "75", "cmdNext", "txtEdit.LostFocus;"},
      {"Shift+Tab goes back", [](EditorForm& f) { testing::Key(f, key::Tab, shift::Shift); }, "75",
       "txtOther", "txtEdit.LostFocus;txtOther.GotFocus;"},
      {"a disabled form keeps no focus", [](EditorForm& f) { f.SetEnabled(false); }, "75", "",
       "txtEdit.LostFocus;"},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    EditorForm form;
    form.cmdSkipped.SetTabStop(false);
    form.Show();
    EXPECT_EQ(form.ActiveControl(), &form.txtOther) << c.name;  // the first in tab order
    testing::Type(form.txtEdit, "75");
    form.log.clear();
    c.act(form);
    EXPECT_EQ(form.lblCell.Caption(), c.cell) << c.name;
    const Control* focused = form.ActiveControl();
    EXPECT_EQ(focused == nullptr ? "" : focused->Name(), c.focused) << c.name;
    EXPECT_EQ(form.log, c.log) << c.name;
    EXPECT_TRUE(form.txtEdit.Enabled()) << c.name;  // each keeps its own state
  }
}

TEST(Focus, TabSkipsWhatCannotTakeTheFocusAndWrapsAround) {
  TestEnvironment env;
  EditorForm form;
  form.Frame1.SetVisible(false);
  form.cmdSkipped.SetTabStop(false);
  form.Show();
  std::string order;
  for (int i = 0; i < 3; ++i) {
    order += form.ActiveControl()->Name() + ";";
    testing::Key(form, key::Tab);
  }
  EXPECT_EQ(order, "txtOther;cmdNext;txtOther;");
  EXPECT_EQ(form.cmdNext.TabIndex(), 3);
  form.cmdNext.SetTabIndex(0);
  EXPECT_EQ(form.txtOther.TabIndex(), 1);
}

// One control of each kind that takes the focus, side by side.
class FocusKindsForm : public Form {
 public:
  FocusKindsForm() : Form("FocusKindsForm") {
    Move(0, 0, 9000, 3000);
    cmdButton.SetCaption("Button");
    chkStandard.SetCaption("Check");
    chkGraphical.SetCaption("Pushed");
    optChoice.SetCaption("Option");
    for (const char* entry : {"FIC101", "TI200"}) lstEntries.AddItem(entry);
    Grid1.SetRows(3);
    Grid1.SetCols(3);
    double left = 120;
    for (Control* c : Kinds()) {
      c->Move(left, 300, 900, 900);
      left += 1000;
    }
  }
  std::vector<Control*> Kinds() {
    return {&cmdButton, &chkStandard, &chkGraphical, &optChoice,
            &txtText,   &lstEntries,  &Grid1,        &hsbValue};
  }
  CommandButton cmdButton{*this, "cmdButton"};
  CheckBox chkStandard{*this, "chkStandard"};
  CheckBox chkGraphical{*this, "chkGraphical", -1, CheckStyle::Graphical};
  OptionButton optChoice{*this, "optChoice"};
  TextBox txtText{*this, "txtText"};
  ListBox lstEntries{*this, "lstEntries"};
  Grid Grid1{*this, "Grid1"};
  ScrollBar hsbValue{*this, "hsbValue"};
};

// Sends a key to the desktop's focused widget, as the keyboard does.
void PressOnDesktop(Qt::Key key) {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(focused, &press);
}

// What the control's place shows, with a few pixels around it (a mark may lie outside it).
QImage PlaceOf(const QImage& window, const Control& c, const QWidget& client) {
  constexpr int around = 3;
  const QPoint origin = client.mapTo(client.window(), QPoint(0, 0));
  return window.copy(origin.x() + static_cast<int>(c.Left() / kTwipsPerPixel) - around,
                     origin.y() + static_cast<int>(c.Top() / kTwipsPerPixel) - around,
                     static_cast<int>(c.Width() / kTwipsPerPixel) + 2 * around,
                     static_cast<int>(c.Height() / kTwipsPerPixel) + 2 * around);
}

TEST(Focus, EveryKindOfControlShowsThatItHasTheFocusWhenTabbedTo) {
  testing::TestEnvironment env;
  FocusKindsForm form;
  form.Show();
  QMainWindow* window = testing::DesktopWindowOf(form);
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), window);
  const std::vector<Control*> kinds = form.Kinds();
  // The window as it looks with the focus on each control in turn, moved on by Tab.
  std::vector<QImage> shown;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    ASSERT_EQ(form.ActiveControl(), kinds[i]) << i;
    QApplication::processEvents();
    shown.push_back(window->grab().toImage());
    if (const char* dir = std::getenv("TORVE_FOCUS_PICTURES")) {
      shown.back().save(QString("%1/focus-%2.png").arg(dir).arg(i));
    }
    PressOnDesktop(Qt::Key_Tab);
  }
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const QImage focused = PlaceOf(shown[i], *kinds[i], *window->centralWidget());
    const QImage left = PlaceOf(shown[(i + 1) % kinds.size()], *kinds[i], *window->centralWidget());
    EXPECT_NE(focused, left) << kinds[i]->Name() << " looks the same with and without the focus";
  }
}

// A data-select step: a list, its OK and its CANCEL; Esc anywhere on it presses CANCEL.
class StepForm : public Form {
 public:
  StepForm() : Form("StepForm") {
    cmdCancel.SetCancel(true);
    cmdOK.OnClick.Bind([this] { log += "OK;"; });
    cmdCancel.OnClick.Bind([this] { log += "CANCEL;"; });
    txtName.OnKeyDown.Bind([this](int& key, int) {
      if (key == key::Escape && swallowEscape) key = 0;
    });
  }
  ListBox lstFiles{*this, "lstFiles"};
  TextBox txtName{*this, "txtName"};
  CommandButton cmdOK{*this, "cmdOK"};
  CommandButton cmdCancel{*this, "cmdCancel"};
  bool swallowEscape = false;
  std::string log;
};

TEST(Focus, EscPressesTheCancelButtonWhereverTheFocusIsUnlessAHandlerTookTheKey) {
  struct Case {
    const char* name;
    std::function<void(StepForm&)> arrange;
    const char* log;
  };
  const Case cases[] = {
      {"from the list", [](StepForm& f) { f.lstFiles.SetFocus(); }, "CANCEL;"},
      {"from OK", [](StepForm& f) { f.cmdOK.SetFocus(); }, "CANCEL;"},
      {"from a text box", [](StepForm& f) { f.txtName.SetFocus(); }, "CANCEL;"},
      {"a KeyDown handler that swallows Esc keeps it",
       [](StepForm& f) {
         f.swallowEscape = true;
         f.txtName.SetFocus();
       },
       ""},
      {"a hidden cancel button is not pressed",
       [](StepForm& f) {
         f.cmdCancel.SetVisible(false);
         f.lstFiles.SetFocus();
       },
       ""},
      {"nor one that is no longer the cancel button",
       [](StepForm& f) {
         f.cmdCancel.SetCancel(false);
         f.lstFiles.SetFocus();
       },
       ""},
  };
  for (const Case& c : cases) {
    testing::TestEnvironment env;
    StepForm form;
    form.Show();
    c.arrange(form);
    QApplication::processEvents();
    QWidget* focused = testing::DesktopWindowOf(form)->focusWidget();
    ASSERT_NE(focused, nullptr) << c.name;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QApplication::sendEvent(focused, &press);
    EXPECT_EQ(form.log, c.log) << c.name;
    form.log.clear();
    if (!form.cmdCancel.Visible()) continue;
    testing::Key(form, key::Escape);  // the headless keyboard does the same
    EXPECT_EQ(form.log, c.log) << c.name << " (headless)";
  }
}

// A read-only view: its menu is its only input, and Esc closes it.
class ViewForm : public Form {
 public:
  ViewForm() : Form("ViewForm") {
    SetEscapeAction([this] { ++closes; });
  }
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  int closes = 0;
};

// After a command chosen by keys the menu bar can keep the focus, when no control of the window
// takes it back: Esc there does what it does in the window, but leaves a highlighted menu first.
TEST(Focus, EscOnTheMenuBarClosesAViewUnlessAMenuIsHighlighted) {
  for (const bool highlighted : {false, true}) {
    testing::TestEnvironment env;
    ViewForm form;
    form.Show();
    QMenuBar* bar = testing::DesktopWindowOf(form)->menuBar();
    bar->setFocus(Qt::MenuBarFocusReason);
    if (highlighted) bar->setActiveAction(bar->actions().front());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QApplication::sendEvent(bar, &press);
    EXPECT_EQ(form.closes, highlighted ? 0 : 1) << (highlighted ? "highlighted" : "no menu");
  }
}

}  // namespace
}  // namespace torve::forms
