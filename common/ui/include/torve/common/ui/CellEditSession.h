#pragma once
// In-cell editing of one grid through its edit box, wired once: the session attaches to the
// grid's and the editor's events, so a screen only states which cells open, how a column checks
// its text, and what follows a commit.
//
// - A character typed into the grid, or a double click, opens the editor over the current cell
//   (GridEditStart), unless `canOpen` refuses the cell; Enter typed into the grid then advances.
//   Delete pressed in the grid opens it empty, for the cell's new value (Esc keeps the old one).
// - In the editor, Enter is never entered as a character; the keys act as in GridEditKeyDown.
// - Commit acts only while the editor is shown over a data cell: the column's check may change
//   the text or refuse it, the text goes into the cell, the editor hides. Leaving the editor (its
//   LostFocus) or the grid getting the focus commits and advances (a refused text stays on its
//   cell); the grid leaving its cell, a menu command of the form and the form's unloading commit
//   without advancing.
// - Advance: the next column, else the first data column of the next row, else nothing.
// - Tab (Shift+Tab) in the grid moves to the next (previous) cell; in the editor it commits as
//   leaving the editor does and then moves so, a refused text staying on its cell. From the last
//   (first) cell it leaves the grid for the next (previous) control.
// - Esc in the editor ends the edit only: the form's cancel button does not take it too.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "torve/forms/Grid.h"
#include "torve/forms/TextBox.h"

namespace torve::screens {

struct CellEditRules {
  // Whether the current cell (row, col) may be opened for typing; every cell when unset.
  std::function<bool(int row, int col)> canOpen;
  // The column's check of the text about to be committed into (row, col): it may change the
  // text; false refuses it (the text, as the check left it, is still written).
  std::function<bool(int row, int col, std::string& text)> check;
  // After a commit wrote (row, col); `focusPath` is true when leaving the editor or focusing the
  // grid committed, false when the grid left the cell.
  std::function<void(int row, int col, bool focusPath)> committed;
  // For grids where an empty cell is a value: Backspace typed into the grid opens the editor
  // empty, and Delete pressed in the grid empties the current cell at once (through `check`,
  // without moving on).
  bool clearByKeys = false;
};

class CellEditSession {
 public:
  CellEditSession(forms::Grid& grid, forms::TextBox& editor, CellEditRules rules = {});
  ~CellEditSession();
  CellEditSession(const CellEditSession&) = delete;
  CellEditSession& operator=(const CellEditSession&) = delete;

  // Opens the editor with the typed character code (32 or below: the cell's text); returns
  // whether it opened.
  bool Open(int keyCode);
  // Opens the editor holding nothing; returns whether it opened.
  bool OpenEmpty();
  // Commits the editor's text (see above); returns true when a text was written and accepted.
  bool Commit(bool advance);
  // Moves the current cell by the advance rule.
  void Advance();
  // Empties the current data cell as typing nothing into it would (no edit open).
  void Clear();
  bool IsOpen() const { return editor_.Visible(); }
  // The cell the editor was last opened over.
  int EditRow() const { return editRow_; }
  int EditCol() const { return editCol_; }

 private:
  bool IsDataCell(int row, int col) const;
  // Commit's work; `focusPath` tells `committed` whether the editor was left.
  bool Finish(bool focusPath, bool advance);

  forms::Grid& grid_;
  forms::TextBox& editor_;
  CellEditRules rules_;
  int editRow_ = 0;
  int editCol_ = 0;
  std::vector<std::function<void()>> detach_;
};

// The word after `current` (trailing blanks ignored) in `cycle`: each word gives the next, the last
// the first, an empty text the first, and any other text `otherText`.
std::string NextWord(const std::vector<std::string>& cycle, std::string_view current,
                     std::string_view otherText);

}  // namespace torve::screens
