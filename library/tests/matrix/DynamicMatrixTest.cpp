#include "matrix/DynamicMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace torve::library {
namespace {

// S(c, i, k) = 100 c + 10 i + k / 100: every entry tells where it came from.
float Response(int c, int i, int k) {
  return 100.0f * static_cast<float>(c) + 10.0f * static_cast<float>(i) +
         static_cast<float>(k) / 100.0f;
}

// Two CVs with 3 points (T = 1, 5, 60), two MVs with 10 moves at steps 1, 2, 3, ...; horizon 60.
class DynamicMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ControllerCommon& d = *cc;
    d.NCV = 2;
    d.NMV = 2;
    d.NP = 3;
    d.NM = 10;
    d.MAXSS = 60;
    for (int c = 1; c <= 2; ++c) {
      d.TRAJEC(c, 1) = 1;
      d.TRAJEC(c, 2) = 5;
      d.TRAJEC(c, 3) = 60;
      for (int i = 1; i <= 2; ++i) {
        d.MV_ACTS_ON(c, i) = 1;
        for (int k = 1; k <= 60; ++k) d.STEP_RESPONSES(c, i, k) = Response(c, i, k);
      }
    }
    for (int j = 1; j <= 10; ++j) d.MOVE_TIMES(j) = j;
  }
  float A(int row, int col) const { return cc->MATRIX_A(row, col); }

  static constexpr int kPointRows = 6;
  static constexpr int kRows = 6 + 20;
  std::unique_ptr<ControllerCommon> cc = CreateControllerCommon();
};

TEST_F(DynamicMatrixTest, CvRowsHoldTheResponseAtEachPointToEachEarlierMove) {
  MAKE_MATRIX_A(*cc);
  // CV 1, MV 1 (columns 1 and 2 are its moves at steps 1 and 2).
  EXPECT_EQ(A(1, 1), Response(1, 1, 1));
  EXPECT_EQ(A(1, 2), 0.0f);
  EXPECT_EQ(A(2, 1), Response(1, 1, 5));
  EXPECT_EQ(A(2, 2), Response(1, 1, 4));
  EXPECT_EQ(A(2, 6), 0.0f);  // move 6 at step 6 is after the point
  EXPECT_EQ(A(3, 1), Response(1, 1, 60));
  EXPECT_EQ(A(3, 2), Response(1, 1, 60));
  EXPECT_EQ(A(3, 10), Response(1, 1, 60));
  // CV 2, MV 2 (columns 11..20).
  EXPECT_EQ(A(5, 13), Response(2, 2, 3));
  EXPECT_EQ(A(6, 20), Response(2, 2, 60));
}

TEST_F(DynamicMatrixTest, DisturbanceOnlyMvHasNoEntriesInThatCvsRows) {
  cc->MV_ACTS_ON(1, 2) = 0;
  MAKE_MATRIX_A(*cc);
  for (int row = 1; row <= 3; ++row) {
    for (int col = 11; col <= 20; ++col) EXPECT_EQ(A(row, col), 0.0f) << row << "," << col;
  }
  EXPECT_EQ(A(4, 11), Response(2, 2, 1));
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(A(kPointRows + 10 + j, 11), 1.0f);
}

TEST_F(DynamicMatrixTest, MvRowsSumTheFirstMovesOfTheirMv) {
  MAKE_MATRIX_A(*cc);
  const int row = kPointRows + 13;  // MV 2 after its first 3 moves
  for (int col = 1; col <= 20; ++col) {
    EXPECT_EQ(A(row, col), (col >= 11 && col <= 13) ? 1.0f : 0.0f) << "column " << col;
  }
}

TEST_F(DynamicMatrixTest, SparseCopyLeavesOutTinyEntriesAndKeepsRowStarts) {
  cc->STEP_RESPONSES(1, 1, 5) = 5.0E-7f;  // point T = 5, move 1
  cc->STEP_RESPONSES(1, 1, 4) = -9.0E-7f;  // point T = 5, move 2
  for (int k = 1; k <= 60; ++k) cc->STEP_RESPONSES(2, 1, k) = cc->STEP_RESPONSES(2, 2, k) = 0.0f;
  MAKE_MATRIX_A(*cc);
  EXPECT_EQ(cc->MATRIX_A_IDX(1), kRows + 2);
  // Row 2 (CV 1 at T = 5): moves 1 and 2 of MV 1 are left out; MV 2's five moves remain.
  EXPECT_EQ(cc->MATRIX_A_IDX(3) - cc->MATRIX_A_IDX(2), 5 + 3);
  // Rows 4..6 (CV 2) have no entries at all.
  for (int r = 4; r <= 6; ++r) EXPECT_EQ(cc->MATRIX_A_IDX(r + 1), cc->MATRIX_A_IDX(r)) << r;
}

// The sparse copy holds exactly the dense entries of magnitude 0.000001 or more, columns in order.
TEST_F(DynamicMatrixTest, SparseCopyReproducesTheDenseMatrix) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> value(-2.0E-6f, 2.0E-6f);
  for (int c = 1; c <= 2; ++c) {
    for (int i = 1; i <= 2; ++i) {
      for (int k = 1; k <= 60; ++k) cc->STEP_RESPONSES(c, i, k) = value(gen);
    }
  }
  cc->TRAJEC(2, 2) = 17;
  MAKE_MATRIX_A(*cc);
  for (int r = 1; r <= kRows; ++r) {
    int pos = cc->MATRIX_A_IDX(r);
    for (int col = 1; col <= 20; ++col) {
      const float a = A(r, col);
      if (std::fabs(a) < 0.000001f) continue;
      ASSERT_LT(pos, cc->MATRIX_A_IDX(r + 1)) << "row " << r << " ends before column " << col;
      EXPECT_EQ(cc->MATRIX_A_IDX(pos), col);
      EXPECT_EQ(cc->MATRIX_A_VAL(pos), a);
      ++pos;
    }
    EXPECT_EQ(pos, cc->MATRIX_A_IDX(r + 1)) << "row " << r;
  }
}

TEST_F(DynamicMatrixTest, RebuildClearsEntriesOfAPreviousLargerController) {
  MAKE_MATRIX_A(*cc);
  cc->MV_ACTS_ON(1, 1) = 0;
  cc->NMV = 1;
  MAKE_MATRIX_A(*cc);
  EXPECT_EQ(A(1, 1), 0.0f);
  EXPECT_EQ(A(7, 1), 1.0f);
  EXPECT_EQ(cc->MATRIX_A_IDX(1), 6 + 10 + 2);
}

}  // namespace
}  // namespace torve::library
