/*
 * Turns keys, double-clicks and focus changes on a grid and its overlaid text box into edits of
 * single cells. Typing or a double-click goes through Open, which remembers the cell and shows the
 * editor; leaving the editor or the cell, Tab and menu commands end in Finish, which checks the
 * text, stores it and hides the editor. The editor's visibility is the state that tells whether an
 * edit is open, so several events may report the end of one edit and the later ones do nothing.
 */
#include "torve/common/ui/CellEditSession.h"

#include <algorithm>

#include "torve/common/ui/GridEditing.h"
#include "torve/forms/Form.h"
#include "torve/forms/Keys.h"

namespace torve::screens {
namespace {

// The returned function keeps a reference to the event, so the event must still exist when it is
// called.
template <typename... Args>
std::function<void()> AttachTo(forms::Event<Args...>& event,
                               typename forms::Event<Args...>::Handler listener) {
  const auto id = event.Attach(std::move(listener));
  return [&event, id] { event.Detach(id); };
}

}  // namespace

CellEditSession::CellEditSession(forms::Grid& grid, forms::TextBox& editor, CellEditRules rules)
    : grid_(grid), editor_(editor), rules_(std::move(rules)) {
  detach_.push_back(AttachTo(grid_.OnKeyPress, [this](int& key) {
    const int typed = key;
    // Backspace is a control code, so Open starts the editor with the cell's old text; that is
    // emptied here when keys clear cells.
    if (Open(typed) && typed == forms::key::Back && rules_.clearByKeys) editor_.SetText("");
    if (typed == forms::key::Return) Advance();
  }));
  detach_.push_back(AttachTo(grid_.OnKeyDown, [this](int& key, int) {
    if (key != forms::key::Delete) return;
    if (rules_.clearByKeys) {
      Clear();
    } else if (!editor_.Visible() && IsDataCell(grid_.Row(), grid_.Col())) {
      OpenEmpty();
    }
  }));
  detach_.push_back(AttachTo(grid_.OnDblClick, [this] { Open(forms::key::Space); }));
  detach_.push_back(AttachTo(grid_.OnGotFocus, [this] { Commit(true); }));
  detach_.push_back(AttachTo(grid_.OnLeaveCell, [this] { Commit(false); }));
  detach_.push_back(AttachTo(editor_.OnKeyPress, [](int& key) {
    if (key == forms::key::Return) key = 0;
  }));
  detach_.push_back(AttachTo(editor_.OnKeyDown, [this](int& key, int) {
    // Escape hides the editor before the grid gets the focus, so the Commit in the grid's focus
    // listener finds no open edit and the cell keeps its text.
    GridEditKeyDown(grid_, editor_, key);
    if (key == forms::key::Escape) key = 0;
  }));
  detach_.push_back(AttachTo(editor_.OnLostFocus, [this] { Commit(true); }));
  // Tab goes from cell to cell; it leaves the grid from its last cell (Shift+Tab its first).
  detach_.push_back(AttachTo(
      grid_.OnTab, [this](bool forward, bool& kept) { kept = TabToCell(grid_, forward); }));
  // In the editor it ends the edit as leaving the editor does, then moves on from the cell edited:
  // a refused text keeps the cursor on its cell.
  detach_.push_back(AttachTo(editor_.OnTab, [this](bool forward, bool& kept) {
    // Finish does not advance here because TabToCell makes the move; advancing too would skip a
    // cell.
    const bool accepted = Finish(true, false);
    grid_.SetFocus();
    kept = !accepted || TabToCell(grid_, forward);
  }));
  // A menu command or the form's unloading takes no focus: the open edit commits in place.
  detach_.push_back(AttachTo(grid_.Parent().OnBeforeCommand, [this] { Commit(false); }));
}

CellEditSession::~CellEditSession() {
  for (const auto& detach : detach_) detach();
}

bool CellEditSession::IsDataCell(int row, int col) const {
  return row >= grid_.FixedRows() && row < grid_.Rows() && col >= grid_.FixedCols() &&
         col < grid_.Cols();
}

bool CellEditSession::Open(int keyCode) {
  const int row = grid_.Row();
  const int col = grid_.Col();
  if (rules_.canOpen && !rules_.canOpen(row, col)) return false;
  editRow_ = row;
  editCol_ = col;
  GridEditStart(grid_, editor_, keyCode);
  return true;
}

bool CellEditSession::Commit(bool advance) {
  return Finish(advance, advance);
}

// The text goes into the grid even when the check refuses it; refusal only stops the advance and
// makes the result false. The editor is hidden before the callback and the advance, so a Commit
// they set off returns at once.
bool CellEditSession::Finish(bool focusPath, bool advance) {
  if (!editor_.Visible()) return false;
  if (!IsDataCell(editRow_, editCol_)) {
    grid_.SetMousePointer(forms::MousePointer::Arrow);
    return false;
  }
  std::string text = editor_.Text();
  const bool accepted = !rules_.check || rules_.check(editRow_, editCol_, text);
  grid_.SetText(text);
  editor_.SetVisible(false);
  if (rules_.committed) rules_.committed(editRow_, editCol_, focusPath);
  if (advance && accepted) Advance();
  return accepted;
}

bool CellEditSession::OpenEmpty() {
  if (!Open(forms::key::Back)) return false;
  editor_.SetText("");
  return true;
}

// Commits an empty text through Finish, so clearing passes the same check and callback as typing.
void CellEditSession::Clear() {
  if (editor_.Visible() || !IsDataCell(grid_.Row(), grid_.Col()) || !OpenEmpty()) return;
  Commit(false);
  grid_.SetFocus();
}

void CellEditSession::Advance() {
  if (grid_.Col() < grid_.Cols() - 1) {
    grid_.SetCol(grid_.Col() + 1);
  } else if (grid_.Row() < grid_.Rows() - 1) {
    grid_.SetRow(grid_.Row() + 1);
    grid_.SetCol(grid_.FixedCols());
  }
}

// Trailing spaces are ignored: with the cycle "On", "Off", the text "On  " gives "Off", "Off"
// wraps to "On", a blank gives "On", and an unlisted word gives otherText.
std::string NextWord(const std::vector<std::string>& cycle, std::string_view current,
                     std::string_view otherText) {
  if (cycle.empty()) return std::string(otherText);
  const auto end = current.find_last_not_of(' ');
  const std::string_view word = end == std::string_view::npos ? "" : current.substr(0, end + 1);
  if (word.empty()) return cycle.front();
  const auto at = std::find(cycle.begin(), cycle.end(), word);
  if (at == cycle.end()) return std::string(otherText);
  return std::next(at) == cycle.end() ? cycle.front() : *std::next(at);
}

}  // namespace torve::screens
