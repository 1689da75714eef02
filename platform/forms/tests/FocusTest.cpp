// The focus as screens rely on it: state changes before LostFocus, containers, tab order, the
// first focus when a form shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Label.h"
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

}  // namespace
}  // namespace torve::forms
