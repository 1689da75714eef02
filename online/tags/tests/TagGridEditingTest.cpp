// The in-cell editing shared by every grid of the tag set-up, worked on the input tags screen's
// CV grid (rows 2..5, columns 1..24), and the pop-up copy.
#include <gtest/gtest.h>

#include "TagSetupFixture.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"

namespace torve::tags {
namespace {

using forms::testing::ClickCell;
using forms::testing::DblClickCell;
using forms::testing::Key;
using forms::testing::Type;
namespace key = forms::key;

// One way of working the grid from the cell (row, col), and what it must leave.
struct EditCase {
  // Becomes the last part of the test's name through the generator at the suite's instantiation,
  // so it must be unique and hold only letters, digits and underscores.
  const char* name;
  // The cell clicked before act runs. The click alone must already mark the data as changed and
  // make the grid the active one.
  int row, col;
  std::function<void(InputTagsScreen&)> act;
  int endRow, endCol;
  bool boxOpen;
  const char* boxText;                                             // when open
  // Each entry is a (row, column) pair and the text expected there. An empty list checks no cell,
  // as in the cases that are only about the box.
  std::vector<std::pair<std::pair<int, int>, const char*>> cells;  // texts afterwards
};

// Types text into the current cell and then presses finalKey. A finalKey of 0 presses nothing,
// which leaves the box as the typing left it.
void Typing(InputTagsScreen& s, const std::string& text, int finalKey) {
  Type(s, text);
  if (finalKey != 0) Key(s, finalKey);
}

// The expected end cells follow one pattern: the edit first moves right, wrapping from column 24
// to column 1 of the next row, and Up or Down then moves one row from there. Down from (2,24) goes
// by (3,1) to (4,1); Up from (3,24) goes by (4,1) back to (3,1); Up from (2,3) goes to (2,4) and
// stays, as row 2 is the first data row. The list is a function static, so references into it stay
// valid for the whole run.
const std::vector<EditCase>& EditCases() {
  static const std::vector<EditCase> cases = {
      {"LetterOpensTheBoxWithIt",
       2,
       1,
       [](InputTagsScreen& s) { Type(s, "A"); },
       2,
       1,
       true,
       "A",
       {{{2, 1}, "CV1.VH"}}},
      {"DoubleClickOpensTheBoxOnTheText",
       2,
       1,
       [](InputTagsScreen& s) { DblClickCell(s.cvGrid, 2, 1); },
       2,
       1,
       true,
       "CV1.VH",
       {{{2, 1}, "CV1.VH"}}},
      {"EscThrowsTheTypingAway",
       2,
       1,
       [](InputTagsScreen& s) { Typing(s, "NEW", key::Escape); },
       2,
       1,
       false,
       "",
       {{{2, 1}, "CV1.VH"}}},
      {"EnterInTheBoxWritesAndMovesRight",
       2,
       1,
       [](InputTagsScreen& s) { Typing(s, "NEW", key::Return); },
       2,
       2,
       false,
       "",
       {{{2, 1}, "NEW"}}},
      {"EnterInTheGridOnlyMovesRight",
       2,
       1,
       [](InputTagsScreen& s) { Key(s, key::Return); },
       2,
       2,
       false,
       "",
       {{{2, 1}, "CV1.VH"}}},
      {"EnterInTheGridAtTheLastColumnGoesToTheNextRow",
       2,
       24,
       [](InputTagsScreen& s) { Key(s, key::Return); },
       3,
       1,
       false,
       "",
       {{{2, 24}, ""}}},
      {"EnterInTheGridOnTheLastCellLeavesTheBoxOpen",
       5,
       24,
       [](InputTagsScreen& s) { Key(s, key::Return); },
       5,
       24,
       true,
       "",
       {}},
      {"UpOnTheFirstDataRowWritesAndMovesRight",
       2,
       3,
       [](InputTagsScreen& s) { Typing(s, "X", key::Up); },
       2,
       4,
       false,
       "",
       {{{2, 3}, "X"}}},
      {"UpAtTheLastColumnComesBackToTheSameRow",
       3,
       24,
       [](InputTagsScreen& s) { Typing(s, "X", key::Up); },
       3,
       1,
       false,
       "",
       {{{3, 24}, "X"}}},
      {"DownAtTheLastColumnGoesTwoRowsDown",
       2,
       24,
       [](InputTagsScreen& s) { Typing(s, "X", key::Down); },
       4,
       1,
       false,
       "",
       {{{2, 24}, "X"}}},
      {"DownWritesAndMovesDownFromTheNextColumn",
       2,
       1,
       [](InputTagsScreen& s) { Typing(s, "Y", key::Down); },
       3,
       2,
       false,
       "",
       {{{2, 1}, "Y"}}},
      {"ClickAwayWritesIntoTheEditedCell",
       2,
       1,
       [](InputTagsScreen& s) {
         // The typing opens the box over (2,1). The click then moves the current cell before
         // anything was confirmed, so the text has to go to the cell the box was opened on and not
         // to the one clicked: (2,1) ends as Z and (4,5) stays empty.
         Type(s, "Z");
         ClickCell(s.cvGrid, 4, 5);
       },
       4,
       5,
       false,
       "",
       {{{2, 1}, "Z"}, {{4, 5}, ""}}},
      {"EnterCharacterIsNeverTyped",
       2,
       1,
       [](InputTagsScreen& s) {
         // Works below the level of Key: the key press event is fired directly with the Return
         // code in a variable that the handler can change. A handler that swallows the character
         // sets it to 0, and the box must stay open with its text untouched.
         DblClickCell(s.cvGrid, 2, 1);
         int enter = key::Return;
         s.txtEdit1.OnKeyPress.Fire(enter);
         EXPECT_EQ(enter, 0);
       },
       2,
       1,
       true,
       "CV1.VH",
       {}},
  };
  return cases;
}

// The parameter is an index into EditCases() and not the case itself, so the test body and the
// name generator look up the same entry.
class GridEditing : public testing::TagSetupFixture,
                    public ::testing::WithParamInterface<std::size_t> {};

// Every case starts from the same screen, with one tag set, and differs only in the clicked cell
// and in act. The checks then cover the three things an edit can change: the current cell, the box
// and the cell texts.
TEST_P(GridEditing, LeavesTheTextsTheCurrentCellAndTheBox) {
  const EditCase& c = EditCases()[GetParam()];
  // Indexes in the configuration start at 1 while the grid's data rows start at 2, so
  // CvDcsTags[1][1] is what the cases find in cell (2,1).
  StartWith("PU01", [](processlink::DcsTagConfig& config) { config.CvDcsTags[1][1] = "CV1.VH"; });
  InputTagsScreen& s = OpenInputTags();
  ClickCell(s.cvGrid, c.row, c.col);
  EXPECT_TRUE(s.editing.TagDataChanged);
  EXPECT_EQ(s.editing.ActiveGrid, 1);
  c.act(s);
  EXPECT_EQ(s.cvGrid.Row(), c.endRow);
  EXPECT_EQ(s.cvGrid.Col(), c.endCol);
  EXPECT_EQ(s.txtEdit1.Visible(), c.boxOpen);
  // The text of a closed box is not checked, so the empty boxText of those cases is only a filler.
  if (c.boxOpen) {
    EXPECT_EQ(s.txtEdit1.Text(), c.boxText);
  }
  for (const auto& [cell, text] : c.cells)
    EXPECT_EQ(s.cvGrid.TextMatrix(cell.first, cell.second), text);
}

// The end of the range is exclusive: 0 to 12 are the 13 entries of EditCases(). A case added there
// runs only when the 13 is raised with it.
INSTANTIATE_TEST_SUITE_P(Actions, GridEditing, ::testing::Range<std::size_t>(0, 13),
                         [](const auto& info) { return EditCases()[info.param].name; });

class GridCopy : public testing::TagSetupFixture {};

TEST_F(GridCopy, TheRightClickedGridGoesOnTheClipboard) {
  StartWith("PU01", [](processlink::DcsTagConfig& c) { c.MasterSwitchTag = "M1"; });
  InputTagsScreen& s = OpenInputTags();
  // The right click is what selects the grid to copy: it makes the switch grid number 4 the active
  // one and brings up the Edit menu, with no left click before it.
  forms::testing::RightClick(s.switchGrid);
  EXPECT_EQ(s.editing.ActiveGrid, 4);
  EXPECT_EQ(s.LastPopupMenu(), &s.mnuEdit);
  // The windows layer counts an item of a hidden menu as unreachable even in its pop-up, so the
  // item is chosen here as the pop-up would.
  s.mnuCopy.OnClick.Fire();
  const std::string text = env.clipboard.Text();
  // The inner find gives the first carriage return and the outer one searches on from the
  // character after it, so the cut falls before the second. That leaves the heading row and the
  // master switch row, whatever rows follow.
  EXPECT_EQ(text.substr(0, text.find('\r', text.find('\r') + 1)),
            "TORVE SWITCHES\tDCS SWITCHES\rMASTER ON/OFF\tM1");
  EXPECT_EQ(text.back(), '\t');  // the last row's empty tag, and nothing after it
}

// A form with one grid of two rows and three columns.
class SmallGridForm : public forms::Form {
 public:
  // The box starts hidden, and the grid is registered last, once its size and fixed cells are set.
  // The 7 given to Add is the number that ActiveGrid reports when this grid is used.
  SmallGridForm() : Form("SmallGridForm") {
    Move(0, 0, 4000, 2000);
    mnuEdit.SetVisible(false);
    grid.Move(100, 100, 3600, 800);
    grid.SetCols(3);
    grid.SetRows(2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    box.SetVisible(false);
    editing.Add(7, grid, box);
  }
  // Members are built in the order they are declared, and mnuCopy and editing both take mnuEdit,
  // so mnuEdit has to come before them.
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Grid grid{*this, "grid"};
  forms::TextBox box{*this, "box"};
  TagGridEditing editing{*this, mnuEdit};
};

// Covers the copy without the tag screens: first with no active grid, which must leave the
// clipboard empty, then after a right click.
TEST(SmallGridCopy, GivesSixTextsWithAnEmptyCellBetweenItsTabs) {
  forms::testing::TestEnvironment env;
  SmallGridForm form;
  form.Show();
  const char* texts[2][3] = {{"A", "B", "C"}, {"D", "", "F"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) form.grid.SetTextMatrix(r, c, texts[r][c]);
  form.editing.CopyActiveGrid();
  EXPECT_EQ(env.clipboard.Text(), "");  // no grid used yet
  forms::testing::RightClick(form.grid);
  EXPECT_EQ(form.editing.ActiveGrid, 7);
  EXPECT_FALSE(form.editing.TagDataChanged);  // a right click changes nothing
  form.editing.CopyActiveGrid();
  // Columns are joined by tabs and rows by a carriage return, with none after the last row. The
  // fixed row and column are copied too, and the empty cell (1,1) shows as the two tabs between D
  // and F.
  EXPECT_EQ(env.clipboard.Text(), "A\tB\tC\rD\t\tF");
}

}  // namespace
}  // namespace torve::tags
