// The windows layer on a real X display with a window manager (run by run-on-private-display),
// worked through the X server with xdotool as a user works it: what the headless harness cannot
// show, because it calls the handlers itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "torve/forms/CommandButton.h"
#include "torve/forms/DesktopServices.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Menu.h"
#include "torve/forms/Services.h"
#include "torve/forms/Timer.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::DesktopWindowOf;

// The program's desktop services, as main installed them.
DesktopServices* desktop = nullptr;

// Lets the program's events run until `done` holds or `ms` have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

// Runs xdotool with `args` without waiting for it (chain commands with "sleep 0.3").
void Xdotool(const QStringList& args) {
  ASSERT_TRUE(QProcess::startDetached("xdotool", args));
}

class TickingForm : public Form {
 public:
  TickingForm() : Form("TickingForm") { TORVE_BIND(tmrPoll, Timer); }
  Timer tmrPoll{*this, "tmrPoll", 50, false};
  void tmrPoll_Timer() { ++ticks; }
  int ticks = 0;
};

TEST(Desktop, ATimerSwitchedOnBeforeItsFormLoadsRunsOnTheRealClock) {
  TickingForm form;
  form.tmrPoll.SetEnabled(true);
  form.Show();
  EXPECT_TRUE(WaitFor([&] { return form.ticks >= 3; }, 5000));
  form.Unload();
}

class GraphicsForm;

class TablesForm : public Form {
 public:
  TablesForm() : Form("DeskTables") {
    TORVE_BIND(mnuGraphics, Click);
    Move(600, 600, 6000, 4000);
  }
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuGraphics{mnuFile, "mnuGraphics", "&Return to Graphics"};
  void mnuGraphics_Click() { Unload(); }
};

class GraphicsForm : public Form {
 public:
  GraphicsForm() : Form("DeskGraphics") {
    TORVE_BIND(mnuTables, Click);
    TORVE_BIND(mnuExit, Click);
    Move(300, 300, 9000, 6000);
  }
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuSep{mnuFile, "mnuSep", "-"};
  Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  Menu mnuTables{*this, "mnuTables", "&Tables"};
  void mnuTables_Click() {
    popupDuringClick = QApplication::activePopupWidget() != nullptr;
    ++tablesOpened;
    tables.Show(Modality::Modal);
  }
  void mnuExit_Click() { Unload(); }
  TablesForm tables;
  int tablesOpened = 0;
  bool popupDuringClick = true;
};

TEST(Desktop, MenusByKeyboardOpenAndCloseAModalWindowAndExit) {
  GraphicsForm graphics;
  graphics.Show();
  ASSERT_TRUE(WaitFor(
      [&] { return DesktopWindowOf(graphics) && DesktopWindowOf(graphics)->isActiveWindow(); }));
  Xdotool({"key", "--delay", "150", "alt+t", "sleep", "1", "key", "--delay", "300", "alt+f", "r",
           "sleep", "1", "key", "--delay", "300", "alt+f", "x"});
  EXPECT_TRUE(WaitFor([&] { return !graphics.IsLoaded(); }, 15000));
  EXPECT_EQ(graphics.tablesOpened, 1);
  EXPECT_FALSE(graphics.popupDuringClick);
  EXPECT_FALSE(graphics.tables.IsLoaded());
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMenu*>(top) != nullptr) {
      EXPECT_FALSE(top->isVisible());
    }
  }
}

class SwitchForm : public Form {
 public:
  SwitchForm() : Form("DeskSwitch") {
    TORVE_BIND(mnuSwitch, Click);
    mnuSwitch.SetChecked(true);  // ticked in the design
    mnuSwitch.SetChecked(false);
    Move(300, 300, 6000, 4000);
  }
  Menu mnuOptions{*this, "mnuOptions", "&Options"};
  Menu mnuSwitch{mnuOptions, "mnuSwitch", "&Switch"};
  void mnuSwitch_Click() {
    seen.push_back(mnuSwitch.Checked());
    mnuSwitch.SetChecked(!mnuSwitch.Checked());
  }
  std::vector<bool> seen;
};

TEST(Desktop, ASwitchItemChosenByItsKeysTurnsItsTickOverOncePerChoice) {
  SwitchForm form;
  form.Show();
  ASSERT_TRUE(
      WaitFor([&] { return DesktopWindowOf(form) && DesktopWindowOf(form)->isActiveWindow(); }));
  Xdotool(
      {"key", "--delay", "300", "alt+o", "s", "sleep", "1", "key", "--delay", "300", "alt+o", "s"});
  EXPECT_TRUE(WaitFor([&] { return form.seen.size() == 2; }, 15000));
  EXPECT_EQ(form.seen, (std::vector<bool>{false, true}));
  EXPECT_FALSE(form.mnuSwitch.Checked());
  form.Unload();
}

