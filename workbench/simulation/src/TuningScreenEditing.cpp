/*
 * Carries edits from the four grids into the controller's tables and from there to disk. A typed
 * cell goes through a CellEditSession, whose rules call back into CheckEdit and StoreCell; a
 * toggled cell takes its next word and is stored at once by ToggleGridCell. Saving reads the grids
 * again as a whole before it writes either file. Two heading rows stand above the data, so grid
 * row r belongs to entry r - 1 of the one-based tables. ActiveGrid remembers the grid last used,
 * for the copy command.
 */
#include <algorithm>
#include <vector>

#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/Text.h"
#include "torve/common/TuningFile.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/simulation/GridSave.h"
#include "torve/simulation/TuningColors.h"
#include "torve/simulation/TuningNumbers.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {
namespace {

constexpr TuningGrid kGrids[] = {TuningGrid::Cv, TuningGrid::Mv, TuningGrid::Dv,
                                 TuningGrid::Trajectory};

// Columns never typed into: results and enumerated words.
bool IsExcluded(TuningGrid grid, int col) {
  // The numbers are positions in the heading tables of the grids. In the CV grid, 4 and 5 hold
  // results, while 9, 16 and 17 hold words that CycleOf changes.
  static const std::vector<int> cv = {4, 5, 9, 16, 17};
  static const std::vector<int> mv = {5, 9, 10, 11, 12, 13, 16, 17};
  static const std::vector<int> dv = {3, 4, 5};
  const std::vector<int>* excluded = grid == TuningGrid::Cv   ? &cv
                                     : grid == TuningGrid::Mv ? &mv
                                     : grid == TuningGrid::Dv ? &dv
                                                              : nullptr;
  // The trajectory grid has no list, so none of its columns is excluded.
  return excluded && std::find(excluded->begin(), excluded->end(), col) != excluded->end();
}

// The words an enumerated cell cycles through, and the word any other text turns into.
struct Cycle {
  std::vector<std::string> words;
  const char* other;
};

// Returns null for a column without a cycle. The cycles are static, so the pointer stays valid
// after the call. MV column 17 is left out because ToggleRestPoint has to check a limit before it
// changes that word.
const Cycle* CycleOf(TuningGrid grid, int col) {
  static const Cycle status3{{"ON", "OFF", "CALC"}, "CALC"};
  static const Cycle status2{{"ON", "OFF"}, "ON"};
  static const Cycle quality{{"GOOD", "BAD"}, "GOOD"};
  static const Cycle yesNo{{"YES", "NO"}, "YES"};
  static const Cycle mode{{"MAN", "DCS", "COMP"}, "COMP"};
  static const Cycle antiWindup{{"HI", "OK", "LO"}, "LO"};
  static const Cycle action{{"DIR", "REV"}, "DIR"};
  switch (grid) {
    case TuningGrid::Cv:
      return col == 9 ? &status3 : col == 16 ? &quality : col == 17 ? &yesNo : nullptr;
    case TuningGrid::Mv:
      switch (col) {
        case 9:
          return &mode;
        case 10:
          return &antiWindup;
        case 11:
          return &status2;
        case 12:
          return &quality;
        case 13:
          return &yesNo;
        case 16:
          return &action;
        default:
          return nullptr;
      }
    case TuningGrid::Dv:
      return col == 3 ? &status2 : col == 4 ? &quality : col == 5 ? &yesNo : nullptr;
    case TuningGrid::Trajectory:
      break;
  }
  return nullptr;
}

// The tables keep state words padded to a fixed width, and the row filling compares them in that
// form, as in "OFF " with its trailing blank. A word stored without padding would not match there.
std::string Word(const std::string& word) {
  return common::FixedWidth(word, common::StateWordWidth);
}

}  // namespace

forms::Grid& TuningScreen::GridOf(TuningGrid grid) {
  switch (grid) {
    case TuningGrid::Cv:
      return cvGrid;
    case TuningGrid::Mv:
      return mvGrid;
    case TuningGrid::Dv:
      return dvGrid;
    case TuningGrid::Trajectory:
      break;
  }
  // Reached for the trajectory grid; standing after the switch, it gives every path a return
  // value.
  return trajectoryGrid;
}

