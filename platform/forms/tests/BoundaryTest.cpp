// The boundary between the desktop's events and the screens' handlers: a fault in a handler is
// reported and the program goes on; a window unloaded while one of its handlers waits is
// destroyed after it; menu commands and unloading let an open edit commit first; a press beside
// the cells of a grid hits no cell; the focus record follows the desktop's focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DesktopWidgets.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Dispatch.h"
#include "torve/forms/Form.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Keys.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/QtClock.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using namespace std::chrono_literals;
using testing::DesktopWindowOf;
using testing::SendMouse;
using testing::TestEnvironment;

class Faulty : public Form {
 public:
  Faulty() : Form("Faulty") {
    TORVE_BIND(cmdGo, Click);
    TORVE_BIND(cmdGo, KeyDown);
    TORVE_BIND(mnuSave, Click);
    TORVE_BIND(Timer1, Timer);
    TORVE_BIND(Form, QueryUnload);
    TORVE_BIND(Text1, Change);
    TORVE_BIND(List1, Click);
    List1.AddItem("first");
    List1.AddItem("second");
  }
  CommandButton cmdGo{*this, "cmdGo"};
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  Timer Timer1{*this, "Timer1", 1000, true};
  TextBox Text1{*this, "Text1"};
  ListBox List1{*this, "List1"};

  void cmdGo_Click() {
    ++goes;
    if (goes == 1) throw std::out_of_range("go failed");
  }
  void cmdGo_KeyDown(int&, int) {
    ++keys;
    if (keys == 1) throw std::invalid_argument("key failed");
  }
  void mnuSave_Click() {
    ++saves;
    if (saves == 1) throw std::runtime_error("save failed");
  }
  void Form_QueryUnload(int& cancel, int) {
    ++queries;
    if (queries == 1) throw std::runtime_error("query failed");
    cancel = 1;  // the window stays for the next case
  }
  void Text1_Change() {
    ++changes;
    if (changes == 1) throw std::runtime_error("change failed");
  }
  void List1_Click() {
    ++picks;
    if (picks == 1) throw std::runtime_error("pick failed");
  }
  void Timer1_Timer() {
    ++ticks;
    if (ticks == 1) throw std::runtime_error("tick failed");
  }

  int goes = 0;
  int keys = 0;
  int saves = 0;
  int ticks = 0;
  int queries = 0;
  int changes = 0;
  int picks = 0;
};

TEST(Boundary, AFaultInAHandlerIsReportedAndTheNextEventRuns) {
  struct Case {
    std::string name;
    std::function<void(TestEnvironment&, Faulty&)> act;
    std::function<int(const Faulty&)> count;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"click", [](TestEnvironment&, Faulty& f) { testing::Click(f.cmdGo); },
       [](const Faulty& f) { return f.goes; }, "Click of cmdGo: go failed"},
      {"menu", [](TestEnvironment&, Faulty& f) { testing::ChooseMenu(f.mnuSave); },
       [](const Faulty& f) { return f.saves; }, "Click of mnuSave: save failed"},
      {"timer", [](TestEnvironment& env, Faulty&) { env.Advance(1000ms); },
       [](const Faulty& f) { return f.ticks; }, "Timer of Timer1: tick failed"},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    Faulty form;
    form.Show();
    c.act(env, form);
    EXPECT_EQ(env.TakeFaults(), std::vector<std::string>{c.fault}) << c.name;
    c.act(env, form);  // the program went on: the same event runs again, and the timer fires
    EXPECT_EQ(c.count(form), 2) << c.name;
    EXPECT_TRUE(form.IsLoaded()) << c.name;
    EXPECT_TRUE(env.TakeFaults().empty()) << c.name;
  }
}

QAction* MenuItem(QMainWindow& window, const QString& title, const QString& item) {
  for (QAction* menu : window.menuBar()->actions()) {
    if (menu->text() != title || menu->menu() == nullptr) continue;
    for (QAction* action : menu->menu()->actions()) {
      if (action->text() == item) return action;
    }
  }
  return nullptr;
}

