// The editor of the MVs acting as disturbances, opened by the tag table editor's ADVANCED.

#include <gtest/gtest.h>

#include "TagTableEditorFixture.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenScale.h"

namespace torve::workbench {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickCell;

class TagTableEditorAdvancedTest : public testing::TagTableEditorTest {
 protected:
  // Leaves the tag table editor hidden behind the advanced one; a test ends the advanced editor
  // through its Update or Cancel menu.
  DisturbanceMvEditor& OpenAdvanced() {
    Click(Goals().cmdAdv);
    EXPECT_FALSE(Goals().Visible());
    EXPECT_TRUE(Goals().Advanced().Visible());
    return Goals().Advanced();
  }
  // Both indexes count from 1, as the grid's cells do; index 0 of a row holds the CV's own name.
  // Stored names are padded, hence the trim.
  std::string Mark(int cv, int mv) { return common::TrimRight(Tags().MvAsDv[cv][mv]); }
};

TEST_F(TagTableEditorAdvancedTest, ShowsMarksAndUpdatesTheTable) {
  PutStandardController();
  Open();
  // A mark naming an MV the controller no longer has.
  Tags().MvAsDv[1][3] = common::PadName("OLDMV");
  DisturbanceMvEditor& a = OpenAdvanced();
  EXPECT_EQ(a.Caption(), "TORVE - Goals/Variables Advanced");
  // One heading row and three CVs, by one heading column and three MVs.
  EXPECT_EQ(a.safetyDvGrid.Rows(), 4);
  EXPECT_EQ(a.safetyDvGrid.Cols(), 4);
  EXPECT_EQ(a.safetyDvGrid.TextMatrix(0, 2), "FC3");
  EXPECT_EQ(a.safetyDvGrid.BackColorAt(0, 2), forms::RGB(255, 128, 128));
  EXPECT_EQ(common::TrimRight(a.safetyDvGrid.TextMatrix(3, 0)), "LI6");
  EXPECT_EQ(a.safetyDvGrid.TextMatrix(1, 1), "X");
  EXPECT_EQ(a.safetyDvGrid.TextMatrix(2, 2), "X");
  // The mark for OLDMV matches no column, so its cell is shown blank.
  EXPECT_EQ(a.safetyDvGrid.TextMatrix(1, 3), "");

  ClickCell(a.safetyDvGrid, 0, 1);  // a heading: nothing
  // A click toggles the cell: this one clears a mark, the next sets one in a blank cell.
  ClickCell(a.safetyDvGrid, 1, 1);
  ClickCell(a.safetyDvGrid, 3, 3);
  EXPECT_EQ(a.safetyDvGrid.TextMatrix(0, 1), "FC1");
  ChooseMenu(a.mnuUpdate);
  // The tag table editor comes back only when the event loop runs, so its visibility can't be
  // checked before this.
  env.Idle();
  EXPECT_EQ(Mark(1, 1), "");
  // This cell was never clicked. Updating writes the grid as shown, which also drops the mark for
  // the MV that is gone.
  EXPECT_EQ(Mark(1, 3), "");
  EXPECT_EQ(Mark(2, 2), "FC3");
  EXPECT_EQ(Mark(3, 3), "FC4");
  EXPECT_EQ(Mark(3, 0), "LI6");
  EXPECT_TRUE(workbench->controller.DataChanged);
  EXPECT_TRUE(Goals().Visible());
}

TEST_F(TagTableEditorAdvancedTest, CancelChangesNothing) {
  PutStandardController();
  Open();
  // A copy taken before the editor opens, so that the comparison would catch changes made by
  // opening as well as by clicking.
  const common::MvAsDvTable before = Tags().MvAsDv;
  DisturbanceMvEditor& a = OpenAdvanced();
  ClickCell(a.safetyDvGrid, 1, 1);
  ClickCell(a.safetyDvGrid, 2, 3);
  ChooseMenu(a.mnuCancel);
  env.Idle();
  EXPECT_EQ(Tags().MvAsDv, before);
  EXPECT_FALSE(workbench->controller.DataChanged);
  EXPECT_TRUE(Goals().Visible());
}

// Leaving the editor asks for the tag table editor to be shown again once the event loop has
// control; when the workbench and its screens are gone before that, nothing of them is touched.
TEST_F(TagTableEditorAdvancedTest, EditorLeftJustBeforeTheWorkbenchClosesTouchesNothingAfterwards) {
  PutStandardController();
  Open();
  ChooseMenu(OpenAdvanced().mnuCancel);
  // This has to come between the menu choice and Idle: the request to show the editor is then
  // still waiting while its workbench is replaced.
  NewRun();
  env.Idle();
  for (const forms::Form* form : forms::LoadedForms()) EXPECT_NE(form->Name(), "TagTableEditor");
}

struct SizeCase {
  // Numbers of MVs and CVs in the controller, which become columns and rows of the grid.
  int mvs;
  int cvs;
  // Extra width and height beyond the visible cells, before scaling to the screen.
  double allowance;
};

class AdvancedGridSize : public TagTableEditorAdvancedTest,
                         public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AdvancedGridSize, ScrollRoomOnlyWhenNeeded) {
  const SizeCase& c = GetParam();
  std::vector<testing::TagDef> tags;
  for (int i = 1; i <= c.mvs; ++i) tags.push_back(testing::Mv("MV" + std::to_string(i)));
  for (int i = 1; i <= c.cvs; ++i) tags.push_back(testing::Cv("CV" + std::to_string(i)));
  PutController(tags, {});
  Open();
  DisturbanceMvEditor& a = OpenAdvanced();
  // The expected size spans the heading plus seven MV columns and twenty CV rows, whatever the
  // controller holds. Only the allowance added to it differs between the cases.
  double width = a.safetyDvGrid.ColWidth(0), height = a.safetyDvGrid.RowHeight(0);
  for (int j = 1; j <= 7; ++j) width += a.safetyDvGrid.ColWidth(j);
  for (int i = 1; i <= 20; ++i) height += a.safetyDvGrid.RowHeight(i);
  // Column widths are whole pixels.
  EXPECT_NEAR(a.safetyDvGrid.ColWidth(0), 1140 * screens::ScreenScaleX, 15);
  EXPECT_NEAR(a.safetyDvGrid.ColWidth(1), 936 * screens::ScreenScaleX, 15);
  EXPECT_NEAR(a.safetyDvGrid.Width(), width + c.allowance * screens::ScreenScaleX, 1);
  EXPECT_NEAR(a.safetyDvGrid.Height(), height + c.allowance * screens::ScreenScaleY, 1);
  ChooseMenu(a.mnuCancel);
}

// With 8 MVs and 21 CVs one column and one row do not fit, so the allowance is 290.7; with 7 and
// 20 everything fits and 85.5 is enough.
INSTANTIATE_TEST_SUITE_P(Sizes, AdvancedGridSize,
                         ::testing::Values(SizeCase{8, 21, 290.7}, SizeCase{7, 20, 85.5}));

TEST_F(TagTableEditorAdvancedTest, Picture) {
  PutStandardController();
  Open();
  DisturbanceMvEditor& a = OpenAdvanced();
  std::filesystem::create_directories(testing::ScreenshotFolder());
  EXPECT_TRUE(forms::testing::SavePng(a, testing::ScreenshotFolder() / "goals-advanced.png"));
  ChooseMenu(a.mnuCancel);
}

}  // namespace
}  // namespace torve::workbench
