// The harness works controls only as a user could, and its doubles stand in for the printer, the
// launcher and message boxes that stay up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TestFiles.h"
#include "torve/forms/FileList.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using namespace std::chrono_literals;
using testing::TestEnvironment;
using testing::UnreachableControl;

// Logs the events of five kinds of control, each entry starting with the control's name, and those
// of the form itself. Listeners are attached directly rather than through named handler methods,
// so one loop serves all five controls.
class DriverForm : public Form {
 public:
  DriverForm() : Form("DriverForm") {
    for (Control* c : std::initializer_list<Control*>{&List1, &File1, &Dir1, &VScroll1, &Text1}) {
      // c is captured by value, since the loop variable is gone when the event fires. The controls
      // are members of the form, so the pointer stays good as long as the form does.
      c->OnClick.Attach([this, c] { log += c->Name() + ".Click;"; });
      c->OnDblClick.Attach([this, c] { log += c->Name() + ".DblClick;"; });
      c->OnMouseUp.Attach([this, c](int button, int, float, float) {
        log += c->Name() + ".MouseUp" + std::to_string(button) + ";";
      });
    }
    VScroll1.OnScroll.Attach([this] { log += "VScroll1.Scroll;"; });
    VScroll1.OnChange.Attach(
        [this] { log += "VScroll1.Change" + std::to_string(VScroll1.Value()) + ";"; });
    Dir1.OnChange.Attach([this] { log += "Dir1.Change;"; });
    OnQueryUnload.Bind(
        [this](int&, int mode) { log += "QueryUnload" + std::to_string(mode) + ";"; });
    OnResize.Bind([this] { log += "Resize;"; });
  }
  // Must be declared before List1, which takes it as its container: members are constructed in the
  // order of their declaration.
  Frame Frame1{*this, "Frame1"};
  ListBox List1{Frame1, "List1"};
  FileList File1{*this, "File1"};
  FolderPicker Dir1{*this, "Dir1"};
  ScrollBar VScroll1{*this, "VScroll1", -1, Orientation::Vertical};
  TextBox Text1{*this, "Text1"};
  std::string log;
};

TEST(Harness, ActionsTheUserCouldNotTakeAreRefused) {
  // The first two states change the frame and not the list, so they check that a control is out of
  // reach when its container is hidden or disabled.
  const std::pair<const char*, std::function<void(DriverForm&)>> states[] = {
      {"hidden", [](DriverForm& f) { f.Frame1.SetVisible(false); }},
      {"disabled", [](DriverForm& f) { f.Frame1.SetEnabled(false); }},
      {"unloaded", [](DriverForm& f) { f.Unload(); }},
      {"form disabled", [](DriverForm& f) { f.SetEnabled(false); }},
  };
  const std::pair<const char*, std::function<void(DriverForm&)>> actions[] = {
      {"click", [](DriverForm& f) { testing::Click(f.List1); }},
      {"select", [](DriverForm& f) { testing::Select(f.List1, 0); }},
      {"double-click an entry", [](DriverForm& f) { testing::DblClickEntry(f.List1, 0); }},
      {"type", [](DriverForm& f) { testing::Type(f.List1, "x"); }},
      {"right-click", [](DriverForm& f) { testing::RightClick(f.List1); }},
  };
  // Runs all 20 pairs of state and action, each with a new environment and form, so that no state
  // carries over into the next pair.
  for (const auto& [state, enter] : states) {
    for (const auto& [action, act] : actions) {
      TestEnvironment env;
      DriverForm form;
      // Gives the list an entry 0, so that a refusal comes from the state and not from a missing
      // entry.
      form.List1.AddItem("FIC101");
      form.Show();
      enter(form);
      EXPECT_THROW(act(form), UnreachableControl) << action << " when " << state;
    }
  }
  // Closing and resizing work on the window itself, so they are tried just in the two states that
  // concern the whole form.
  for (const char* state : {"unloaded", "form disabled"}) {
    TestEnvironment env;
    DriverForm form;
    form.Show();
    (state == std::string("unloaded")) ? (void)form.Unload() : form.SetEnabled(false);
    EXPECT_THROW(testing::CloseByUser(form), UnreachableControl) << state;
    EXPECT_THROW(testing::ResizeByUser(form, 3000, 3000), UnreachableControl) << state;
  }
}

