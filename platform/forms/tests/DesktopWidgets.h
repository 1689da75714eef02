#pragma once
// A form's widgets on the desktop, and mouse events sent to them as the window system sends them.

#include <QApplication>
#include <QChartView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPoint>
#include <QTableView>
#include <QWidget>

#include "torve/forms/Form.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms::testing {

// The view of the form's grid (the panes that show its fixed cells are views too, inside it), or
// null while the form is not shown.
inline QTableView* GridViewOf(const Form& form) {
  if (QMainWindow* window = DesktopWindowOf(form)) {
    for (QTableView* view : window->findChildren<QTableView*>()) {
      if (qobject_cast<QTableView*>(view->parentWidget()) == nullptr) return view;
    }
  }
  return nullptr;
}

// The view of the form's chart, or null while the form is not shown.
inline QChartView* ChartViewOf(const Form& form) {
  QMainWindow* window = DesktopWindowOf(form);
  return window != nullptr ? window->findChild<QChartView*>() : nullptr;
}

// The desktop menu under the form's menu-bar title `caption` ("&File"), or null.
inline QMenu* MenuOfTitle(const Form& form, const QString& caption) {
  if (QMainWindow* window = DesktopWindowOf(form)) {
    for (QAction* action : window->menuBar()->actions()) {
      if (action->text() == caption && action->menu() != nullptr) return action->menu();
    }
  }
  return nullptr;
}

// An event of `type` for `button` at `at` in `widget`: the button is held during a press or a
// double click and no longer during its release.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons(Qt::NoButton)
                                                                   : Qt::MouseButtons(button);
  QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

// A left-button press and release.
inline void PressAndRelease(QWidget& widget, QPoint at) {
  SendMouse(widget, QEvent::MouseButtonPress, at);
  SendMouse(widget, QEvent::MouseButtonRelease, at);
}

}  // namespace torve::forms::testing
