#include "torve/forms/testing/Harness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <cstdlib>
#include <deque>

#include "torve/forms/Dispatch.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/GridChecks.h"

namespace torve::forms::testing {
namespace {

void RequireReachable(const Control& control, const char* action) {
  if (!control.IsReachable()) {
    throw UnreachableControl(std::string("cannot ") + action + " " + control.Name() + " of form " +
                             control.Parent().Name() +
                             ": it is hidden or disabled, or its form is not loaded");
  }
}

void RequireOpen(const Form& form, const char* action) {
  if (!form.IsLoaded() || !form.Enabled()) {
    throw UnreachableControl(std::string("cannot ") + action + " form " + form.Name() +
                             ": it is not loaded or disabled");
  }
}

Control& Focused(Form& form, const char* action) {
  Control* focused = form.ActiveControl();
  if (focused == nullptr) {
    throw UnreachableControl(std::string("cannot ") + action + " on form " + form.Name() +
                             ": no control has the focus");
  }
  return *focused;
}

}  // namespace

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "torve-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Answers through the scripted dialogs, after keeping a held message up for its time.
class TestEnvironment::HoldingDialogs : public ui::Dialogs {
 public:
  HoldingDialogs(ui::Dialogs& inner, ui::Clock& clock) : inner_(inner), clock_(clock) {}
  ui::Answer ShowMessage(const ui::Message& message) override {
    if (!holds_.empty()) {
      const ui::Milliseconds hold = holds_.front();
      holds_.pop_front();
      clock_.Wait(hold);
    }
    return Answered(inner_.ShowMessage(message));
  }
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
    return inner_.AskText(prompt, title, defaultText);
  }
  std::optional<std::string> AskTypedText(const std::string& prompt, const std::string& title,
                                          const std::string& typed) override {
    return inner_.AskTypedText(prompt, title, typed);
  }
  bool ShowPrinterSetup() override { return inner_.ShowPrinterSetup(); }
  void Hold(ui::Milliseconds duration) { holds_.push_back(duration); }
  void ReturnFocusTo(Form& form) { returnTo_ = &form; }

 private:
  ui::Answer Answered(ui::Answer answer) {
    if (returnTo_ != nullptr && returnTo_->IsLoaded()) returnTo_->ReturnDesktopFocus();
    return answer;
  }

  ui::Dialogs& inner_;
  ui::Clock& clock_;
  std::deque<ui::Milliseconds> holds_;
  Form* returnTo_ = nullptr;
};

namespace {
Services DoublesOf(TestEnvironment& env, ui::Dialogs& dialogs) {
  EnsureApplication();
  Services services;
  services.dialogs = &dialogs;
  services.clock = &env.clock;
  services.printing = &env.printing;
  services.media = &env.media;
  services.launcher = &env.launcher;
  services.instances = &env.instances;
  services.clipboard = &env.clipboard;
  services.modal = &env.modals;
  services.program = &env.program;
  return services;
}
}  // namespace

TestEnvironment::TestEnvironment(ui::WallTime start)
    : clock(start),
      holding_(std::make_unique<HoldingDialogs>(dialogs, clock)),
      scope_(DoublesOf(*this, *holding_)) {
  clock.SetEventPump([] { QCoreApplication::sendPostedEvents(); });
  previousReporter_ = SetFaultReporter([this](const std::string& where, const std::string& what) {
    faults_.push_back(where + ": " + what);
  });
}

void TestEnvironment::HoldNextMessage(ui::Milliseconds duration) {
  holding_->Hold(duration);
}

void TestEnvironment::ReturnFocusAfterMessages(Form& form) {
  holding_->ReturnFocusTo(form);
}

std::vector<std::string> TestEnvironment::TakeFaults() {
  return std::exchange(faults_, {});
}

void TestEnvironment::Idle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

TestEnvironment::~TestEnvironment() {
  SetFaultReporter(std::move(previousReporter_));
  for (const std::string& fault : faults_) ADD_FAILURE() << "fault in a handler: " << fault;
  if (!dialogs.AllAnswered()) ADD_FAILURE() << "expected dialogs were never shown";
  if (!modals.AllShown()) ADD_FAILURE() << "expected modal forms were never shown";
}

void Click(Control& control) {
  RequireReachable(control, "click");
  RunAtBoundary("Click", control.Name(), [&] { control.ClickByUser(); });
}

void DblClick(Control& control) {
  RequireReachable(control, "double-click");
  RunAtBoundary("DblClick", control.Name(), [&] {
    control.ClickByUser();
    if (control.IsReachable()) control.OnDblClick.Fire();
  });
}

void Type(Form& form, const std::string& text) {
  for (char c : text) {
    Control& target = Focused(form, "type");
    RequireReachable(target, "type into");
    RunAtBoundary("KeyPress", target.Name(), [&] { target.TypeChar(c); });
  }
}

void Type(Control& control, const std::string& text) {
  RequireReachable(control, "type into");
  control.SetFocus();
  Type(control.Parent(), text);
}

