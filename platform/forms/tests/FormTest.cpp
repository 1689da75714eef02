/*
 * Drives forms through a test harness and compares the events they raise, the errors they throw
 * and the windows they show with what is expected. GoForm's handlers append to one string, so a
 * single comparison checks which events ran, with what arguments and in what order. The tests
 * create their TestEnvironment before any form, so the forms are destroyed while it still exists.
 * Showing a form raises Load and unloading it raises QueryUnload, which may refuse; the tests on
 * modal, owned and ended forms build on that cycle.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QWindow>
#include <string>

#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Menu.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

class GoForm : public Form {
 public:
  GoForm() : Form("GoForm") {
    TORVE_BIND(Form, Load);
    TORVE_BIND(Form, QueryUnload);
    TORVE_BIND(cmdGo, Click);
    TORVE_BIND(Text1, Change);
    TORVE_BIND(mnuSave, Click);
  }
  CommandButton cmdGo{*this, "cmdGo"};
  // Text1[1] can be used without a Load call because the array starts with two elements. Its
  // handlers take the element's index as an argument.
  ControlArray<TextBox> Text1{*this, "Text1", 2};
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuSave{mnuFile, "mnuSave", "&Save"};

  void Form_Load() { log += "Load;"; }
  // A nonzero cancel, passed by reference, keeps the form loaded. The logged mode tells who asked:
  // 1 for a call to Unload(), 0 for the user's close box.
  void Form_QueryUnload(int& cancel, int mode) {
    log += "QueryUnload" + std::to_string(mode) + ";";
    cancel = keepOpen ? 1 : 0;
  }
  void cmdGo_Click() { log += "Go;"; }
  void Text1_Change(int index) { log += "Change" + std::to_string(index) + ";"; }
  void mnuSave_Click() { log += "Save;"; }
  // Handlers for the binding errors below.
  void cmdNone_Click() {}
  void cmdGo_Nothing() {}
  void cmdGo_KeyPress() {}
  void Text1_Click() {}

  std::string log;
  bool keepOpen = false;
};

TEST(Form, BoundHandlersRunOnTheirEvents) {
  TestEnvironment env;
  GoForm form;
  form.Show();
  testing::Click(form.cmdGo);
  form.Text1[1].SetText("x");
  // Element 5 is added without 2 to 4 being there. The Change handler bound in the constructor
  // serves it too, hence "Change5" in the log.
  form.Text1.Load(5);
  form.Text1[5].SetText("y");
  testing::ChooseMenu(form.mnuSave);
  EXPECT_EQ(form.log, "Load;Go;Change1;Change5;Save;");
}

TEST(Form, BindingErrorsNameWhatIsWrong) {
  TestEnvironment env;
  GoForm form;
  struct Case {
    std::function<void()> bind;
    std::string named;
  };
  // The first two cases expect the unknown control or event to be named, the last two the whole
  // handler name. Text1_Click takes no index, unlike Text1_Change, which fits the control array.
  const std::vector<Case> cases = {
      {[&] { form.BindHandler("cmdNone", "Click", &GoForm::cmdNone_Click); }, "cmdNone"},
      {[&] { form.BindHandler("cmdGo", "Nothing", &GoForm::cmdGo_Nothing); }, "Nothing"},
      {[&] { form.BindHandler("cmdGo", "KeyPress", &GoForm::cmdGo_KeyPress); }, "cmdGo_KeyPress"},
      {[&] { form.BindHandler("Text1", "Click", &GoForm::Text1_Click); }, "Text1_Click"},
  };
  for (const Case& c : cases) {
    try {
      c.bind();
      // Reached when a bind returns normally. An exception of another type than logic_error passes
      // the catch below and fails the test by itself.
      ADD_FAILURE() << "no error for " << c.named;
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(Form, QueryUnloadMayKeepTheFormAndLookupFindsLoadedFormsByCaption) {
  TestEnvironment env;
  GoForm form;
  form.SetCaption("TORVEID");
  EXPECT_EQ(FindLoadedForm("TORVEID"), nullptr);  // not loaded yet
  form.Show();
  EXPECT_EQ(FindLoadedForm("TORVEID"), &form);
  form.keepOpen = true;
  // The handler sets cancel to 1, so Unload reports false and the form stays loaded.
  EXPECT_FALSE(form.Unload());
  EXPECT_TRUE(form.IsLoaded());
  form.keepOpen = false;
  EXPECT_TRUE(testing::CloseByUser(form));  // the close box asks too
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(FindLoadedForm("TORVEID"), nullptr);
  EXPECT_EQ(form.log, "Load;QueryUnload1;QueryUnload0;");
  form.Show();  // loads again
  EXPECT_EQ(form.log, "Load;QueryUnload1;QueryUnload0;Load;");
}

TEST(Form, UnreachableControlsCannotBeWorked) {
  TestEnvironment env;
  GoForm form;
  EXPECT_THROW(testing::Click(form.cmdGo), testing::UnreachableControl);  // not loaded
  form.Show();
  form.cmdGo.SetEnabled(false);
  EXPECT_THROW(testing::Click(form.cmdGo), testing::UnreachableControl);
  // Disabling the parent menu is enough: mnuSave itself stays enabled, yet it can no longer be
  // reached.
  form.mnuFile.SetEnabled(false);
  EXPECT_THROW(testing::ChooseMenu(form.mnuSave), testing::UnreachableControl);
  // Just the one Load: the refused clicks threw without running a handler.
  EXPECT_EQ(form.log, "Load;");
}

class ModalForm : public Form {
 public:
  // The name is a parameter so that two forms can share a caption and still be told apart by the
  // modal expectations.
  explicit ModalForm(std::string name = "ModalForm") : Form(std::move(name)) {
    TORVE_BIND(cmdOK, Click);
  }
  CommandButton cmdOK{*this, "cmdOK"};
  void cmdOK_Click() { Unload(); }
};

TEST(Form, ModalShowReturnsWhenTheFormCloses) {
  TestEnvironment env;
  ModalForm modal;
  modal.SetCaption("Choose");
  // Modal forms are expected by form name, whatever their caption.
  env.modals.Expect("ModalForm", [](Form& f) { testing::Click(static_cast<ModalForm&>(f).cmdOK); });
  // Show returns once the form is closed, so the callback that clicks cmdOK has to be registered
  // beforehand. The click runs cmdOK_Click, whose Unload ends the modal state.
  modal.Show(Modality::Modal);
  EXPECT_FALSE(modal.IsLoaded());

  ModalForm other("OtherForm");
  other.SetCaption("Choose");
  EXPECT_THROW(other.Show(Modality::Modal), std::logic_error);  // not expected
  env.modals.Expect("OtherForm", [](Form&) {});                 // leaves it open
  // A callback that returns with the form still open leads to an error here instead of a Show that
  // waits forever.
  EXPECT_THROW(other.Show(Modality::Modal), std::logic_error);
}

// A window of another: the desktop is told to keep it in front of its owner, also after its
// frame changed, until it is unloaded.
TEST(Form, AnOwnedFormIsKeptInFrontOfItsOwnerUntilItIsUnloaded) {
  TestEnvironment env;
  Form owner("OWNER");
  Form owned("OWNED");
  owner.Show();
  owned.SetOwnedBy(owner);
  owned.Show();
  // Looks up the window handle at each call, so the checks after the frame change and the reload
  // do not rest on a handle taken earlier.
  const auto transientParentOf = [](const Form& form) {
    return testing::DesktopWindowOf(form)->windowHandle()->transientParent();
  };
  const QWindow* ownerWindow = testing::DesktopWindowOf(owner)->windowHandle();
  ASSERT_NE(ownerWindow, nullptr);
  EXPECT_EQ(transientParentOf(owned), ownerWindow);
  // A window the window managers keep in front of the one it is transient for.
  EXPECT_EQ(testing::DesktopWindowOf(owned)->windowType(), Qt::Dialog);
  owned.SetBorderStyle(BorderStyle::FixedToolWindow);
  EXPECT_EQ(transientParentOf(owned), ownerWindow);
  EXPECT_EQ(owned.OwnedBy(), &owner);
  ASSERT_TRUE(owned.Unload());
  // Unloading drops the ownership, so the next Show gives a window without a transient parent. The
  // border style set before is kept, which makes that window a Qt::Tool.
  EXPECT_EQ(owned.OwnedBy(), nullptr);
  owned.Show();
  EXPECT_EQ(transientParentOf(owned), nullptr);
  EXPECT_EQ(testing::DesktopWindowOf(owned)->windowType(), Qt::Tool);
}

TEST(Form, EndOfProgramIsRecordedAndUnloadsWithoutAsking) {
  TestEnvironment env;
  GoForm form;
  form.Show();
  form.keepOpen = true;
  // End records the exit code in the environment and the test runs on. keepOpen would veto an
  // ordinary unload, but no QueryUnload is logged, so the handler was not asked.
  Env().Program().End(3);
  EXPECT_EQ(env.program.exitCode, 3);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(form.log, "Load;");
}

}  // namespace
}  // namespace torve::forms
