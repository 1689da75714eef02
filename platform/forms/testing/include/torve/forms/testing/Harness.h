#pragma once
// Headless tests of forms (QT_QPA_PLATFORM=offscreen). A test creates a TestEnvironment, which
// installs a virtual clock, scripted dialogs and recording doubles for its lifetime, then works
// the forms with the actions below as a user would, and reads controls directly:
//
//   TestEnvironment env;
//   MyScreen screen;
//   screen.Show();
//   env.dialogs.ExpectMessageText("Saved");
//   Click(screen.cmdSave);
//   EXPECT_EQ(screen.cvGrid.TextMatrix(1, 2), "5.0");
//
// Every action on a control that is hidden or disabled (with its containers), or whose form is
// not loaded or disabled, throws UnreachableControl: the user could not have done it. Texts typed
// and read are Windows-1252 bytes, as on the desktop.
//
// The actions and the timers reach the screens the way the desktop's events do, through the
// layer's boundary (Dispatch.h): a fault in a handler is reported and the test goes on. The
// environment records the reports in `faults`; a test that expects one takes it (TakeFaults),
// any other fails the test. The clock's waits deliver the work queued for the event loop
// (RunWhenIdle), as the desktop's nested loops do.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "torve/forms/Chart.h"
#include "torve/forms/Control.h"
#include "torve/forms/FileList.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/testing/TestDoubles.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

class QMainWindow;
class QWidget;

namespace torve::forms::testing {

class UnreachableControl : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Creates the one QApplication of the test process (offscreen), if there is none yet.
void EnsureApplication();

class TestEnvironment {
 public:
  explicit TestEnvironment(ui::WallTime start = ui::WallTime{});
  // Fails the running test when expected dialogs or modal forms were never shown.
  ~TestEnvironment();
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  // Lets `duration` of virtual time pass: due timers fire in time order.
  void Advance(ui::Milliseconds duration) { clock.Wait(duration); }
  // Gives the event loop control once: work queued for it (RunWhenIdle) runs.
  void Idle();

  // The next message box stays up for `duration` of virtual time before it is answered: timers
  // run meanwhile, as they do behind a real message box.
  void HoldNextMessage(ui::Milliseconds duration);

  // After each message box is answered, the desktop gives the focus back to `form`'s window
  // (its last focused control), as the desktop does when a box over the window closes.
  void ReturnFocusAfterMessages(Form& form);

  // The faults reported at the boundary so far ("where: what"), which the test then expects.
  std::vector<std::string> TakeFaults();

  ui::VirtualClock clock;
  ui::ScriptedDialogs dialogs;
  RecordingPrinting printing;
  RecordingMedia media;
  RecordingLauncher launcher;
  FakeInstanceLocks instances;
  MemoryClipboard clipboard;
  ScriptedModals modals;
  RecordingProgram program;

 private:
  class HoldingDialogs;
  std::unique_ptr<HoldingDialogs> holding_;
  ScopedServices scope_;
  std::vector<std::string> faults_;
  FaultReporter previousReporter_;
};

// A click of the user (focus, then the control's own action and Click).
void Click(Control& control);
void DblClick(Control& control);
// Types characters into the control that has the focus, one at a time (KeyDown, KeyPress and
// the control's own handling each), so a handler that moves the focus sends the rest elsewhere.
void Type(Form& form, const std::string& text);
// Gives `control` the focus, then types.
void Type(Control& control, const std::string& text);
// Presses a key (key codes of Keys.h) on the control that has the focus.
void Key(Form& form, int keyCode, int shiftState = 0);
// Clicks entry `position` of a list (a check list also toggles its tick).
void Select(ListBox& list, int position);
// Double-clicks entry `position` of a list: a click, then DblClick.
void DblClickEntry(ListBox& list, int position);
// Chooses file `position` of a file list (Click); with `open`, double-clicks it (DblClick too).
void ChooseFile(FileList& list, int position, bool open = false);
// Opens entry `position` of a folder picker, as a double click does ("..": the folder above).
void OpenFolder(FolderPicker& picker, int position);
// Drags a scroll bar's thumb to `value`: Scroll while dragging, then Change when released.
void ScrollTo(ScrollBar& bar, int value);
// A right click on a control: MouseDown and MouseUp with the right button at its top left corner.
void RightClick(Control& control);
// The window's close box: QueryUnload and Unload with the user's unload mode. Returns whether the
// form was unloaded. A form without control box, or not loaded or disabled, is refused.
bool CloseByUser(Form& form);
// The user drags the window's border to `width` x `height` twips (Resize fires).
void ResizeByUser(Form& form, double width, double height);
// Chooses a menu item (it must be enabled, and visible or in the pop-up shown last) as the user
// does: an item of a menu through its desktop action, as a click on it or its access key does.
void ChooseMenu(Menu& menu);
// Clicks a grid cell with `button`.
void ClickCell(Grid& grid, int row, int col, int button = mouse::Left);
// Presses `button` on the grid's empty area below its rows.
void ClickOutsideCells(Grid& grid, int button = mouse::Left);
void DblClickCell(Grid& grid, int row, int col);
// Picks a point of a chart, clicks outside its plot, or double-clicks its plot.
void ClickPoint(Chart& chart, int series, int point);
void ClickOutsidePlot(Chart& chart);
void DblClickPlot(Chart& chart, int mouseFlags = mouse_flags::Left);

// The desktop's window that shows `form` (found by its caption), or null while none does: for
// tests that reach the form through Qt's own events and widgets.
QMainWindow* DesktopWindowOf(const Form& form);
// The desktop's widget of `control` (found by its name in its form's window), or null.
QWidget* DesktopWidgetOf(const Control& control);

// Saves a picture of the form as a PNG file, so that a person can look at the rendering.
// Returns false when the file cannot be written.
bool SavePng(Form& form, const std::filesystem::path& file);

}  // namespace torve::forms::testing
