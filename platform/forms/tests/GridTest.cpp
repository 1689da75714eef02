/*
 * Checks a grid's current cell, mouse cell, cell contents and clipboard text through a form that
 * logs the grid's events. Each log entry holds the event's name and the current row and column at
 * that moment, so "Leave21" means that cell (2, 1) was still current. The form's layout fixes rows
 * 0 and 1 and column 0, and the movement tests rely on (2, 1) being the first cell that can be
 * current.
 */
#include <gtest/gtest.h>

#include <string>

#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Menu.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

class GridForm : public Form {
 public:
  GridForm() : Form("GridForm") {
    TORVE_BIND(Grid1, EnterCell);
    TORVE_BIND(Grid1, LeaveCell);
    TORVE_BIND(Grid1, Click);
    TORVE_BIND(Grid1, MouseUp);
    Grid1.Move(0, 0, 6000, 3000);
    // Five rows and four columns with two fixed rows leave rows 2 to 4 and columns 1 to 3 for the
    // current cell. Changing these sizes changes the expected logs and key cases below.
    Grid1.SetRows(5);
    Grid1.SetCols(4);
    Grid1.SetFixedRows(2);
  }
  Grid Grid1{*this, "Grid1"};
  Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};

  void Grid1_EnterCell() { Note("Enter"); }
  void Grid1_LeaveCell() { Note("Leave"); }
  void Grid1_Click() { Note("Click"); }
  void Grid1_MouseUp(int button, int, float, float) {
    if (button == mouse::Right) PopupMenu(mnuEdit);
  }
  // Reads Row and Col, not MouseRow and MouseCol, so a click on a heading is logged with the cell
  // that stayed current.
  void Note(const char* what) {
    log += std::string(what) + std::to_string(Grid1.Row()) + std::to_string(Grid1.Col()) + ";";
  }
  std::string log;
};

TEST(Grid, CurrentCellMovesFireLeaveThenEnterAndNeverLandOnFixedCells) {
  TestEnvironment env;
  GridForm form;
  form.Show();
  EXPECT_EQ(form.Grid1.Row(), 2);  // the first cell below the fixed rows
  EXPECT_EQ(form.Grid1.Col(), 1);
  form.Grid1.SetRow(3);
  form.Grid1.SetRow(3);  // unchanged: no events
  form.Grid1.SetCol(2);
  // Row 1 is fixed: the call throws and adds no Leave or Enter to the log.
  EXPECT_THROW(form.Grid1.SetRow(1), std::out_of_range);
  EXPECT_EQ(form.log, "Leave21;Enter31;Leave31;Enter32;");
}

TEST(Grid, ClicksSetTheMouseCellApartFromTheCurrentCell) {
  TestEnvironment env;
  GridForm form;
  form.Show();
  testing::ClickCell(form.Grid1, 4, 3);
  testing::ClickCell(form.Grid1, 0, 2);  // a heading: current cell stays
  // The first click moves from (2, 1) to (4, 3) and then fires Click. The second lands on heading
  // (0, 2), so it fires Click alone, still with 43.
  EXPECT_EQ(form.log, "Leave21;Enter43;Click43;Click43;");
  EXPECT_EQ(form.Grid1.MouseRow(), 0);
  EXPECT_EQ(form.Grid1.MouseCol(), 2);
  EXPECT_EQ(form.ActiveControl(), &form.Grid1);
  testing::ClickCell(form.Grid1, 2, 1, mouse::Right);  // pops up the copy menu, no move
  EXPECT_EQ(form.LastPopupMenu(), &form.mnuEdit);
  EXPECT_EQ(form.Grid1.Row(), 4);
  testing::ChooseMenu(form.mnuCopy);  // a hidden top menu's items work while popped up
}

TEST(Grid, ArrowKeysMoveWithinTheCellsThatAreNotFixed) {
  struct Case {
    int key;
    int row, col;
  };
  // From the start at (2, 1), Up and Left would enter a fixed row or column and so change nothing;
  // Down gives (3, 1) and Right (2, 2).
  const Case cases[] = {{key::Up, 2, 1}, {key::Left, 2, 1}, {key::Down, 3, 1}, {key::Right, 2, 2}};
  for (const Case& c : cases) {
    // A fresh environment and form for each key, so that every case starts from (2, 1).
    TestEnvironment env;
    GridForm form;
    form.Show();
    form.Grid1.SetFocus();
    testing::Key(form, c.key);
    EXPECT_EQ(form.Grid1.Row(), c.row) << c.key;
    EXPECT_EQ(form.Grid1.Col(), c.col) << c.key;
  }
}

TEST(Grid, CellsKeepTextColoursAndAlignmentAndSurviveResizing) {
  TestEnvironment env;
  GridForm form;
  Grid& g = form.Grid1;
  g.SetTextMatrix(4, 3, "5.0");
  // The SetCell calls below act on the current cell, so row and column must be set first.
  // SetTextMatrix names its cell and needs no such step.
  g.SetRow(4);
  g.SetCol(3);
  g.SetCellForeColor(colors::Red);
  g.SetCellBackColor(colors::Yellow);
  g.SetCellAlignment(Alignment::Right);
  g.SetColAlignment(2, Alignment::Center);
  EXPECT_EQ(g.Text(), "5.0");
  EXPECT_EQ(g.ForeColorAt(4, 3), colors::Red);
  EXPECT_EQ(g.BackColorAt(4, 3), colors::Yellow);
  EXPECT_EQ(g.AlignmentAt(4, 3), Alignment::Right);
  // A column's alignment reaches its fixed cells too: row 1 is a heading.
  EXPECT_EQ(g.AlignmentAt(1, 2), Alignment::Center);
  EXPECT_EQ(g.BackColorAt(0, 3), colors::ButtonFace);  // fixed cells
  EXPECT_EQ(g.BackColorAt(3, 3), colors::White);
  g.SetRows(8);
  EXPECT_EQ(g.TextMatrix(4, 3), "5.0");
  EXPECT_EQ(g.ForeColorAt(4, 3), colors::Red);
  EXPECT_EQ(g.TextMatrix(7, 3), "");
  // Three rows leave row 2 as the last one and the sole row that is not fixed, so the current row
  // drops from 4 to 2. The text of row 4 is now out of range.
  g.SetRows(3);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_THROW(g.TextMatrix(4, 3), std::out_of_range);
  g.SetColWidth(1, 1500);
  EXPECT_EQ(g.ColWidth(1), 1500);
}

TEST(Grid, CopiesTheWholeGridWithTabsBetweenCellsAndCarriageReturnsBetweenRows) {
  TestEnvironment env;
  GridForm form;
  Grid& g = form.Grid1;
  g.SetRows(2);
  g.SetCols(3);
  g.SetFixedRows(1);
  const char* texts[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) g.SetTextMatrix(r, c, texts[r][c]);
  }
  env.clipboard.SetText("old");
  g.CopyToClipboard();
  // Separators stand between cells and rows, with none after the last, and the earlier "old" is
  // replaced.
  EXPECT_EQ(env.clipboard.text, "a\tb\tc\rd\te\tf");
}

}  // namespace
}  // namespace torve::forms
