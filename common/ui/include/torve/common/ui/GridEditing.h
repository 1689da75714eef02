#pragma once
// In-cell editing of a grid through a hidden text box laid over the current cell. A screen calls
// GridEditStart from the grid's KeyPress (with the typed character) and DblClick (with 32), and
// GridEditKeyDown from the editor's KeyDown. Its own grid focus handler writes the editor's text
// into the cell while the editor is visible; its editor KeyPress handler discards Enter.

#include "torve/forms/Grid.h"
#include "torve/forms/TextBox.h"

namespace torve::screens {

// A printable character (code above 32, Windows-1252) starts the editor holding just that
// character, the caret after it; a space or a control code starts it holding the cell's text, the
// caret at its end. The editor covers the current cell, shows and takes the focus.
void GridEditStart(forms::Grid& grid, forms::TextBox& editor, int keyCode);

// Escape hides the editor and gives the grid the focus (nothing is written back); Enter gives the
// grid the focus; Up and Down give the grid the focus, let pending events run, and move one row
// unless the current row is the first row below the headings or the last row. Other keys do
// nothing.
void GridEditKeyDown(forms::Grid& grid, forms::TextBox& editor, int keyCode);

// Tab (forward) or Shift+Tab in a grid edited in place: the current cell moves to the next data
// cell (the next column, else the first data column of the next row) or the previous one (the
// previous column, else the last column of the row above). Returns false, moving nothing, from the
// last (first) data cell, where the key leaves the grid.
bool TabToCell(forms::Grid& grid, bool forward);

}  // namespace torve::screens
