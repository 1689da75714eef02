#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "torve/simulation/GridSave.h"

namespace torve::simulation {
namespace {

using Cell = std::tuple<TuningGrid, int, int>;

// One CV, one MV, no DV; every cell holds "0.0" unless set.
struct Grids {
  common::TagTable tags;
  std::map<Cell, std::string> texts;
  Grids() {
    tags.NumCV = 1;
    tags.NumMV = 1;
    tags.OutputNames[1] = common::PadName("TI100");
    tags.InputNames[1] = common::PadName("FC1");
    for (int p = 1; p <= 15; ++p) texts[{TuningGrid::Trajectory, p + 1, 0}] = std::to_string(p);
  }
  GridTexts Cells() const {
    return [this](TuningGrid grid, int row, int col) {
      const auto at = texts.find({grid, row, col});
      return at == texts.end() ? std::string("0.0") : at->second;
    };
  }
};

TEST(ReadTuningGridsTest, ConvertsEveryKindOfCell) {
  Grids g;
  g.texts[{TuningGrid::Cv, 2, 10}] = "+INF";
  g.texts[{TuningGrid::Cv, 2, 19}] = "-INF";
  g.texts[{TuningGrid::Cv, 2, 6}] = "1.235";
  g.texts[{TuningGrid::Cv, 2, 9}] = "OFF";
  g.texts[{TuningGrid::Cv, 2, 16}] = "CALC";
  g.texts[{TuningGrid::Mv, 2, 10}] = "LO";
  g.texts[{TuningGrid::Mv, 2, 16}] = "REV";
  g.texts[{TuningGrid::Mv, 2, 1}] = "+INF";
  g.texts[{TuningGrid::Trajectory, 3, 0}] = "30";
  g.texts[{TuningGrid::Trajectory, 3, 1}] = "12.5";
  common::TuningData tuning;
  common::ProcessData data;
  data.Dv[1].DvProcessValue = 7;  // no DV grid: kept
  ASSERT_FALSE(ReadTuningGrids(g.Cells(), g.tags, tuning, data));
  EXPECT_EQ(tuning.Cv[1].CvTargetHighHigh, 1000000);
  EXPECT_EQ(tuning.Cv[1].CvValidLow, -1000000);
  EXPECT_EQ(tuning.Cv[1].CvPenaltyHigh, 1.235f);
  EXPECT_EQ(data.Cv[1].CvStatus, "OFF ");
  EXPECT_EQ(data.Cv[1].CvQuality, "CALC");
  EXPECT_EQ(data.Mv[1].MvAntiWindup, -1);
  EXPECT_EQ(tuning.Mv[1].MvAction, -1);
  EXPECT_EQ(tuning.Mv[1].MvLimitHigh, 1000000);
  EXPECT_EQ(tuning.TrajectoryTime[2], 30);
  EXPECT_EQ(tuning.TrajectoryPenalty[2], 12.5f);
  EXPECT_EQ(data.Dv[1].DvProcessValue, 7);
}

TEST(ReadTuningGridsTest, AntiWindupWords) {
  for (const auto& [word, code] : {std::pair{"OK", 0}, std::pair{"HI", 1}, std::pair{"LO", -1}}) {
    Grids g;
    g.texts[{TuningGrid::Mv, 2, 10}] = word;
    common::TuningData tuning;
    common::ProcessData data;
    ASSERT_FALSE(ReadTuningGrids(g.Cells(), g.tags, tuning, data));
    EXPECT_EQ(data.Mv[1].MvAntiWindup, code) << word;
  }
}

struct UnreadableCase {
  TuningGrid grid;
  int row, col;
  const char* text;
  const char* message;
};

class UnreadableCellTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableCellTest, RefusesTheWholeSave) {
  const auto& c = GetParam();
  Grids g;
  g.texts[{c.grid, c.row, c.col}] = c.text;
  common::TuningData tuning;
  common::ProcessData data;
  tuning.Cv[1].CvTargetHigh = 42;
  const auto before = tuning.Cv[1];
  const auto cell = ReadTuningGrids(g.Cells(), g.tags, tuning, data);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->grid, c.grid);
  EXPECT_EQ(cell->col, c.col);
  EXPECT_EQ(tuning.Cv[1], before);
  EXPECT_EQ(UnreadableCellMessage(*cell, g.tags), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, UnreadableCellTest,
    ::testing::Values(
        UnreadableCase{TuningGrid::Cv, 2, 3, "abc",
                       "Please Enter a Numeric Value\r\nCV Grid, TI100, Column 3"},
        UnreadableCase{TuningGrid::Mv, 2, 18, "",
                       "Please Enter a Numeric Value\r\nMV Grid, FC1, Column 18"},
        UnreadableCase{TuningGrid::Trajectory, 4, 0, "40000",
                       "Please Enter a Numeric Value\r\nTrajectory Grid, Point 3, Column 0"},
        UnreadableCase{TuningGrid::Trajectory, 2, 1, "+INF",
                       "Please Enter a Numeric Value\r\nTrajectory Grid, Point 1, Column 1"}));

}  // namespace
}  // namespace torve::simulation