TEST(Harness, DriversRaiseTheEventsOfTheUsersActions) {
  TestEnvironment env;
  // Declared before the form, so the folder is removed after the form that lists it is gone.
  const fs::testing::TempFolder temp;
  std::filesystem::create_directory(temp / "SUB");
  // The temporary stream closes at the end of the statement, so the file is complete before File1
  // reads the folder.
  std::ofstream(temp / "a.csv") << "1";
  DriverForm form;
  form.List1.AddItem("FIC101");
  form.File1.SetPath(temp.path());
  form.File1.SetPattern("*.csv");
  form.Dir1.SetPath(temp.path());
  // Makes room for the scroll to 7 below.
  form.VScroll1.SetMax(10);
  form.Show();
  // Drops what setting up and showing the form logged, so the comparison covers the user's actions
  // alone.
  form.log.clear();

  testing::DblClickEntry(form.List1, 0);
  // With true the file is double-clicked, which logs Click and then DblClick.
  testing::ChooseFile(form.File1, 0, true);
  testing::OpenFolder(form.Dir1, form.Dir1.ListCount() - 1);  // the one sub-folder
  testing::ScrollTo(form.VScroll1, 7);
  testing::RightClick(form.Text1);
  EXPECT_EQ(form.log,
            "List1.Click;List1.DblClick;File1.Click;File1.DblClick;Dir1.Change;VScroll1.Scroll;"
            "VScroll1.Change7;Text1.MouseUp2;");
  // The temporary folder's path may contain links, so the expected path is resolved before it is
  // compared.
  EXPECT_EQ(form.Dir1.Path(), std::filesystem::weakly_canonical(temp / "SUB"));

  form.log.clear();
  testing::ResizeByUser(form, 4500, 3000);
  EXPECT_EQ(form.Width(), 4500);
  EXPECT_TRUE(testing::CloseByUser(form));
  // The handler leaves cancel alone, so the close goes through, with mode 0 for the user.
  EXPECT_EQ(form.log, "Resize;QueryUnload0;");
  EXPECT_FALSE(form.IsLoaded());

  DriverForm boxless;
  boxless.SetControlBox(false);
  boxless.Show();
  // A form without a control box offers the user nothing to close it with.
  EXPECT_THROW(testing::CloseByUser(boxless), UnreachableControl);
}

TEST(Harness, HeldMessagesLetTimersRunAndDoublesReportWhatTheyWereAsked) {
  TestEnvironment env;
  Form form("TIMED");
  Timer timer(form, "Timer1", 1000, true);
  int ticks = 0;
  timer.OnTimer.Bind([&] { ++ticks; });
  form.Show();
  // Keeps the next message box up for 3500 ms. The 1000 ms timer fires at 1000, 2000 and 3000 ms
  // in that time, which gives the 3 ticks expected below.
  env.HoldNextMessage(3500ms);
  env.dialogs.ExpectMessageText("Link Lost");
  ui::MsgBox(Env().Dialogs(), "Link Lost", ui::Buttons::OK, ui::Icon::Exclamation, "TORVEON");
  EXPECT_EQ(ticks, 3);

  // Makes the printer double throw. The form's name then goes to the failed list, and the printed
  // list stays empty.
  env.printing.failing = true;
  EXPECT_THROW(Env().Printing().PrintForm(form), std::runtime_error);
  EXPECT_EQ(env.printing.failed, std::vector<std::string>{"TIMED"});
  EXPECT_TRUE(env.printing.printed.empty());

  const fs::testing::TempFolder temp;
  // Plays the part of the started program: the callback runs on Start and writes its result file
  // to the folder passed there, so the file exists as soon as Start returns.
  env.launcher.onStart = [&](const testing::RecordingLauncher::Launch& launch) {
    std::ofstream(launch.folder / "RUN.tv8") << "OK";
  };
  Env().Launcher().Start({"torveid", "UNIT1"}, temp.path(), WindowStyle::Normal);
  EXPECT_TRUE(std::filesystem::exists(temp / "RUN.tv8"));
}

}  // namespace
}  // namespace torve::forms
