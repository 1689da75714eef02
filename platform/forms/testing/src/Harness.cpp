#include "torve/forms/testing/Harness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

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

namespace {
Services DoublesOf(TestEnvironment& env) {
  EnsureApplication();
  Services services;
  services.dialogs = &env.dialogs;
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

TestEnvironment::TestEnvironment(ui::WallTime start) : clock(start), scope_(DoublesOf(*this)) {}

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
  return form.Grab().save(QString::fromStdString(file.string()), "PNG");
}

}  // namespace torve::forms::testing
