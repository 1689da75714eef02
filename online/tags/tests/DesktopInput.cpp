#include "DesktopInput.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>
#include <cctype>
#include <stdexcept>

#include "torve/forms/testing/Harness.h"

namespace torve::tags::testing {

// The table that shows `grid` on the desktop: the one of `form`'s window whose size and heading
// cell are the grid's (the fixed-cell panes inside a table are not counted).
QTableView& TableOf(forms::Form& form, forms::Grid& grid) {
  QTableView* found = nullptr;
  QMainWindow* window = forms::testing::DesktopWindowOf(form);
  if (window == nullptr) throw std::logic_error("no window");
  for (QTableView* table : window->findChildren<QTableView*>()) {
    const QAbstractItemModel* model = table->model();
    if (qobject_cast<QTableView*>(table->parentWidget()) != nullptr ||
        model->rowCount() != grid.Rows() || model->columnCount() != grid.Cols() ||
        model->index(0, 0).data().toString().toStdString() != grid.TextMatrix(0, 0)) {
      continue;
    }
    if (found != nullptr) throw std::logic_error("two tables look alike");
    found = table;
  }
  if (found == nullptr) throw std::logic_error("no table");
  return *found;
}

// A left click on cell (row, col) of `grid` as the desktop delivers it: the press moves the
// keyboard focus of its window to the widget under it.
void ClickCellOnDesktop(forms::Form& form, forms::Grid& grid, int row, int col) {
  QTableView& table = TableOf(form, grid);
  const QPoint at = table.visualRect(table.model()->index(row, col)).center();
  QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The window manager makes `form`'s window the active one, as it does after a click on it.
void ActivateOnDesktop(forms::Form& form, forms::Grid& grid) {
  TableOf(form, grid).window()->activateWindow();
  QApplication::processEvents();
}

// Types as the desktop does: each key to the widget with the keyboard focus. A letter's key is
// its capital; punctuation's and digits' keys are their own codes.
void TypeOnDesktop(const std::string& text) {
  for (const char c : text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    const auto u = static_cast<unsigned char>(c);
    const int key = std::isalpha(u) ? std::toupper(u) : u;
    QKeyEvent event(QEvent::KeyPress, key, std::isupper(u) ? Qt::ShiftModifier : Qt::NoModifier,
                    QString(QChar(c)));
    QApplication::sendEvent(target, &event);
  }
}

void PressOnDesktop(Qt::Key key, const QString& text) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

}  // namespace torve::tags::testing
