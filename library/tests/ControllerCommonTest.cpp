#include <gtest/gtest.h>

#include "torve/library/ControllerCommon.h"
#include "torve/library/RandomUniform.h"

namespace torve::library {
namespace {

TEST(ControllerCommon, FreshAreaHoldsZerosAndBlankTexts) {
  auto cc = CreateControllerCommon();
  EXPECT_EQ(cc->NCV, 0);
  EXPECT_TRUE(cc->CV_NAMES(40).IsBlank());
  EXPECT_EQ(cc->TAG_XFORM(80), "    ");
  EXPECT_EQ(cc->STEP_RESPONSES(40, 40, 2880), 0.0f);
  EXPECT_EQ(cc->SOLN_PASS, 1);
  EXPECT_EQ(cc->MOVE_SUP_TYPE, -1);
}

TEST(ControllerCommon, OneAreaPerProcessKeepsItsContents) {
  ControllerCommon& area = CONTROLLER_COMMON();
  EXPECT_EQ(area.SOLN_PASS, 1);
  area.NCV = 7;
  EXPECT_EQ(&CONTROLLER_COMMON(), &area);
  EXPECT_EQ(CONTROLLER_COMMON().NCV, 7);
}

TEST(ControllerCommon, TablesStoreTheirFirstIndexFastest) {
  auto cc = CreateControllerCommon();
  cc->FREE_PRED(2, 1) = 1.0f;
  cc->FREE_PRED(1, 2) = 2.0f;
  EXPECT_EQ(cc->FREE_PRED.v[1], 1.0f);
  EXPECT_EQ(cc->FREE_PRED.v[40], 2.0f);
  // The step responses keep each pair's series over the steps together.
  cc->STEP_RESPONSES(1, 1, 2) = 3.0f;
  cc->STEP_RESPONSES(1, 2, 1) = 4.0f;
  cc->STEP_RESPONSES(2, 1, 1) = 5.0f;
  EXPECT_EQ(cc->STEP_RESPONSES.v[1], 3.0f);
  EXPECT_EQ(cc->STEP_RESPONSES.v[2880], 4.0f);
  EXPECT_EQ(cc->STEP_RESPONSES.v[2880 * 40], 5.0f);
  EXPECT_EQ(cc->STEP_RESPONSES.Series(1, 2), &cc->STEP_RESPONSES(1, 2, 1));
  cc->MV_RESULT_BLOCK(1, 2) = 5.0f;
  EXPECT_EQ(cc->MV_RESULT_BLOCK.v[30], 5.0f);  // row 2 begins after the 30 values of row 1
}

TEST(ControllerCommon, IndexConventions) {
  auto cc = CreateControllerCommon();
  cc->NMV = 3;
  cc->NCV = 2;
  cc->NFF = 1;
  cc->NM = 10;
  cc->NP = 30;
  struct Row {
    int got, want;
  };
  const Row rows[] = {
      {TagOfMv(*cc, 3), 3},          {TagOfCv(*cc, 1), 4},
      {TagOfFeedforward(*cc, 1), 6}, {ModelInputOfFeedforward(*cc, 1), 4},
      {TagOfModelInput(*cc, 3), 3},  {TagOfModelInput(*cc, 4), 6},
      {MoveVariable(*cc, 2, 3), 13}, {TrajectoryRow(*cc, 2, 5), 35},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(ControllerCommon, ClearingResetsTheRunDataAndReseeds) {
  auto cc = CreateControllerCommon();
  cc->CV_NAMES(3) = "FLOW";
  cc->CV_PV(40) = 5.0f;
  cc->CV_LAB_TIME_OLD(1) = 260507.0905;
  cc->FREE_PRED(7, 2880) = 12.0f;
  cc->MV_HOLD(30) = 2.0f;
  cc->MOVE_PLAN(300) = 0.5f;
  cc->CV_RESULT_BLOCK(1, 3) = 9.0f;
  cc->TAG_SCALE(1) = 2.0f;  // tag data are not part of the clearing
  cc->RANDOM_STATE = 77;
  ClearControllerData(*cc);
  EXPECT_TRUE(cc->CV_NAMES(3).IsBlank());
  EXPECT_EQ(cc->CV_PV(40), 0.0f);
  EXPECT_EQ(cc->CV_LAB_TIME_OLD(1), 0.0);
  EXPECT_EQ(cc->FREE_PRED(7, 2880), -1000.0f);
  EXPECT_EQ(cc->FREE_PRED(1, 1), -1000.0f);
  EXPECT_EQ(cc->MV_HOLD(30), 0.0f);
  EXPECT_EQ(cc->MOVE_PLAN(300), 0.0f);
  EXPECT_EQ(cc->CV_RESULT_BLOCK(1, 3), 0.0f);
  EXPECT_EQ(cc->TAG_SCALE(1), 2.0f);
  std::int32_t seed = 0;
  EXPECT_EQ(RANDOM_UNIFORM(*cc, seed), static_cast<float>(48271.0 * 0x1p-31));
}

TEST(FixedText, PadsTruncatesAndComparesExactly) {
  FixedText<4> w("ON");
  EXPECT_EQ(w.View(), "ON  ");
  EXPECT_TRUE(w == "ON  ");
  EXPECT_TRUE(w == "ON");
  EXPECT_FALSE(w == "on  ");
  FixedText<4> longer("GOODNESS");
  EXPECT_EQ(longer.View(), "GOOD");
  EXPECT_EQ(FixedText<8>("ABC").Trimmed(), "ABC");
}

}  // namespace
}  // namespace torve::library
