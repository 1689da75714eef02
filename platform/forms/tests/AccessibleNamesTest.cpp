// The names the layer gives input controls without a caption of their own: the label above or to
// the left with nothing between; for a check box or a scroll bar with none there, the label below
// or to the right; else the frame's caption or a grid's headings; an in-cell editor its grid's
// name.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <functional>
#include <string>

#include "torve/forms/CheckBox.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

class LabelledForm : public Form {
 public:
  LabelledForm() : Form("LabelledForm") {
    Move(0, 0, 12000, 6000);
    // A check box under its column's label.
    qualityLabel.Move(300, 300, 900, 240);
    qualityLabel.SetCaption("Quality");
    qualityCheck.Move(500, 600, 255, 255);
    // A range row: a title, an empty value box, the bar, and the bar's own label at its right.
    titleLabel.Move(300, 1500, 900, 255);
    titleLabel.SetCaption("Trend");
    valueLabel.Move(1260, 1500, 600, 255);
    valueLabel.SetBorder(true);
    endScroll.Move(1920, 1500, 900, 255);
    endLabel.Move(2880, 1500, 450, 255);
    endLabel.SetCaption("End");
    // A text box between a label above and one below.
    flowLabel.Move(300, 2400, 1500, 240);
    flowLabel.SetCaption("Flow");
    flowBox.Move(300, 2700, 1500, 300);
    unitsLabel.Move(300, 3060, 1500, 240);
    unitsLabel.SetCaption("t/h");
    // A grid with a note below it.
    resultsGrid.Move(7000, 300, 3000, 1500);
    resultsGrid.SetCols(2);
    resultsGrid.SetRows(2);
    resultsGrid.SetFixedRows(1);
    resultsGrid.SetTextMatrix(0, 0, "Tag");
    resultsGrid.SetTextMatrix(0, 1, "Value");
    statusLabel.Move(7000, 1860, 3000, 240);
    statusLabel.SetCaption("Status: idle");
    // A grid in a frame, with its in-cell editor kept hidden until an edit places it.
    tagFrame.Move(4000, 2400, 4000, 2500);
    tagFrame.SetCaption("Tags");
    tagGrid.Move(60, 240, 3800, 2000);
    cellEdit.Move(0, 0, 100, 100);
    cellEdit.SetVisible(false);
  }
  Label qualityLabel{*this, "qualityLabel"};
  CheckBox qualityCheck{*this, "qualityCheck"};
  Label titleLabel{*this, "titleLabel"};
  Label valueLabel{*this, "valueLabel"};
  ScrollBar endScroll{*this, "endScroll"};
  Label endLabel{*this, "endLabel"};
  Label flowLabel{*this, "flowLabel"};
  TextBox flowBox{*this, "flowBox"};
  Label unitsLabel{*this, "unitsLabel"};
  Grid resultsGrid{*this, "resultsGrid"};
  Label statusLabel{*this, "statusLabel"};
  Frame tagFrame{*this, "tagFrame"};
  Grid tagGrid{tagFrame, "tagGrid"};
  TextBox cellEdit{tagFrame, "cellEdit"};
};

struct NameCase {
  const char* name;
  std::function<Control&(LabelledForm&)> control;
  std::string said;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class AccessibleNameByPlace : public ::testing::TestWithParam<NameCase> {};

TEST_P(AccessibleNameByPlace, IsTheCaptionThatNamesTheControl) {
  testing::TestEnvironment env;
  LabelledForm form;
  form.Show();
  QAccessibleInterface* accessible =
      QAccessible::queryAccessibleInterface(testing::DesktopWidgetOf(GetParam().control(form)));
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name).simplified().toStdString(), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    LabelsFramesAndGrids, AccessibleNameByPlace,
    ::testing::Values(
        NameCase{"CheckBoxUnderItsLabel", [](LabelledForm& f) -> Control& { return f.qualityCheck; },
                 "Quality"},
        NameCase{"ScrollBarByTheLabelAtItsRight",
                 [](LabelledForm& f) -> Control& { return f.endScroll; }, "End"},
        NameCase{"TextBoxByTheLabelAbove", [](LabelledForm& f) -> Control& { return f.flowBox; },
                 "Flow"},
        NameCase{"GridByItsHeadingsNotTheNoteBelow",
                 [](LabelledForm& f) -> Control& { return f.resultsGrid; }, "Tag Value"},
        NameCase{"GridByItsFrame", [](LabelledForm& f) -> Control& { return f.tagGrid; }, "Tags"},
        NameCase{"CellEditorByItsGrid", [](LabelledForm& f) -> Control& { return f.cellEdit; },
                 "Tags cell"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::forms