// The same faults as above, reaching the handlers the desktop's own way: the button's and the
// menu item's signals, a key event through the control's event filter, a key typed into a text
// box, an entry picked in a list, and the close box.
TEST(Boundary, AFaultInAHandlerTheDesktopDeliversIsReportedAndTheNextEventRuns) {
  struct Case {
    std::string name;
    std::function<void(QMainWindow&)> act;
    std::function<int(const Faulty&)> count;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"button", [](QMainWindow& w) { w.findChild<QPushButton*>()->click(); },
       [](const Faulty& f) { return f.goes; }, "Click of cmdGo: go failed"},
      {"menu item", [](QMainWindow& w) { MenuItem(w, "&File", "&Save")->trigger(); },
       [](const Faulty& f) { return f.saves; }, "Click of mnuSave: save failed"},
      {"key",
       [](QMainWindow& w) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
         QCoreApplication::sendEvent(w.findChild<QPushButton*>(), &press);
       },
       [](const Faulty& f) { return f.keys; }, "KeyDown of cmdGo: key failed"},
      {"typing",
       [](QMainWindow& w) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
         QCoreApplication::sendEvent(w.findChild<QLineEdit*>(), &press);
       },
       [](const Faulty& f) { return f.changes; }, "Change of Text1: change failed"},
      {"list entry",
       [](QMainWindow& w) {
         auto* list = w.findChild<QListWidget*>();
         list->setCurrentRow(list->currentRow() == 1 ? 0 : 1);
       },
       [](const Faulty& f) { return f.picks; }, "Click of List1: pick failed"},
      {"close box", [](QMainWindow& w) { w.close(); }, [](const Faulty& f) { return f.queries; },
       "close of Faulty: query failed"},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    Faulty form;
    form.Show();
    QMainWindow* window = DesktopWindowOf(form);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->findChild<QPushButton*>(), nullptr);
    ASSERT_NE(MenuItem(*window, "&File", "&Save"), nullptr);
    ASSERT_NE(window->findChild<QLineEdit*>(), nullptr);
    ASSERT_NE(window->findChild<QListWidget*>(), nullptr);
    c.act(*window);
    EXPECT_EQ(env.TakeFaults(), std::vector<std::string>{c.fault}) << c.name;
    c.act(*window);
    EXPECT_EQ(c.count(form), 2) << c.name;
    EXPECT_TRUE(form.IsLoaded()) << c.name;
    EXPECT_TRUE(env.TakeFaults().empty()) << c.name;
  }
}

TEST(Boundary, TheMessageBoxReporterShowsTheFaultUnderTheProgramsTitle) {
  TestEnvironment env;
  Faulty form;
  form.Show();
  const FaultReporter test = SetFaultReporter(FaultMessageBox("TORVE"));
  env.dialogs.ExpectMessage({"TORVE",
                             "Error Description: go failed\r\nError Location: Click of cmdGo",
                             ui::Icon::Stop, ui::Buttons::OK});
  testing::Click(form.cmdGo);
  SetFaultReporter(test);
}

