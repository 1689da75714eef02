// The model view's page arithmetic: layouts, page counts, the order of "&Next", chart positions
// and the options of the model-curve choice.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "torve/models/ModelPlotPages.h"

namespace torve::models {
namespace {

// Checks the arithmetic that spreads a matrix of input by CV charts over pages. ComputePageCount
// or SelectionLayout sets the rows and columns of a ModelPage, InitPagePosition puts it on a first
// input and CV, and NextPage steps on from there, so the layout has to be set before stepping.
// Inputs and CVs count from 1, and a selection of 0 means all of them. The last two tests cover
// the options for choosing one curve among overlaid files.
struct LayoutCase {
  int inputs, cvs, rows, cols, pages;
};

class PageCountTest : public ::testing::TestWithParam<LayoutCase> {};

// The page count is pages down times pages across, each rounded up: 6 inputs in 4 rows need 2 and
// 7 CVs in 5 columns need 2, so 4 pages; 40 by 40 gives 10 x 8 = 80.
TEST_P(PageCountTest, DefaultLayoutAndPages) {
  const auto& c = GetParam();
  ModelPage page;
  ComputePageCount(page, c.inputs, c.cvs);
  EXPECT_EQ(page.ChartRows, c.rows);
  EXPECT_EQ(page.ChartCols, c.cols);
  EXPECT_EQ(page.ChartPages, c.pages);
}

INSTANTIATE_TEST_SUITE_P(Matrices, PageCountTest,
                         ::testing::Values(LayoutCase{3, 2, 3, 2, 1}, LayoutCase{5, 5, 5, 5, 1},
                                           LayoutCase{6, 7, 4, 5, 4}, LayoutCase{40, 40, 4, 5, 80},
                                           LayoutCase{1, 1, 1, 1, 1}));

// Five inputs in 2 rows and seven CVs in 3 columns need 3 pages each way.
TEST(ModelPages, ChosenLayoutKeepsItsRowsAndCountsPagesOfTheWholeMatrix) {
  ModelPage page;
  page.UserChartLayout = true;
  page.ChartRows = 2;
  page.ChartCols = 3;
  ComputePageCount(page, 5, 7);
  EXPECT_EQ(page.ChartRows, 2);
  EXPECT_EQ(page.ChartPages, 3 * 3);
}

using Position = std::pair<int, int>;  // first input, first CV

TEST(ModelPages, NextRunsDownTheInputsThenAcrossTheCvs) {
  ModelPage page;
  ComputePageCount(page, 6, 7);
  InitPagePosition(page, 0, 0);
  std::vector<Position> seen{{page.PageFirstInput, page.PageFirstCv}};
  for (int i = 0; i < 4; ++i) {
    NextPage(page, 6, 7, 0, 0);
    seen.emplace_back(page.PageFirstInput, page.PageFirstCv);
  }
  // Four rows on from input 1 is 5; the next step, 9, is past the 6 inputs, so the input returns
  // to 1 and the CV moves on by five columns.
  EXPECT_EQ(seen, (std::vector<Position>{{1, 1}, {5, 1}, {1, 6}, {5, 6}, {1, 1}}));
}

TEST(ModelPages, OnePageStaysWhereItIs) {
  ModelPage page;
  ComputePageCount(page, 3, 2);
  NextPage(page, 3, 2, 0, 0);
  EXPECT_EQ(Position(page.PageFirstInput, page.PageFirstCv), Position(1, 1));
}

TEST(ModelPages, ASelectedInputStaysWhileTheCvsPage) {
  ModelPage page;
  SelectionLayout(page, 6, 7, 2, 0);
  EXPECT_EQ(page.ChartRows, 1);
  EXPECT_EQ(page.ChartCols, 5);
  // Marks the layout as chosen, so that a later ComputePageCount keeps its rows.
  EXPECT_TRUE(page.UserChartLayout);
  InitPagePosition(page, 2, 0);
  EXPECT_EQ(Position(page.PageFirstInput, page.PageFirstCv), Position(2, 1));
  NextPage(page, 6, 7, 2, 0);
  EXPECT_EQ(Position(page.PageFirstInput, page.PageFirstCv), Position(2, 6));
  NextPage(page, 6, 7, 2, 0);
  EXPECT_EQ(Position(page.PageFirstInput, page.PageFirstCv), Position(1, 1));
}

TEST(ModelPages, SelectionOfOneCvAndAllOfManyInputs) {
  ModelPage page;
  SelectionLayout(page, 7, 3, 0, 3);
  EXPECT_EQ(page.ChartRows, 4);
  EXPECT_EQ(page.ChartCols, 1);
}

TEST(ModelPages, ChartPositionsRunDownTheColumns) {
  // Chart indices start at 0, rows and columns at 1. With 4 rows, index 5 is row 5 % 4 + 1 = 2 and
  // column 5 / 4 + 1 = 2.
  EXPECT_EQ(PositionOfChart(0, 4).row, 1);
  EXPECT_EQ(PositionOfChart(0, 4).col, 1);
  EXPECT_EQ(PositionOfChart(3, 4).row, 4);
  EXPECT_EQ(PositionOfChart(5, 4).row, 2);
  EXPECT_EQ(PositionOfChart(5, 4).col, 2);
}

TEST(CurveChoice, OffersZeroAndEachChosenFileInItsCurveColour) {
  // Element n + 1 stands for .twn; element 0 is no file.
  common::ModelFileSelection selected{0, 1, 0, 1, 0};  // .tw0 and .tw2
  EXPECT_EQ(ChosenFiles(selected), (std::vector<int>{0, 2}));
  EXPECT_EQ(OverlaySeries(0, 2), 2);
  EXPECT_EQ(OverlaySeries(1, 2), 1);
  const auto options = CurveOptions("SHELL   ", selected);
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].caption, "Zero");
  EXPECT_EQ(options[0].color, forms::RGB(255, 255, 255));
  EXPECT_EQ(options[0].source, 'Z');
  EXPECT_EQ(options[1].caption, "SHELL.TW0");
  EXPECT_EQ(options[1].color, forms::RGB(255, 255, 0));  // light yellow
  EXPECT_EQ(options[1].source, '0');
  EXPECT_EQ(options[2].caption, "SHELL.TW2");
  EXPECT_EQ(options[2].color, forms::RGB(255, 0, 0));  // light red
  EXPECT_EQ(options[2].source, '2');
}

// Colours go with the series, not with the file. The first file takes the highest series, here 4,
// and the last takes series 1, light red as in the two-file case.
TEST(CurveChoice, FourFilesTakeTheFourColoursInReverse) {
  const auto options = CurveOptions("A", {0, 1, 1, 1, 1});
  ASSERT_EQ(options.size(), 5u);
  EXPECT_EQ(options[1].color, forms::RGB(255, 0, 255));
  EXPECT_EQ(options[2].color, forms::RGB(0, 0, 255));
  EXPECT_EQ(options[3].color, forms::RGB(255, 255, 0));
  EXPECT_EQ(options[4].color, forms::RGB(255, 0, 0));
}

}  // namespace
}  // namespace torve::models
