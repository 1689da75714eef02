// One form holding every kind of control, saved as a picture for a person to look at: clipped
// text, overlapping controls or an empty chart show there first.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "torve/forms/Canvas.h"
#include "torve/forms/Chart.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/FileList.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Image.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

// Member initialisers create every control with its parent before the constructor body runs, so
// the body only sets places, texts and values. The test then needs nothing more than Show to have
// the whole form ready for the picture.
class AllControls : public Form {
 public:
  AllControls() : Form("AllControls") {
    SetCaption("Every control \xB0");
    // All positions below have to fit this size. The furthest right edge is 9300, shared by
    // Picture1 and the chart, and the lowest edge is 6200, the chart's.
    Move(0, 0, 9450, 7050);
    lblTitle.Move(120, 120, 4000, 300);
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows:
    // "\xB0C" would be read as one oversized character. The m after \xB5 is no hex digit, so it
    // needs no split.
    lblTitle.SetCaption(
        "Label: 12.5 \xB0"
        "C, 3 \xB5m");
    lblTitle.SetFont({"Arial", 10, true});
    txtLine.Move(120, 480, 2000, 315);
    txtLine.SetText("Text box \xB0");
    txtMulti.Move(120, 900, 2000, 700);
    txtMulti.SetText("Multi-line\nbox");
    cmdOK.Move(2300, 480, 1200, 400);
    cmdOK.SetCaption("&OK");
    chkAuto.Move(2300, 960, 1600, 300);
    chkAuto.SetCaption("Check box");
    chkAuto.SetValue(1);
    chkRun.Move(2300, 1320, 1200, 360);
    chkRun.SetCaption("Toggle");
    chkRun.SetValue(1);
    Frame1.Move(4200, 120, 2200, 1100);
    Frame1.SetCaption("Frame");
    // The option buttons are children of Frame1 and are placed from its corner, not the form's:
    // 120 + 1900 stays within the frame's width of 2200, and 660 + 300 within its height of 1100.
    optA.Move(120, 300, 1900, 300);
    optA.SetCaption("Option A");
    optA.SetValue(true);
    optB.Move(120, 660, 1900, 300);
    optB.SetCaption("Option B");
    Image1.Move(6600, 120, 1500, 1000);
    Canvas drawing(1500, 1000);
    // Scale comes before the drawing calls because they count in its 0 to 100 units, not in the
    // canvas's own size: x = 10 is a tenth of the width, wherever the 1500 would put it.
    drawing.Scale(0, 0, 100, 100);
    drawing.Fill(RGB(0, 0, 96));
    drawing.DrawWidth = 2;
    drawing.Line(10, 80, 90, 20, colors::Yellow);
    drawing.Circle(50, 50, 20, colors::Cyan);
    Image1.SetPicture(drawing.Snapshot());
    Image1.SetStretch(true);
    Picture1.Move(8200, 120, 1100, 1000);
    Picture1.SetBorder(true);
    // No Scale is set here, so the line's end repeats the size given to Move and the diagonal runs
    // from corner to corner.
    Picture1.Drawing().Line(0, 0, 1100, 1000, colors::Red);
    List1.Move(120, 1800, 1800, 1100);
    for (const char* tag : {"FIC101", "TIC102", "AI201"}) List1.AddItem(tag);
    // Indexes start at 0, so this selects the second entry, TIC102.
    List1.SetListIndex(1);
    File1.Move(2000, 1800, 1800, 1100);
    // The file and folder lists show the folder the test is run from, so this part of the picture
    // differs from one run folder to another.
    File1.SetPath(std::filesystem::current_path());
    Dir1.Move(3900, 1800, 1800, 1100);
    Dir1.SetPath(std::filesystem::current_path());
    HScroll1.Move(5800, 1800, 2000, 255);
    HScroll1.SetMax(100);
    HScroll1.SetValue(40);
    VScroll1.Move(8000, 1800, 255, 1100);
    ProgressBar1.Move(5800, 2200, 2000, 300);
    ProgressBar1.SetValue(60);
    Grid1.Move(120, 3000, 4200, 1500);
    Grid1.SetRows(4);
    Grid1.SetCols(4);
    // The first row holds the headings. The test below names cells by row and column, for example
    // "1E+07" at (2, 3), so moving a text here means changing its cases too.
    const char* cells[4][4] = {{"TAG", "VALUE", "STATUS", "LIMIT"},
                               {"FIC101", "12.5", "ON", "+INF"},
                               {"TIC102", "-3", "OFF", "1E+07"},
                               {"AI201",
                                "\xB0"
                                "C",
                                "CALC", ""}};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) Grid1.SetTextMatrix(r, c, cells[r][c]);
    }
    MSChart1.Move(4500, 2700, 4800, 3500);
    MSChart1.SetBackdropColor(colors::Black);
    MSChart1.SetColumnCount(2);
    MSChart1.SetRowCount(60);
    MSChart1.SetTitle("Chart with gaps");
    MSChart1.SetTitleColor(colors::Cyan);
    MSChart1.SetLegendVisible(true);
    AxisSettings rows;
    // The X axis is labelled by hand: a label every ten divisions agrees with the row labels set
    // in the loop below, at rows 1, 11, 21, 31, 41 and 51.
    rows.autoScale = false;
    rows.divisionsPerLabel = 10;
    MSChart1.SetAxis(AxisId::X, rows);
    MSChart1.SetColumnLabel(1, "CV");
    MSChart1.SetColumnLabel(2, "MV");
    for (int row = 1; row <= 60; ++row) {
      // The gap mark stands in rows 1 to 4, 20 to 24, 40 to 44 and 60, which leaves the first
      // curve in three pieces of 15 points: 5 to 19, 25 to 39 and 45 to 59. The second column has
      // no gaps and stays between 0.2 and 0.8.
      MSChart1.SetValue(row, 1, row % 20 < 5 ? Chart::kDefaultGapMark : std::sin(row * 0.2));
      MSChart1.SetValue(row, 2, 0.5 + 0.3 * std::cos(row * 0.1));
      MSChart1.SetRowLabel(row, row % 10 == 1 ? std::to_string(row) : "");
    }
  }
  // Members are initialised in the order they are declared, so a parent must stand above its
  // children: mnuFile before mnuPrint, Frame1 before optA and optB. In the other order a child
  // would be handed a parent that is not yet constructed.
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuPrint{mnuFile, "mnuPrint", "Print &Screen"};
  Label lblTitle{*this, "lblTitle"};
  TextBox txtLine{*this, "txtLine"};
  TextBox txtMulti{*this, "txtMulti", -1, true};
  CommandButton cmdOK{*this, "cmdOK"};
  CheckBox chkAuto{*this, "chkAuto"};
  CheckBox chkRun{*this, "chkRun", -1, CheckStyle::Graphical};
  Frame Frame1{*this, "Frame1"};
  OptionButton optA{Frame1, "optA"};
  OptionButton optB{Frame1, "optB"};
  Image Image1{*this, "Image1"};
  PictureBox Picture1{*this, "Picture1"};
  ListBox List1{*this, "List1"};
  FileList File1{*this, "File1"};
  FolderPicker Dir1{*this, "Dir1"};
  ScrollBar HScroll1{*this, "HScroll1"};
  ScrollBar VScroll1{*this, "VScroll1", -1, Orientation::Vertical};
  ProgressBar ProgressBar1{*this, "ProgressBar1"};
  Grid Grid1{*this, "Grid1"};
  Chart MSChart1{*this, "MSChart1"};
};