// Connects each grid to its edit box through the three rules of a cell session. The callbacks
// capture this screen and its grid by pointer or reference, so neither the sessions nor the key
// handlers may be used after the screen is gone.
void TuningScreen::StartEditing() {
  // Must stand in the order of the TuningGrid values, which count from 1: both this array and
  // sessions_ are indexed with n - 1.
  forms::TextBox* editors[] = {&cvCellEdit, &mvCellEdit, &dvCellEdit, &trajectoryCellEdit};
  for (TuningGrid grid : kGrids) {
    const int n = static_cast<int>(grid);
    forms::Grid& control = GridOf(grid);
    screens::CellEditRules rules;
    // Called to decide whether a cell may be edited. Grey is a lock here and not just a colour:
    // the row filling and ToggleRestPoint close a cell by painting it kReadOnlyGrey. Trajectory
    // cells open regardless of colour.
    rules.canOpen = [this, grid, &control](int row, int col) {
      ActiveGrid = static_cast<int>(grid);
      if (grid == TuningGrid::Trajectory) return true;
      return control.BackColorAt(row, col) != kReadOnlyGrey && !IsExcluded(grid, col);
    };
    rules.check = [this, grid](int row, int col, std::string& text) {
      return CheckEdit(grid, row, col, text);
    };
    // A commit that comes through the focus path marks the data as changed, except in the
    // trajectory grid. Any commit in the CV grid clears an earlier refusal.
    rules.committed = [this, grid](int, int, bool focusPath) {
      ActiveGrid = static_cast<int>(grid);
      if (focusPath && grid != TuningGrid::Trajectory) controller_.DataChanged = true;
      if (grid == TuningGrid::Cv) EditRejected = false;
    };
    sessions_[n - 1] =
        std::make_unique<screens::CellEditSession>(control, *editors[n - 1], std::move(rules));
    control.OnKeyPress.Attach([this, grid](int&) {
      ActiveGrid = static_cast<int>(grid);
      if (grid == TuningGrid::Cv) EditRejected = false;
    });
  }
}

// CheckCell sees the new text and, through the lambda, the other cells of the same row as they now
// stand on screen. No result means the text stands as typed and nothing is stored yet;
// SaveTuningData picks it up later from the grid. With a result, its text and value replace what
// was typed.
bool TuningScreen::CheckEdit(TuningGrid grid, int row, int col, std::string& text) {
  EditRow = row;
  EditCol = col;
  forms::Grid& control = GridOf(grid);
  const auto result =
      CheckCell(grid, col, text, [&control, row](int c) { return control.TextMatrix(row, c); });
  if (!result) return true;
  controller_.DataChanged = true;
  if (result->refused) {
    ui::MsgBox(forms::Env().Dialogs(), result->message, ui::Buttons::OKCancel,
               ui::Icon::Exclamation, common::WorkbenchTitle);
  }
  // The text and the stored value come from the same result, refused or not, so that the cell and
  // the table agree.
  text = result->text;
  StoreCell(grid, row, col, result->stored);
  if (grid != TuningGrid::Cv) return true;
  EditRejected = result->refused;
  // Only a refused CV edit returns false. In the other grids a refusal shows its message and the
  // replacement text is then accepted.
  return !result->refused;
}