class FittedForm : public Form {
 public:
  FittedForm() : Form("FittedForm") {
    Grid1.Move(120, 120, 4500, 2400);
    Grid1.SetRows(30);
    Grid1.SetCols(30);
    Grid1.SetFixedRows(2);
    Grid1.SetBackColorFixed(RGB(255, 0, 0));
    Grid1.SetColWidth(0, 1500);
  }
  Grid Grid1{*this, "Grid1"};
};

TEST(Desktop, AWindowFilledToTheWorkAreaKeepsItsFrameOnTheScreen) {
  FittedForm form;
  form.Show();
  const ScreenArea area = WorkArea();
  form.Move(area.left, area.top, area.width, area.height);
  QMainWindow* window = DesktopWindowOf(form);
  ASSERT_NE(window, nullptr);
  WaitFor([&] { return window->frameGeometry() != window->geometry(); }, 3000);
  WaitFor([] { return false; }, 300);
  const QRect available = window->screen()->availableGeometry();
  EXPECT_TRUE(available.contains(window->frameGeometry()))
      << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
      << window->frameGeometry().width() << "x" << window->frameGeometry().height();
  form.Unload();
}

TEST(Desktop, TheNameColumnStaysWhenTheGridScrollsRightByKeys) {
  FittedForm form;
  form.Show();
  QMainWindow* window = DesktopWindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
  form.Grid1.SetFocus();
  Xdotool({"key", "--delay", "20", "--repeat", "29", "Right"});
  ASSERT_TRUE(WaitFor([&] { return form.Grid1.Col() == 29; }));
  WaitFor([] { return false; }, 200);
  QTableView* table = nullptr;
  for (QTableView* view : window->findChildren<QTableView*>()) {
    if (qobject_cast<QTableView*>(view->parentWidget()) == nullptr) table = view;
  }
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->grab().toImage().pixelColor(10, 50), QColor(255, 0, 0));
  form.Unload();
}

// The colour the screen shows at `at`, as the user sees it.
QColor ShownAt(QPoint at) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, at.x(), at.y(), 1, 1)
      .toImage()
      .pixelColor(0, 0);
}

// A window of another (a script editor over the main window) stays in front of it when the user
// clicks the other one: the screen goes on showing it where the two overlap.
TEST(Desktop, AnOwnedWindowStaysInFrontOfItsOwnerWhenTheOwnerIsClicked) {
  Form owner("DeskOwner");
  owner.Move(300, 300, 9000, 6000);
  owner.SetBackColor(RGB(255, 0, 0));
  owner.Show();
  Form owned("DeskOwned");
  owned.Move(600, 600, 4000, 3000);
  owned.SetBackColor(RGB(0, 255, 0));
  owned.SetOwnedBy(owner);
  owned.Show();
  QMainWindow* ownerWindow = DesktopWindowOf(owner);
  QMainWindow* ownedWindow = DesktopWindowOf(owned);
  ASSERT_TRUE(WaitFor([&] { return ownedWindow->isActiveWindow(); }));
  // A point of the owner that the owned window does not cover, and one of their overlap.
  const QPoint ownerOnly =
      ownerWindow->mapToGlobal(QPoint(ownerWindow->width() - 20, ownerWindow->height() - 20));
  const QPoint overlap = ownedWindow->mapToGlobal(ownedWindow->rect().center());
  Xdotool(
      {"mousemove", QString::number(ownerOnly.x()), QString::number(ownerOnly.y()), "click", "1"});
  ASSERT_TRUE(WaitFor([&] { return ownerWindow->isActiveWindow(); }));
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(ShownAt(ownerOnly), QColor(255, 0, 0));
  EXPECT_EQ(ShownAt(overlap), QColor(0, 255, 0));
  owned.Unload();
  owner.Unload();
}