TEST(AllControls, EveryKindDrawsOnOneFormAndGridCellsAlignByTheirText) {
  testing::TestEnvironment env;
  AllControls form;
  form.Show();
  struct Case {
    int row, col;
    Alignment shown;
  };
  for (const Case& c :
       {Case{1, 1, Alignment::Right}, Case{1, 3, Alignment::Left}, Case{1, 2, Alignment::Left},
        Case{2, 3, Alignment::Right}, Case{3, 1, Alignment::Left}}) {
    const std::string text = form.Grid1.TextMatrix(c.row, c.col);
    // The grid reports General for these cells, meaning no side was set; the side then follows
    // from whether the text reads as a number, so "12.5" goes right and "+INF" left.
    EXPECT_EQ(form.Grid1.AlignmentAt(c.row, c.col), Alignment::General) << text;
    EXPECT_EQ(LooksNumeric(text) ? Alignment::Right : Alignment::Left, c.shown) << text;
  }
  const std::filesystem::path file =
      std::filesystem::path(TORVE_TEST_OUTPUT_DIR) / "all_controls.png";
  // A failed save ends the test here, so the load below never reads a picture left by an earlier
  // run.
  ASSERT_TRUE(testing::SavePng(form, file));
  const Picture saved = Picture::Load(file);
  ASSERT_EQ(saved.Width(), form.Snapshot().Width());
}

// Spaces around a number, a leading point and a complete exponent are accepted. A lone sign, an
// exponent without digits, a second point, a space between digits and words such as NaN are not.
TEST(AllControls, NumbersAreTextThatReadsAsAPlainDecimal) {
  const std::pair<const char*, bool> cases[] = {
      {"12.5", true},  {"-3", true},   {" 7 ", true},   {"1E+07", true}, {".5", true},
      {"+INF", false}, {"ON", false},  {"", false},     {"1E", false},   {"1.2.3", false},
      {"-", false},    {"NaN", false}, {"12 5", false},
  };
  for (const auto& [text, numeric] : cases) EXPECT_EQ(LooksNumeric(text), numeric) << text;
}

}  // namespace
}  // namespace torve::forms
