/*
 * Connects the mouse and editor events of the four grids to edits of the displayed controller's
 * tables. A click goes to ToggleGridCell, which records the cell and flips its word; a double
 * click or typing goes through MayOpen, and the finished text through CheckCommit, both ending in
 * EditDisplayed. The handlers share the window's EditRow, EditCol, ActiveGrid and GridEditPending,
 * so the click must record its cell before the double click is judged. The listeners capture this
 * object and are detached in its destructor.
 */
#include "torve/console/grids/OperatorGrids.h"

#include <algorithm>
#include <string>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/console/grids/GridChecks.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/forms/Keys.h"
#include "torve/online/Messages.h"
#include "torve/textio/FormatPattern.h"
#include "torve/ui/Dialogs.h"

namespace torve::console::grids {
namespace {

constexpr int kGridCount = 4;
// Positions in the MV table of GridColumns.cpp; they must move with it.
constexpr int kMvRestPointCol = 17;
constexpr int kMvRestValueCol = 18;

// Returns the action that undoes the attachment. It holds the event by reference, so it must run
// while the event still exists.
template <typename... Args>
std::function<void()> AttachTo(forms::Event<Args...>& event,
                               typename forms::Event<Args...>::Handler listener) {
  const auto id = event.Attach(std::move(listener));
  return [&event, id] { event.Detach(id); };
}

// The tuning tables take state words at a fixed width, while the grid shows them without the
// padding; the handlers trim on reading and pad on writing.
std::string Padded(const std::string& word) {
  return common::FixedWidth(word, common::StateWordWidth);
}

}  // namespace

// The controls are built from the parameter, not from w_, because w_ is declared after them and so
// is initialised later. By the time the body calls AttachGrid, w_ is set and the editors exist.
OperatorGrids::OperatorGrids(OnlineMainWindow& window)
    : txtEdit1(window, "txtEdit1"),
      txtEdit2(window, "txtEdit2"),
      txtEdit3(window, "txtEdit3"),
      txtEdit4(window.tuningFrame, "txtEdit4"),
      dateLabel(window.statusFrame, "dateLabel"),
      timeLabel(window.statusFrame, "timeLabel"),
      lblSF(window.statusFrame, "lblSF"),
      linkPeriodLabel(window.statusFrame, "linkPeriodLabel"),
      alarmBanner(window, "alarmBanner"),
      scriptFrame(window, "scriptFrame"),
      scriptCountNames(scriptFrame, "scriptCountNames", 4),
      lblScriptKount(scriptFrame, "lblScriptKount", 2),
      lblScriptFlag(scriptFrame, "lblScriptFlag", 1),
      lblScriptBuf(scriptFrame, "lblScriptBuf", 1),
      fraSolution(window, "fraSolution"),
      solutionOptions(fraSolution, "solutionOptions", 2),
      fraMoves(window, "fraMoves"),
      moveSuppressionOptions(fraMoves, "moveSuppressionOptions", 2),
      lstDebugScript(window, "lstDebugScript"),
      w_(window) {
  Design();
  for (int n = 1; n <= kGridCount; ++n) AttachGrid(n);
  txtEdit1.SetAccessibleName("Controlled variables cell");
  txtEdit2.SetAccessibleName("Manipulated variables cell");
  txtEdit3.SetAccessibleName("Disturbance variables cell");
  lstDebugScript.SetAccessibleName("Script debug values");
}

// The sessions refer to the grids and to editors that are members here, so they go first, while
// both still exist. The listeners are then removed because the grids belong to the window, and a
// later event would otherwise call into a destroyed object.
OperatorGrids::~OperatorGrids() {
  sessions_.clear();
  for (const auto& detach : detach_) detach();
}

forms::Grid& OperatorGrids::GridOf(int n) {
  switch (n) {
    case 1:
      return w_.cvGrid;
    case 2:
      return w_.mvGrid;
    case 3:
      return w_.dvGrid;
    default:
      return w_.tuningGrid;
  }
}

// The numbering must match GridOf, since AttachGrid joins grid n and editor n in one session. Any
// number other than 1 to 3 gives the trajectory editor.
forms::TextBox& OperatorGrids::EditorOf(int n) {
  switch (n) {
    case 1:
      return txtEdit1;
    case 2:
      return txtEdit2;
    case 3:
      return txtEdit3;
    default:
      return txtEdit4;
  }
}

int OperatorGrids::QueueIndex() const {
  return w_.state.Queue.Index();
}

void OperatorGrids::AttachGrid(int n) {
  forms::Grid& grid = GridOf(n);
  // A double click opens the editor only on a data cell that its first click recorded; the flag
  // tells the session's opening rule that the opening comes from a double click.
  detach_.push_back(AttachTo(grid.OnDblClick, [this, n] {
    w_.ActiveGrid = n;
    doubleClick_ = true;
  }));
  screens::CellEditRules rules;
  rules.canOpen = [this, n](int row, int col) { return MayOpen(n, row, col); };
  rules.check = [this, n](int row, int col, std::string& text) {
    return CheckCommit(n, row, col, text);
  };
  rules.committed = [this, n](int, int, bool) {
    w_.ActiveGrid = n;
    w_.GridEditPending = -1;
  };
  sessions_.push_back(std::make_unique<screens::CellEditSession>(grid, EditorOf(n), rules));
  detach_.push_back(AttachTo(grid.OnDblClick, [this] { doubleClick_ = false; }));
  detach_.push_back(AttachTo(grid.OnClick, [this, n] { ToggleGridCell(n); }));
  detach_.push_back(AttachTo(grid.OnMouseUp, [this, n](int button, int, float, float) {
    if (button != forms::mouse::Right) return;
    w_.ActiveGrid = n;
    screens::PopupGridMenu(w_, w_.mnuEdit, button);
  }));
}

bool OperatorGrids::MayOpen(int n, int row, int col) {
  w_.ActiveGrid = n;
  // Tests the cell recorded by the last click, not the arguments. After a click on header row 1,
  // EditRow is 1 and below 2, so the double click that follows opens nothing.
  const bool onHeaderOrName = w_.EditRow < HeaderRows || w_.EditCol == 0;
  if (doubleClick_ && onHeaderOrName) return false;
  const auto grid = static_cast<OperatorGrid>(n);
  // The trajectory grid skips both tests, so its cells are not limited by column kind or
  // background here.
  if (grid != OperatorGrid::Trajectory) {
    if (KindOf(grid, col) != CellKind::Edit) return false;
    if (GridOf(n).BackColorAt(row, col) == NotApplicable) return false;
  }
  // Recorded only once the cell is accepted, so a refused opening leaves the position of the last
  // click in place.
  w_.EditRow = row;
  w_.EditCol = col;
  return true;
}

bool OperatorGrids::CheckCommit(int n, int row, int col, std::string& text) {
  w_.ActiveGrid = n;
  w_.GridEditPending = -1;
  const auto grid = static_cast<OperatorGrid>(n);
  forms::Grid& cells = GridOf(n);
  // The callback reads the live grid, which must still hold the old text of the edited cell: a
  // refusal takes the previous value from there.
  const auto result = CheckGridCell(
      grid, col, text, [&](int c) { return cells.TextMatrix(row, c); }, w_.state.CrLf);
  if (!result) return true;
  if (result->refused) {
    // Cancel goes on as OK does.
    ui::MsgBox(forms::Env().Dialogs(), result->message, ui::Buttons::OKCancel,
               ui::Icon::Exclamation, online::OnlineTitle);
  }
  text = result->text;
  if (const auto field = CheckedField(grid, col)) {
    // Grid row 2 holds variable 1, hence row - 1. The edit is also sent after a refusal, then with
    // the value read from the previous text.
    online::EditDisplayed(w_.state, online::TuningValueEdit{*field, row - 1, result->stored});
  }
  // A refused text is the cell's previous one, so the commit writes it back and moves on.
  return true;
}

void OperatorGrids::ToggleGridCell(int n) {
  w_.GridEditPending = -1;
  w_.ActiveGrid = n;
  // Each way out of the function has to switch the hourglass off again, including the early return
  // for header and name cells.
  forms::SetHourglass(true);
  forms::Grid& grid = GridOf(n);
  // The cell is recorded before any test, even for a header or a column that does not toggle,
  // because MayOpen depends on it when a double click follows.
  w_.EditCol = grid.MouseCol();
  w_.EditRow = grid.MouseRow();
  const int row = w_.EditRow;
  const int col = w_.EditCol;
  if (row < HeaderRows || col == 0) {
    forms::SetHourglass(false);
    return;
  }
  const auto kind = static_cast<OperatorGrid>(n);
  if (KindOf(kind, col) == CellKind::Toggle) {
    const std::string shown = common::TrimRight(grid.TextMatrix(row, col));
    // The grid shows the next word, and the table takes it padded.
    const auto next = [&](const std::vector<std::string>& words, const char* first) {
      const std::string word = screens::NextWord(words, shown, first);
      grid.SetTextMatrix(row, col, word);
      return Padded(word);
    };
    const int i = row - 1;
    const auto edit = [&](const online::OperatorEdit& e) { online::EditDisplayed(w_.state, e); };
    using online::VariableBlock;
    // Only toggle columns get this far, so each grid's last branch stands for its one remaining
    // toggle: CV 18, MV 17 and DV 4. A new toggle column needs a test ahead of that branch, or it
    // would edit the wrong field.
    if (kind == OperatorGrid::Cv && col == 10) {
      edit(online::StatusEdit{VariableBlock::Cv, i, next({"ON", "OFF", "CALC"}, "CALC")});
    } else if (kind == OperatorGrid::Cv) {
      edit(online::CriticalEdit{VariableBlock::Cv, i, next({"YES", "NO"}, "YES")});
    } else if (kind == OperatorGrid::Mv && col == 11) {
      edit(online::StatusEdit{VariableBlock::Mv, i, next({"ON", "OFF"}, "ON")});
    } else if (kind == OperatorGrid::Mv && col == 13) {
      edit(online::CriticalEdit{VariableBlock::Mv, i, next({"YES", "NO"}, "YES")});
    } else if (kind == OperatorGrid::Mv && col == 16) {
      // Does not go through the helper because the table takes a number here, 1 for "DIR" and -1
      // for "REV", instead of a padded word.
      const std::string word = screens::NextWord({"DIR", "REV"}, shown, "DIR");
      grid.SetTextMatrix(row, col, word);
      edit(online::MvActionEdit{i, word == "DIR" ? 1 : -1});
    } else if (kind == OperatorGrid::Mv) {
      edit(online::MvRestPointEdit{i, FlipRestPoint(row)});
    } else if (col == 2) {
      edit(online::StatusEdit{VariableBlock::Dv, i, next({"ON", "OFF"}, "ON")});
    } else {
      edit(online::CriticalEdit{VariableBlock::Dv, i, next({"YES", "NO"}, "YES")});
    }
  }
  forms::SetHourglass(false);
}

std::string OperatorGrids::FlipRestPoint(int row) {
  forms::Grid& grid = w_.mvGrid;
  const std::string shown = common::TrimRight(grid.TextMatrix(row, kMvRestPointCol));
  if (shown == "YES") {
    grid.SetTextMatrix(row, kMvRestPointCol, "NO");
    // The grey background is what makes MayOpen refuse the rest value; word and background have to
    // change together.
    grid.SetBackColorAt(row, kMvRestValueCol, NotApplicable);
    return Padded("NO");
  }
  const common::TagTable& tags = w_.state.Displayed().Tags;
  int restPoints = 0;
  // The MVs occupy rows 2 to NumMV + 1, so 5 MVs are counted in rows 2 to 6. The second condition
  // stops at the end of a grid that has fewer rows.
  for (int r = HeaderRows; r <= tags.NumMV + 1 && r < grid.Rows(); ++r) {
    if (common::TrimRight(grid.TextMatrix(r, kMvRestPointCol)) == "YES") ++restPoints;
  }
  // One rest point is allowed for each MV beyond the number of CVs: with 5 MVs and 3 CVs the limit
  // is 2, and a third "YES" is refused. With no more MVs than CVs every attempt is refused, and
  // the message shows 0 instead of a negative limit.
  const int limit = tags.NumMV - tags.NumCV;
  if (restPoints >= limit) {
    ui::MsgBox(forms::Env().Dialogs(),
               RestPointLimitText + textio::FormatNumber(std::max(limit, 0), RestLimitPattern),
               ui::Buttons::OK, ui::Icon::Exclamation, online::OnlineTitle);
    // The grid stays as it was, and the caller sends the unchanged word to the table.
    return Padded(shown);
  }
  grid.SetTextMatrix(row, kMvRestPointCol, "YES");
  grid.SetBackColorAt(row, kMvRestValueCol, Applicable);
  return Padded("YES");
}

void OperatorGrids::CopyGridToClipboard(int n) {
  forms::Grid& grid = GridOf(n);
  if (!grid.Enabled()) return;
  screens::CopyGrid(grid);
}

// The hooks capture nothing and reach the grids through the window they are called with, so they
// do not tie the console to one window object.
void InstallOperatorGrids(ConsoleHooks& hooks) {
  hooks.InitGrids = [](OnlineMainWindow& window) { window.operatorGrids.InitGrids(); };
  hooks.UpdateDisplay = [](OnlineMainWindow& window) { window.operatorGrids.UpdateDisplay(); };
  hooks.UpdateStatus = [](OnlineMainWindow& window) { window.operatorGrids.UpdateStatus(); };
  hooks.CopyGrid = [](OnlineMainWindow& window, int n) {
    window.operatorGrids.CopyGridToClipboard(n);
  };
}

}  // namespace torve::console::grids