TEST(Boundary, ADesktopTimerWhoseTickFailedFiresAgain) {
  TestEnvironment env;
  QtClock clock;
  int ticks = 0;
  clock.StartTimer(5ms, [&] {
    ++ticks;
    throw std::runtime_error("tick failed");
  });
  QEventLoop loop;
  QTimer::singleShot(200, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_GE(ticks, 2);
  const auto faults = env.TakeFaults();
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(faults.front(), "Timer of a timer: tick failed");
}

// A window whose handler waits twice, letting events run; it notes being destroyed under it.
bool waitingRuns = false;
bool destroyedUnderItsHandler = false;
bool waitingDestroyed = false;

class Waiting : public Form {
 public:
  Waiting() : Form("Waiting") { TORVE_BIND(cmdRun, Click); }
  ~Waiting() override {
    waitingDestroyed = true;
    if (waitingRuns) destroyedUnderItsHandler = true;
  }
  CommandButton cmdRun{*this, "cmdRun"};
  void cmdRun_Click() {
    waitingRuns = true;
    Env().Clock().Wait(1000ms);
    Env().Clock().Wait(1000ms);
    waitingRuns = false;
  }
};

TEST(Boundary, AWindowClosedWhileItsHandlerWaitsIsDestroyedOnlyAfterIt) {
  TestEnvironment env;
  waitingRuns = destroyedUnderItsHandler = waitingDestroyed = false;
  FormSlot<Waiting> slot;
  Waiting& window = *slot;
  window.Show();
  bool closed = false;
  const auto closer = env.clock.StartTimer(500ms, [&] {
    if (!closed) closed = testing::CloseByUser(window);
  });
  testing::Click(window.cmdRun);
  env.clock.StopTimer(closer);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(destroyedUnderItsHandler);
  EXPECT_FALSE(slot.Exists());
  env.Idle();
  EXPECT_TRUE(waitingDestroyed);
}

TEST(Boundary, WorkForAnIdleLoopWaitsUntilNoHandlerRuns) {
  TestEnvironment env;
  std::vector<std::string> log;
  Faulty form;
  form.cmdGo.OnClick.Bind([&] {
    RunWhenIdle([&] { log.push_back("idle work"); });
    Env().Clock().Wait(100ms);  // the wait delivers queued events, but a handler is running
    log.push_back("handler done");
  });
  form.Show();
  testing::Click(form.cmdGo);
  env.Idle();
  EXPECT_EQ(log, (std::vector<std::string>{"handler done", "idle work"}));
}

// Work a form queued for the idle loop reaches that form; when the form is destroyed before the
// loop has control, its work is dropped, and the work of others still runs in its order.
TEST(Boundary, WorkOfAFormDestroyedBeforeTheLoopHasControlNeverRuns) {
  TestEnvironment env;
  std::vector<std::string> log;
  auto gone = std::make_unique<Faulty>();
  Faulty kept;
  RunWhenIdle(*gone, [&] { log.push_back("work of the destroyed form"); });
  RunWhenIdle(kept, [&] { log.push_back("work of the kept form"); });
  RunWhenIdle([&] { log.push_back("work of the program"); });
  gone.reset();
  env.Idle();
  EXPECT_EQ(log, (std::vector<std::string>{"work of the kept form", "work of the program"}));
}

class Editing : public Form {
 public:
  Editing() : Form("Editing") {
    TORVE_BIND(Form, QueryUnload);
    TORVE_BIND(mnuSave, Click);
    TORVE_BIND(mnuFile, Click);
    OnBeforeCommand.Attach([this] { log += "commit;"; });
  }
  TextBox Text1{*this, "Text1"};
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  void Form_QueryUnload(int&, int) { log += "QueryUnload;"; }
  void mnuSave_Click() { log += "Save;"; }
  void mnuFile_Click() { log += "File;"; }
  std::string log;
};

TEST(Boundary, MenuCommandsAndUnloadingLetAnOpenEditCommitFirst) {
  TestEnvironment env;
  Editing form;
  form.Show();
  testing::ChooseMenu(form.mnuFile);  // opening a menu is no command
  testing::ChooseMenu(form.mnuSave);
  testing::CloseByUser(form);
  EXPECT_EQ(form.log, "File;commit;Save;commit;QueryUnload;");
}

class Cells : public Form {
 public:
  Cells() : Form("Cells") {
    TORVE_BIND(Grid1, Click);
    TORVE_BIND(Grid1, DblClick);
    TORVE_BIND(Grid1, MouseDown);
    Grid1.Move(0, 0, 4000, 3000);
    Grid1.SetRows(3);
    Grid1.SetCols(3);
  }
  Grid Grid1{*this, "Grid1"};
  void Grid1_Click() {
    log +=
        "Click(" + std::to_string(Grid1.MouseRow()) + "," + std::to_string(Grid1.MouseCol()) + ");";
  }
  void Grid1_DblClick() { log += "DblClick;"; }
  void Grid1_MouseDown(int, int, float, float) { log += "MouseDown;"; }
  std::string log;
};

TEST(Boundary, APressBesideTheCellsHitsNoCell) {
  TestEnvironment env;
  Cells form;
  form.Show();
  testing::ClickCell(form.Grid1, 2, 2);
  form.log.clear();

  // The desktop's own events, on the empty area below the three rows.
  QTableView* view = testing::GridViewOf(form);
  ASSERT_NE(view, nullptr);
  QWidget* viewport = view->viewport();
  const QPoint below(10, viewport->height() - 5);
  SendMouse(*viewport, QEvent::MouseButtonPress, below);
  SendMouse(*viewport, QEvent::MouseButtonRelease, below);
  SendMouse(*viewport, QEvent::MouseButtonDblClick, below);
  SendMouse(*viewport, QEvent::MouseButtonRelease, below);
  EXPECT_EQ(form.log, "MouseDown;");  // the double click is no press of its own
  EXPECT_EQ(form.Grid1.MouseRow(), Grid::kNoCell);
  EXPECT_EQ(form.Grid1.MouseCol(), Grid::kNoCell);
  EXPECT_EQ(form.Grid1.Row(), 2);

  form.log.clear();
  testing::ClickOutsideCells(form.Grid1);
  EXPECT_EQ(form.log, "MouseDown;");
  EXPECT_EQ(form.Grid1.MouseRow(), Grid::kNoCell);
  testing::ClickCell(form.Grid1, 1, 1);
  EXPECT_EQ(form.log, "MouseDown;MouseDown;Click(1,1);");
}

class Frequency : public Form {
 public:
  Frequency() : Form("Frequency") {
    TORVE_BIND(Text1, LostFocus);
    Text1.SetText("20");
  }
  TextBox Text1{*this, "Text1"};
  TextBox Text2{*this, "Text2"};
  void Text1_LostFocus() {
    const int value = std::stoi(Text1.Text());
    if (value > 240) {
      ui::MsgBox(Env().Dialogs(), "Too long", ui::Buttons::OK, ui::Icon::Exclamation, "T");
      Text1.SetText(std::to_string(applied));
      return;
    }
    applied = value;
  }
  int applied = 20;
};

TEST(Boundary, TheFocusRecordFollowsTheDesktopBackAfterAMessageBox) {
  TestEnvironment env;
  Frequency form;
  form.Show();
  env.ReturnFocusAfterMessages(form);
  env.dialogs.ExpectMessageText("Too long");
  form.Text1.SetFocus();
  form.Text1.SetText("300");
  testing::Key(form, key::Tab);
  EXPECT_EQ(form.Text1.Text(), "20");
  // The desktop gave the focus back to the box: the record is there, so the next value typed is
  // checked and applied when the box is left.
  EXPECT_EQ(form.ActiveControl(), &form.Text1);
  form.Text1.SetText("120");
  testing::Key(form, key::Tab);
  EXPECT_EQ(form.applied, 120);
  EXPECT_EQ(form.ActiveControl(), &form.Text2);
}

}  // namespace
}  // namespace torve::forms