void Key(Form& form, int keyCode, int shiftState) {
  // Esc on a window where no control has the focus reaches the window itself.
  if (form.ActiveControl() == nullptr && keyCode == key::Escape && shiftState == 0) {
    RunAtBoundary("KeyDown", form.Name(), [&] { form.PressCancel(); });
    return;
  }
  Control& target = Focused(form, "press a key");
  RequireReachable(target, "press a key in");
  RunAtBoundary("KeyDown", target.Name(), [&] { target.PressKey(keyCode, shiftState); });
}

void Select(ListBox& list, int position) {
  RequireReachable(list, "select in");
  RunAtBoundary("Click", list.Name(), [&] { list.ClickEntry(position); });
}

void DblClickEntry(ListBox& list, int position) {
  Select(list, position);
  if (list.IsReachable()) RunAtBoundary("DblClick", list.Name(), [&] { list.OnDblClick.Fire(); });
}

void ChooseFile(FileList& list, int position, bool open) {
  RequireReachable(list, "choose a file in");
  RunAtBoundary("Click", list.Name(), [&] {
    list.SetFocus();
    list.SetListIndex(position);
    if (open && list.IsReachable()) list.OnDblClick.Fire();
  });
}

void OpenFolder(FolderPicker& picker, int position) {
  RequireReachable(picker, "open a folder in");
  RunAtBoundary("DblClick", picker.Name(), [&] {
    picker.SetFocus();
    picker.OpenEntry(position);
  });
}

void ScrollTo(ScrollBar& bar, int value) {
  RequireReachable(bar, "scroll");
  RunAtBoundary("Scroll", bar.Name(), [&] {
    bar.SetFocus();
    bar.OnScroll.Fire();
    bar.SetValue(value);
  });
}

void RightClick(Control& control) {
  RequireReachable(control, "right-click");
  RunAtBoundary("MouseDown", control.Name(), [&] {
    control.OnMouseDown.Fire(mouse::Right, shift::None, 0, 0);
    if (control.IsReachable()) control.OnMouseUp.Fire(mouse::Right, shift::None, 0, 0);
  });
}

bool CloseByUser(Form& form) {
  RequireOpen(form, "close");
  if (!form.ControlBox() || form.BorderStyle() == BorderStyle::None) {
    throw UnreachableControl("cannot close form " + form.Name() + ": it has no close box");
  }
  bool closed = false;
  RunAtBoundary("close", form.Name(), [&] { closed = form.Unload(kUnloadByUser); });
  return closed;
}

void ResizeByUser(Form& form, double width, double height) {
  RequireOpen(form, "resize");
  RunAtBoundary("Resize", form.Name(), [&] { form.Move(form.Left(), form.Top(), width, height); });
}

void ChooseMenu(Menu& menu) {
  if (!menu.IsReachable()) {
    throw UnreachableControl("cannot choose menu " + menu.Name() + " of form " +
                             menu.Parent().Name() + ": it is hidden or disabled");
  }
  RunAtBoundary("Click", menu.Name(), [&] { menu.ChooseByUser(); });
}

void ClickCell(Grid& grid, int row, int col, int button) {
  RequireReachable(grid, "click");
  grid.TextMatrix(row, col);  // an address outside the grid is the test's own mistake
  RunAtBoundary("Click", grid.Name(), [&] { grid.ClickCell(row, col, button); });
}

void ClickOutsideCells(Grid& grid, int button) {
  RequireReachable(grid, "click");
  RunAtBoundary("Click", grid.Name(), [&] { grid.ClickOutsideCells(button); });
}

std::vector<std::string> CutTexts(const Grid& grid) {
  std::vector<std::string> cut;
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int col = 0; col < grid.Cols(); ++col) {
      if (grid.IsTextCut(row, col)) {
        cut.push_back(std::to_string(row) + "," + std::to_string(col) + ": " +
                      grid.TextMatrix(row, col));
      }
    }
  }
  return cut;
}

void DblClickCell(Grid& grid, int row, int col) {
  RequireReachable(grid, "double-click");
  grid.TextMatrix(row, col);
  RunAtBoundary("DblClick", grid.Name(), [&] { grid.DblClickCell(row, col); });
}

void ClickPoint(Chart& chart, int series, int point) {
  RequireReachable(chart, "click");
  RunAtBoundary("Click", chart.Name(), [&] { chart.ClickPoint(series, point); });
}

void ClickOutsidePlot(Chart& chart) {
  RequireReachable(chart, "click");
  RunAtBoundary("Click", chart.Name(), [&] { chart.ClickOutsidePlot(); });
}

void DblClickPlot(Chart& chart, int mouseFlags) {
  RequireReachable(chart, "double-click");
  RunAtBoundary("DblClick", chart.Name(), [&] { chart.DblClickPlot(mouseFlags); });
}

QMainWindow* DesktopWindowOf(const Form& form) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<QMainWindow*>(top);
    if (window != nullptr && window->windowTitle() == QString::fromStdString(form.Caption()))
      return window;
  }
  return nullptr;
}

QWidget* DesktopWidgetOf(const Control& control) {
  QMainWindow* window = DesktopWindowOf(control.Parent());
  if (window == nullptr) return nullptr;
  return window->findChild<QWidget*>(QString::fromStdString(control.DesktopName()));
}

bool SavePng(Form& form, const std::filesystem::path& file) {
  return form.Snapshot().Save(file, "PNG");
}

}  // namespace torve::forms::testing