// Finds the float behind a cell by using the column as an index into a list of pointers. Each list
// must follow the column order of its grid, and col must lie within it. CV row 3, column 20, for
// example, is CvNoise[1] of variable 2.
void TuningScreen::StoreCell(TuningGrid grid, int row, int col, float value) {
  const int i = row - 1;
  auto& tuning = controller_.tuning;
  auto& data = controller_.data;
  float* element = nullptr;
  switch (grid) {
    case TuningGrid::Cv: {
      auto& t = tuning.Cv[i];
      auto& p = data.Cv[i];
      float* columns[] = {nullptr,
                          &t.CvTargetHigh,
                          &t.CvTargetLow,
                          &p.CvProcessValue,
                          nullptr,
                          nullptr,
                          &t.CvPenaltyHigh,
                          &t.CvPenaltyLow,
                          &t.CvPenaltyRamp,
                          nullptr,
                          &t.CvTargetHighHigh,
                          &t.CvTargetLowLow,
                          &t.CvPenaltyHighHigh,
                          &t.CvPenaltyLowLow,
                          &t.CvMaxDevHigh,
                          &t.CvMaxDevLow,
                          nullptr,
                          nullptr,
                          &t.CvValidHigh,
                          &t.CvValidLow,
                          &p.CvNoise[1],
                          &p.CvNoise[2]};
      element = columns[col];
      break;
    }
    case TuningGrid::Mv: {
      auto& t = tuning.Mv[i];
      auto& p = data.Mv[i];
      float* columns[] = {nullptr,
                          &t.MvLimitHigh,
                          &t.MvLimitLow,
                          &p.MvSetpointInitial,
                          &p.MvSetpointPrevious,
                          nullptr,
                          &t.MvMoveSize,
                          &t.MvMoveCost,
                          &t.MvMovePenalty,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          &t.MvValidHigh,
                          &t.MvValidLow,
                          nullptr,
                          nullptr,
                          &t.MvRestValue};
      element = columns[col];
      break;
    }
    case TuningGrid::Dv: {
      auto& t = tuning.Dv[i];
      auto& p = data.Dv[i];
      float* columns[] = {nullptr,       &p.DvProcessValue, &p.DvInitialValue, nullptr,
                          nullptr,       nullptr,           &t.DvValidHigh,    &t.DvValidLow,
                          &p.DvNoise[1], &p.DvNoise[2]};
      element = columns[col];
      break;
    }
    case TuningGrid::Trajectory:
      element = &tuning.TrajectoryPenalty[i];
      break;
  }
  // Null entries mark names, results and words, which have no number to store; a value for such a
  // column is ignored.
  if (element) *element = value;
}

// Moves the word under the mouse to the next one of its cycle and stores it at once. Cells without
// a cycle keep their text.
void TuningScreen::ToggleGridCell(TuningGrid grid) {
  forms::Grid& control = GridOf(grid);
  ActiveGrid = static_cast<int>(grid);
  controller_.DataChanged = true;
  forms::SetHourglass(true);
  EditCol = control.MouseCol();
  EditRow = control.MouseRow();
  // Leaves out the name column, the two heading rows and positions past the last row, so the table
  // index below starts at 1.
  const bool dataCell = EditCol != 0 && EditRow >= 2 && EditRow <= control.Rows() - 1;
  if (dataCell) {
    if (grid == TuningGrid::Mv && EditCol == 17) {
      ToggleRestPoint(EditRow);
    } else if (const Cycle* cycle = CycleOf(grid, EditCol)) {
      const std::string next =
          screens::NextWord(cycle->words, control.TextMatrix(EditRow, EditCol), cycle->other);
      control.SetTextMatrix(EditRow, EditCol, next);
      const int i = EditRow - 1;
      auto& t = controller_.tuning;
      auto& p = controller_.data;
      // Each conditional picks the field to assign to. Its last branch needs no test, because
      // CycleOf returned a cycle only for the columns handled here; a column added there needs its
      // own branch here.
      switch (grid) {
        case TuningGrid::Cv:
          (EditCol == 9    ? p.Cv[i].CvStatus
           : EditCol == 16 ? p.Cv[i].CvQuality
                           : t.Cv[i].CvCritical) = Word(next);
          break;
        case TuningGrid::Mv:
          // These two MV columns are kept as numbers, so their words go through the code
          // functions: HI is stored as 1 and REV as -1. The other words are stored padded.
          if (EditCol == 10)
            p.Mv[i].MvAntiWindup = AntiWindupCode(next);
          else if (EditCol == 16)
            t.Mv[i].MvAction = ActionCode(next);
          else
            (EditCol == 9    ? p.Mv[i].MvMode
             : EditCol == 11 ? p.Mv[i].MvStatus
             : EditCol == 12 ? p.Mv[i].MvQuality
                             : t.Mv[i].MvCritical) = Word(next);
          break;
        case TuningGrid::Dv:
          (EditCol == 3   ? p.Dv[i].DvStatus
           : EditCol == 4 ? p.Dv[i].DvQuality
                          : t.Dv[i].DvCritical) = Word(next);
          break;
        case TuningGrid::Trajectory:
          break;
      }
    }
    if (grid == TuningGrid::Cv) EditRejected = false;
  }
  forms::SetHourglass(false);
}

