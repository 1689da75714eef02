// The fixed rows and columns of a grid stay in place while its other cells scroll, and a press on
// them finds the fixed cell that is shown there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTableView>
#include <QWidget>
#include <ostream>

#include "DesktopWidgets.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

const QColor kFixedRed(255, 0, 0);

class WideGridForm : public Form {
 public:
  WideGridForm() : Form("WideGridForm") {
    TORVE_BIND(Grid1, MouseDown);
    Move(0, 0, 6000, 4000);
    Grid1.Move(0, 0, 4500, 2400);
    Grid1.SetRows(30);
    Grid1.SetCols(30);
    Grid1.SetFixedRows(2);
    Grid1.SetFixedCols(1);
    Grid1.SetBackColorFixed(RGB(255, 0, 0));
    Grid1.SetColWidth(0, 1500);
    for (int col = 1; col < 30; ++col) Grid1.SetColWidth(col, 900);
  }
  Grid Grid1{*this, "Grid1"};

  void Grid1_MouseDown(int, int, float, float) { pressed = {Grid1.MouseRow(), Grid1.MouseCol()}; }
  std::pair<int, int> pressed{-1, -1};
};

struct Scroll {
  const char* name;
  int row, col;            // the current cell that scrolls the grid
  int x, y;                // a pixel of the grid that a fixed cell covers
  std::pair<int, int> at;  // the fixed cell a press there finds
};

void PrintTo(const Scroll& scroll, std::ostream* out) {
  *out << scroll.name;
}

class FixedCellsTest : public ::testing::TestWithParam<Scroll> {};

TEST_P(FixedCellsTest, StayInPlaceWhileTheOtherCellsScroll) {
  const Scroll& scroll = GetParam();
  TestEnvironment env;
  WideGridForm form;
  form.Show();
  form.Grid1.SetRow(scroll.row);
  form.Grid1.SetCol(scroll.col);
  QApplication::processEvents();
  QTableView* table = testing::GridViewOf(form);
  ASSERT_NE(table, nullptr);
  const QImage shown = table->grab().toImage();
  EXPECT_EQ(shown.pixelColor(scroll.x, scroll.y), kFixedRed) << scroll.name;

  QWidget* viewport = table->viewport();
  const QPoint point = viewport->mapFrom(table, QPoint(scroll.x, scroll.y));
  testing::SendMouse(*viewport, QEvent::MouseButtonPress, point, Qt::RightButton);
  EXPECT_EQ(form.pressed, scroll.at) << scroll.name;
}

INSTANTIATE_TEST_SUITE_P(
    Grid, FixedCellsTest,
    ::testing::Values(Scroll{"name column, scrolled right", 2, 29, 10, 40, {2, 0}},
                      Scroll{"heading rows, scrolled down", 29, 1, 130, 5, {0, 1}},
                      Scroll{"corner, scrolled both ways", 29, 29, 10, 5, {0, 0}}),
    [](const ::testing::TestParamInfo<Scroll>& info) { return std::to_string(info.index); });

TEST(FixedCells, MovingBackLeftShowsTheCellBesideTheFixedColumnInFull) {
  TestEnvironment env;
  WideGridForm form;
  form.Show();
  form.Grid1.SetCol(29);
  form.Grid1.SetCol(1);
  QApplication::processEvents();
  // Column 1 starts right after the 100 pixels of the name column.
  EXPECT_GE(form.Grid1.CellLeft(), 1500 - 15);
}

}  // namespace
}  // namespace torve::forms
