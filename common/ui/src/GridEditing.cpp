#include "torve/common/ui/GridEditing.h"

#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"

namespace torve::screens {

// The editor sits inside the cell's borders.
constexpr double kEditorInsetTwips = 8;

void GridEditStart(forms::Grid& grid, forms::TextBox& editor, int keyCode) {
  if (keyCode > forms::key::Space) {
    editor.SetText(std::string(1, static_cast<char>(keyCode & 0xFF)));
  } else {
    editor.SetText(grid.Text());
  }
  editor.SetSelStart(static_cast<int>(editor.Text().size()));
  editor.Move(grid.Left() + grid.CellLeft(), grid.Top() + grid.CellTop(),
              grid.CellWidth() - kEditorInsetTwips, grid.CellHeight() - kEditorInsetTwips);
  editor.SetVisible(true);
  editor.SetFocus();
}

void GridEditKeyDown(forms::Grid& grid, forms::TextBox& editor, int keyCode) {
  switch (keyCode) {
    case forms::key::Escape:
      editor.SetVisible(false);
      grid.SetFocus();
      break;
    case forms::key::Return:
      grid.SetFocus();
      break;
    case forms::key::Up:
      grid.SetFocus();
      forms::Env().Clock().ProcessEvents();
      if (grid.Row() != grid.FixedRows()) grid.SetRow(grid.Row() - 1);
      break;
    case forms::key::Down:
      grid.SetFocus();
      forms::Env().Clock().ProcessEvents();
      if (grid.Row() != grid.Rows() - 1) grid.SetRow(grid.Row() + 1);
      break;
    default:
      break;
  }
}

bool TabToCell(forms::Grid& grid, bool forward) {
  const int firstCol = grid.FixedCols();
  const int lastCol = grid.Cols() - 1;
  if (forward) {
    if (grid.Col() < lastCol) {
      grid.SetCol(grid.Col() + 1);
    } else if (grid.Row() < grid.Rows() - 1) {
      grid.SetRow(grid.Row() + 1);
      grid.SetCol(firstCol);
    } else {
      return false;
    }
  } else if (grid.Col() > firstCol) {
    grid.SetCol(grid.Col() - 1);
  } else if (grid.Row() > grid.FixedRows()) {
    grid.SetRow(grid.Row() - 1);
    grid.SetCol(lastCol);
  } else {
    return false;
  }
  return true;
}

}  // namespace torve::screens
