#pragma once
// Input as the desktop delivers it to a tag set-up window, for the paths the harness's direct
// handler calls do not take: mouse events on a grid's table, the window's activation, and keys
// sent to the widget Qt gives the keyboard focus.

#include <QTableView>
#include <string>

#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"

namespace torve::tags::testing {

// The table that shows `grid` on the desktop.
QTableView& TableOf(forms::Form& form, forms::Grid& grid);
// A left click on cell (row, col) of `grid`; the press moves its window's keyboard focus.
void ClickCellOnDesktop(forms::Form& form, forms::Grid& grid, int row, int col);
// The window manager makes `form`'s window the active one.
void ActivateOnDesktop(forms::Form& form, forms::Grid& grid);
// Printable characters, each key to the widget with the keyboard focus (a capital with Shift).
void TypeOnDesktop(const std::string& text);
// One key to the widget with the keyboard focus, with the text the keyboard gives it (none for
// Return or an arrow; Backspace gives its control character).
void PressOnDesktop(Qt::Key key, const QString& text = QString());

}  // namespace torve::tags::testing
