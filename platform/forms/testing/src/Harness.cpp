#include "torve/forms/testing/Harness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <deque>

#include "torve/forms/Keys.h"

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
    return inner_.ShowMessage(message);
  }
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
    return inner_.AskText(prompt, title, defaultText);
  }
  bool ShowPrinterSetup() override { return inner_.ShowPrinterSetup(); }
  void Hold(ui::Milliseconds duration) { holds_.push_back(duration); }

 private:
  ui::Dialogs& inner_;
  ui::Clock& clock_;
  std::deque<ui::Milliseconds> holds_;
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
      scope_(DoublesOf(*this, *holding_)) {}

void TestEnvironment::HoldNextMessage(ui::Milliseconds duration) {
  holding_->Hold(duration);
}

void TestEnvironment::Idle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

TestEnvironment::~TestEnvironment() {
  if (!dialogs.AllAnswered()) ADD_FAILURE() << "expected dialogs were never shown";
  if (!modals.AllShown()) ADD_FAILURE() << "expected modal forms were never shown";
}

void Click(Control& control) {
  RequireReachable(control, "click");
  control.ClickByUser();
}

void DblClick(Control& control) {
  RequireReachable(control, "double-click");
  control.ClickByUser();
  if (control.IsReachable()) control.OnDblClick.Fire();
}

void Type(Form& form, const std::string& text) {
  for (char c : text) {
    Control& target = Focused(form, "type");
    RequireReachable(target, "type into");
    target.TypeChar(c);
  }
}

void Type(Control& control, const std::string& text) {
  RequireReachable(control, "type into");
  control.SetFocus();
  Type(control.Parent(), text);
}

void Key(Form& form, int keyCode, int shiftState) {
  Control& target = Focused(form, "press a key");
  RequireReachable(target, "press a key in");
  target.PressKey(keyCode, shiftState);
}

void Select(ListBox& list, int position) {
  RequireReachable(list, "select in");
  list.ClickEntry(position);
}

void DblClickEntry(ListBox& list, int position) {
  Select(list, position);
  if (list.IsReachable()) list.OnDblClick.Fire();
}

void ChooseFile(FileList& list, int position, bool open) {
  RequireReachable(list, "choose a file in");
  list.SetFocus();
  list.SetListIndex(position);
  if (open && list.IsReachable()) list.OnDblClick.Fire();
}

void OpenFolder(FolderPicker& picker, int position) {
  RequireReachable(picker, "open a folder in");
  picker.SetFocus();
  picker.OpenEntry(position);
}

void ScrollTo(ScrollBar& bar, int value) {
  RequireReachable(bar, "scroll");
  bar.SetFocus();
  bar.OnScroll.Fire();
  bar.SetValue(value);
}

void RightClick(Control& control) {
  RequireReachable(control, "right-click");
  control.OnMouseDown.Fire(mouse::Right, shift::None, 0, 0);
  if (control.IsReachable()) control.OnMouseUp.Fire(mouse::Right, shift::None, 0, 0);
}

bool CloseByUser(Form& form) {
  RequireOpen(form, "close");
  if (!form.ControlBox() || form.BorderStyle() == BorderStyle::None) {
    throw UnreachableControl("cannot close form " + form.Name() + ": it has no close box");
  }
  return form.Unload(kUnloadByUser);
}

void ResizeByUser(Form& form, double width, double height) {
  RequireOpen(form, "resize");
  form.Move(form.Left(), form.Top(), width, height);
}

void ChooseMenu(Menu& menu) {
  if (!menu.IsReachable()) {
    throw UnreachableControl("cannot choose menu " + menu.Name() + " of form " +
                             menu.Parent().Name() + ": it is hidden or disabled");
  }
  menu.OnClick.Fire();
}

void ClickCell(Grid& grid, int row, int col, int button) {
  RequireReachable(grid, "click");
  grid.ClickCell(row, col, button);
}

void DblClickCell(Grid& grid, int row, int col) {
  RequireReachable(grid, "double-click");
  grid.DblClickCell(row, col);
}

void ClickPoint(Chart& chart, int series, int point) {
  RequireReachable(chart, "click");
  chart.ClickPoint(series, point);
}

void ClickOutsidePlot(Chart& chart) {
  RequireReachable(chart, "click");
  chart.ClickOutsidePlot();
}

void DblClickPlot(Chart& chart, int mouseFlags) {
  RequireReachable(chart, "double-click");
  chart.DblClickPlot(mouseFlags);
}

bool SavePng(Form& form, const std::filesystem::path& file) {
  return form.Snapshot().Save(file, "PNG");
}

}  // namespace torve::forms::testing
