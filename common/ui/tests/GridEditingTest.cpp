/*
 * Exercises editing a grid cell in a text box laid over it. GridEditStart opens the editor from a
 * typed key or a double click, and GridEditKeyDown acts on Enter, Escape and the arrow keys.
 * Clicks and keys go in through the harness, so binding, focus and handlers are tested together.
 * Whether the editor is visible is the state that both sides share: it decides if a change of cell
 * or focus writes text to the grid.
 */
#include <gtest/gtest.h>

#include <string>

#include "torve/common/ui/GridEditing.h"
#include "torve/forms/Form.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens {
namespace {

namespace key = forms::key;
using forms::testing::TestEnvironment;

// A screen that edits column 1 of its grid in place, as the workbench screens do: the grid's
// focus handler and its LeaveCell write the editor's text back while the editor is visible.
class EditScreen : public forms::Form {
 public:
  EditScreen() : Form("EditScreen") {
    TORVE_BIND(Grid1, KeyPress);
    TORVE_BIND(Grid1, DblClick);
    TORVE_BIND(Grid1, GotFocus);
    TORVE_BIND(Grid1, LeaveCell);
    TORVE_BIND(txtEdit, KeyDown);
    TORVE_BIND(txtEdit, KeyPress);
    Grid1.Move(300, 300, 5000, 2000);
    Grid1.SetRows(5);
    Grid1.SetCols(3);
    // Each text names its row, so a commit into the wrong cell shows.
    for (int row = 1; row < 5; ++row) Grid1.SetTextMatrix(row, 1, "old" + std::to_string(row));
    // Hidden from the start, or the first focus on the grid would write the editor's text into a
    // cell.
    txtEdit.SetVisible(false);
  }
  forms::Grid Grid1{*this, "Grid1"};
  forms::TextBox txtEdit{*this, "txtEdit"};

  void Grid1_KeyPress(int& keyAscii) { GridEditStart(Grid1, txtEdit, keyAscii); }
  // A space opens the editor on the whole text of the cell, where a digit would replace that text.
  void Grid1_DblClick() { GridEditStart(Grid1, txtEdit, key::Space); }
  void Grid1_GotFocus() { Commit(); }
  void Grid1_LeaveCell() { Commit(); }
  void txtEdit_KeyDown(int& keyCode, int) { GridEditKeyDown(Grid1, txtEdit, keyCode); }
  void txtEdit_KeyPress(int& keyAscii) {
    if (keyAscii == key::Return) keyAscii = 0;
  }
  // Hiding the editor after the write makes a second event of the same move harmless: if both
  // GotFocus and LeaveCell fire, the later one finds it hidden and cannot write the text into
  // another cell.
  void Commit() {
    if (!txtEdit.Visible()) return;
    Grid1.SetText(txtEdit.Text());
    txtEdit.SetVisible(false);
  }
};

TEST(GridEditing, TypingADigitOpensTheEditorOverTheCellHoldingJustThatDigit) {
  TestEnvironment env;
  EditScreen screen;
  screen.Show();
  forms::testing::ClickCell(screen.Grid1, 2, 1);
  forms::testing::Type(screen, "7");
  EXPECT_TRUE(screen.txtEdit.Visible());
  EXPECT_EQ(screen.ActiveControl(), &screen.txtEdit);
  EXPECT_EQ(screen.txtEdit.Text(), "7");
  EXPECT_EQ(screen.txtEdit.SelStart(), 1);
  // The cell's position is relative to the grid and the editor's to the form, so the grid's own
  // position is added.
  EXPECT_EQ(screen.txtEdit.Left(), screen.Grid1.Left() + screen.Grid1.CellLeft());
  EXPECT_EQ(screen.txtEdit.Top(), screen.Grid1.Top() + screen.Grid1.CellTop());
  EXPECT_EQ(screen.txtEdit.Width(), screen.Grid1.CellWidth() - 8);
  EXPECT_EQ(screen.Grid1.TextMatrix(2, 1), "old2");
}

TEST(GridEditing, DoubleClickEditsTheCellsTextWithTheCaretAtItsEnd) {
  TestEnvironment env;
  EditScreen screen;
  screen.Show();
  forms::testing::DblClickCell(screen.Grid1, 3, 1);
  EXPECT_EQ(screen.txtEdit.Text(), "old3");
  EXPECT_EQ(screen.txtEdit.SelStart(), 4);
  forms::testing::Type(screen, "x");
  forms::testing::Key(screen, key::Return);
  EXPECT_EQ(screen.Grid1.TextMatrix(3, 1), "old3x");
}

TEST(GridEditing, KeysOfTheEditorCommitLeaveOrMoveAsTheyShould) {
  struct Case {
    const char* what;
    int startRow;
    int key;
    int row;           // current row afterwards
    std::string text;  // the start row's cell afterwards
    bool editorShown;
  };
  // The arrows commit even where they cannot move, on rows 1 and 4. Escape keeps "old2" although
  // the grid gets the focus back, so the editor has to be hidden before that; otherwise Commit
  // would write "75".
  const Case cases[] = {
      {"Enter commits and stays", 2, key::Return, 2, "75", false},
      {"Escape leaves the cell", 2, key::Escape, 2, "old2", false},
      {"Up on the first data row stays", 1, key::Up, 1, "75", false},
      {"Up moves one row up", 3, key::Up, 2, "75", false},
      {"Down on the last row stays", 4, key::Down, 4, "75", false},
      {"Down moves one row down", 2, key::Down, 3, "75", false},
      {"Other keys do nothing", 2, key::Right, 2, "old2", true},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    EditScreen screen;
    screen.Show();
    forms::testing::ClickCell(screen.Grid1, c.startRow, 1);
    // The 7 opens the editor from the grid and the 5 is then typed into the editor itself.
    forms::testing::Type(screen, "75");
    forms::testing::Key(screen, c.key);
    EXPECT_EQ(screen.Grid1.Row(), c.row) << c.what;
    // Reads the row where the edit began, because Up and Down have moved the current row on by
    // now.
    EXPECT_EQ(screen.Grid1.TextMatrix(c.startRow, 1), c.text) << c.what;
    EXPECT_EQ(screen.txtEdit.Visible(), c.editorShown) << c.what;
    if (!c.editorShown) {
      EXPECT_EQ(screen.ActiveControl(), &screen.Grid1) << c.what;
    }
  }
}

}  // namespace
}  // namespace torve::screens