// Switching a rest point off is always possible and locks its value cell. Switching one on is
// allowed only while fewer than NumMV - NumCV are on; with 5 MVs and 3 CVs, a third YES is
// refused.
void TuningScreen::ToggleRestPoint(int row) {
  auto& grid = mvGrid;
  const auto& tags = controller_.tags;
  if (common::TrimRight(grid.TextMatrix(row, 17)) == "YES") {
    grid.SetTextMatrix(row, 17, "NO");
    grid.SetBackColorAt(row, 18, kReadOnlyGrey);
  } else {
    int resting = 0;
    for (int r = 2; r <= tags.NumMV + 1; ++r) {
      // Adds 1 for each row showing YES. The count uses the grid's text, which is trimmed because
      // the cells may hold padded words.
      resting += common::TrimRight(grid.TextMatrix(r, 17)) == "YES";
    }
    const int maximum = tags.NumMV - tags.NumCV;
    if (resting >= maximum) {
      // With at least as many CVs as MVs the maximum is zero or negative, so each attempt ends
      // here; the message then gives 0 and not a negative number.
      ui::MsgBox(forms::Env().Dialogs(),
                 RestPointLimitText + textio::FormatNumber(std::max(maximum, 0), "#0"),
                 ui::Buttons::OK, ui::Icon::Exclamation, common::WorkbenchTitle);
    } else {
      grid.SetTextMatrix(row, 17, "YES");
      grid.SetBackColorAt(row, 18, kWritableWhite);
    }
  }
  // Stored from the cell after either outcome, so a refused click just writes back the word
  // already there.
  controller_.tuning.Mv[row - 1].MvRestPoint = Word(grid.TextMatrix(row, 17));
}

void TuningScreen::GridMouseUp(TuningGrid grid, int button) {
  // Set before the menu opens, so that Copy acts on the grid that was right-clicked.
  if (button == forms::mouse::Right) ActiveGrid = static_cast<int>(grid);
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void TuningScreen::cvGrid_MouseUp(int button, int, float, float) {
  GridMouseUp(TuningGrid::Cv, button);
}
void TuningScreen::mvGrid_MouseUp(int button, int, float, float) {
  GridMouseUp(TuningGrid::Mv, button);
}
void TuningScreen::dvGrid_MouseUp(int button, int, float, float) {
  GridMouseUp(TuningGrid::Dv, button);
}
void TuningScreen::trajectoryGrid_MouseUp(int button, int, float, float) {
  GridMouseUp(TuningGrid::Trajectory, button);
}

void TuningScreen::mnuCopy_Click() {
  // The number is checked before the cast because GridOf would answer any other value with the
  // trajectory grid.
  if (ActiveGrid >= 1 && ActiveGrid <= 4)
    screens::CopyGrid(GridOf(static_cast<TuningGrid>(ActiveGrid)));
}

bool TuningScreen::SaveTuningData() {
  auto& tags = controller_.tags;
  auto& tuning = controller_.tuning;
  // The grids are read before any file is opened for writing. One unreadable cell ends the save
  // with a message naming it, and both files stay as they were.
  const auto unreadable = ReadTuningGrids(
      [this](TuningGrid grid, int row, int col) { return GridOf(grid).TextMatrix(row, col); }, tags,
      tuning, controller_.data);
  if (unreadable) {
    ui::MsgBox(forms::Env().Dialogs(), UnreadableCellMessage(*unreadable, tags), ui::Buttons::OK,
               ui::Icon::Exclamation, common::WorkbenchTitle);
    return false;
  }
  // The options are taken from the buttons as shown. If neither button of a pair is on, the stored
  // code is left alone.
  if (onePassOption.Value()) tuning.SolutionPass = 1;
  if (autoPassOption.Value()) tuning.SolutionPass = 0;
  if (smallMovesOption.Value()) tuning.MoveSuppressionType = -1;
  if (overDampedOption.Value()) tuning.MoveSuppressionType = 1;
  const auto files = Files();
  try {
    common::WriteTuningFile(files, tags, tuning, controller_.stamp);
    common::WriteProcessDataFile(files, tags, controller_.data, controller_.stamp);
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(forms::Env().Dialogs(), error,
                             "Save Data File for Controller " + common::TrimRight(files.name));
    return false;
  }
  // Cleared only once both files are written. After a file error the flag keeps its value, and the
  // false result makes Form_Unload stay open.
  controller_.DataChanged = false;
  return true;
}

}  // namespace torve::simulation