TEST(Desktop, ACaptionIsShownAsItIsAndAMessageBoxTakesTheKeyboard) {
  SetApplicationTitle("PROGRAM - TITLE");
  FittedForm form;
  form.SetCaption("ONE-CAPTION");
  form.Show();
  QMainWindow* window = DesktopWindowOf(form);
  ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
  QProcess name;
  name.start("xdotool", {"getactivewindow", "getwindowname"});
  ASSERT_TRUE(name.waitForFinished(5000));
  EXPECT_EQ(QString::fromUtf8(name.readAllStandardOutput()).trimmed(), "ONE-CAPTION");

  bool boxHadKeyboard = false;
  QTimer::singleShot(300, [&] {
    WaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeWindow()) != nullptr; },
            3000);
    boxHadKeyboard = qobject_cast<QMessageBox*>(QApplication::activeWindow()) != nullptr;
    Xdotool({"key", "Escape"});
  });
  const ui::Answer answer = Env().Dialogs().ShowMessage(
      {"TITLE", "Press a key", ui::Icon::Information, ui::Buttons::OKCancel});
  EXPECT_TRUE(boxHadKeyboard);
  EXPECT_EQ(answer, ui::Answer::Cancel);
  form.Unload();
}

// A window whose focused button is Clone, with a Help title that opens a message box.
class HelpedForm : public Form {
 public:
  HelpedForm() : Form("DeskHelped") {
    TORVE_BIND(mnuHelp, Click);
    TORVE_BIND(cmdClone, Click);
    Move(300, 300, 6000, 4000);
    cmdClone.Move(300, 300, 2000, 400);
    cmdClone.SetCaption("Clone Controller");
    cmdOther.Move(300, 900, 2000, 400);
    cmdOther.SetCaption("Other");
  }
  CommandButton cmdOther{*this, "cmdOther"};
  CommandButton cmdClone{*this, "cmdClone"};
  Menu mnuHelp{*this, "mnuHelp", "&Help"};
  void mnuHelp_Click() { ShowBox(); }
  void cmdClone_Click() { ++clones; }
  void ShowBox() {
    Env().Dialogs().ShowMessage(
        {"Help", "The help file is not there.", ui::Icon::Information, ui::Buttons::OK});
    ++boxes;
  }
  int clones = 0;
  int boxes = 0;
};

// How a message box comes up over the window while Clone has the focus.
struct BoxOpening {
  std::string name;
  std::function<void(HelpedForm&)> open;
};
void PrintTo(const BoxOpening& opening, std::ostream* out) {
  *out << opening.name;
}

class FocusAfterMessage : public ::testing::TestWithParam<BoxOpening> {};

// Esc closes the box; the next Return presses the button that had the focus before it.
TEST_P(FocusAfterMessage, StaysOnTheControlThatHadItAndReturnPressesIt) {
  HelpedForm form;
  form.Show();
  QMainWindow* window = DesktopWindowOf(form);
  ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
  form.cmdClone.SetFocus();
  // The box runs its own event loop: Esc is pressed from there once it has the keyboard.
  QTimer escape;
  QObject::connect(&escape, &QTimer::timeout, [&escape] {
    if (qobject_cast<QMessageBox*>(QApplication::activeWindow()) == nullptr) return;
    escape.stop();
    Xdotool({"key", "Escape"});
  });
  escape.start(100);
  GetParam().open(form);
  ASSERT_TRUE(WaitFor([&] { return form.boxes == 1 && window->isActiveWindow(); }));
  WaitFor([] { return false; }, 300);
  Xdotool({"key", "Return"});
  EXPECT_TRUE(WaitFor([&] { return form.clones == 1; }, 3000));
  EXPECT_TRUE(form.cmdClone.HasFocus());
  form.Unload();
}

const BoxOpening kBoxOpenings[] = {
    {"MenuTitleAccessKey",
     [](HelpedForm&) {
       Xdotool({"key", "alt+h"});
     }},
    {"Timer", [](HelpedForm& form) { QTimer::singleShot(100, [&form] { form.ShowBox(); }); }},
};

INSTANTIATE_TEST_SUITE_P(Boxes, FocusAfterMessage, ::testing::ValuesIn(kBoxOpenings),
                         [](const ::testing::TestParamInfo<BoxOpening>& info) {
                           return info.param.name;
                         });

// A start-up that ends the program (after its message, before any window) ends it before the event
// loop runs: the run then returns at once with the exit code instead of waiting for ever with no
// window, holding the program's single-instance claim.
TEST(Desktop, AnEndBeforeTheEventLoopRunsEndsTheRunAtOnce) {
  constexpr int kStillRunning = 99;
  QTimer stillRunning;
  stillRunning.setSingleShot(true);
  QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
  stillRunning.start(3000);
  Env().Program().End(4);
  EXPECT_EQ(desktop->Run(), 4);
}

}  // namespace
}  // namespace torve::forms

int main(int argc, char** argv) {
  torve::forms::DesktopServices desktop(argc, argv);
  torve::forms::desktop = &desktop;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
