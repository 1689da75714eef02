// The fit comparison read back from an identification report.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "torve/identification/CompareReport.h"

namespace torve::identification {
namespace {

std::string Format(const char* pattern, auto... values) {
  char line[200];
  std::snprintf(line, sizeof line, pattern, values...);
  return line;
}

// One CV's fit table as the identification program writes it: the two fit lines, the segment
// line and `points` lines whose values are point + 0.1, + 0.2, + 0.3, + 0.4, numbered from
// `firstPoint`.
std::string Block(const std::string& cv, double fullChi, double fullR, double firstChi,
                  double firstR, int points, int firstPoint = 1) {
  std::string text =
      "       ACTUAL/XFRM      FILTERED         FULL ID MODEL     1st ORDER MODEL\r\n";
  text += Format("  FULLID: CHI-SQ = %15.8E     R-SQUARE = %7.3f\r\n", fullChi, fullR);
  text += Format("  1stORD: CHI-SQ = %15.8E     R-SQUARE = %7.3f\r\n", firstChi, firstR);
  text += Format("  %-16s SEGMENT NUMBER = %5d\r\n", cv.c_str(), 1);
  for (int p = 1; p <= points; ++p) {
    text += Format("%5d%15.5E   %15.5E   %15.5E   %15.5E\r\n", firstPoint + p - 1, p + 0.1, p + 0.2,
                   p + 0.3, p + 0.4);
  }
  return text;
}

const std::string kHeader = "\"        TEST    \"\r\n\"2026/12/13\"\r\n\"19:00: 0\"\r\n";

TEST(CompareReport, OnlyTheChosenCvIsDrawnWithItsOwnFigures) {
  const std::string report =
      kHeader + Block("CV1", 1.5, 0.9, 2.5, 0.8, 3) + Block("CV2", 12.25, 0.953, 0.0123, 1.0, 2);
  const CompareScan scan = ScanCompareReport(report, "CV2             ", false);
  ASSERT_EQ(scan.Points.size(), 3u);
  EXPECT_FLOAT_EQ(scan.Points[0][0], 1.1f);  // raw
  EXPECT_FLOAT_EQ(scan.Points[0][1], 1.3f);  // full model
  EXPECT_FLOAT_EQ(scan.Points[0][2], 1.2f);  // validated
  EXPECT_FLOAT_EQ(scan.Points[1][3], 2.4f);  // first order
  EXPECT_EQ(scan.Points[2],
            (std::array<float, 4>{kMissingPoint, kMissingPoint, kMissingPoint, kMissingPoint}));
  EXPECT_EQ(CompareTitle(scan),
            "Comparison of RAW, VALIDATED and MODEL FIT DATA:  Chi-Sq = 12.25/0.012,  R-Sq = "
            "0.953/1.000");
}

TEST(CompareReport, ABlockEndsAtTheNextFitLine) {
  const std::string report =
      kHeader + Block("CV1", 1, 0.5, 1, 0.5, 480) + Block("CV2", 1, 0.5, 1, 0.5, 5);
  const CompareScan scan = ScanCompareReport(report, "CV1", false);
  ASSERT_EQ(scan.Points.size(), 481u);
  EXPECT_FLOAT_EQ(scan.Points[479][0], 480.1f);
  EXPECT_EQ(scan.Points[480][0], kMissingPoint);
}

TEST(CompareReport, AnIntegratingCvHasNoRawSeries) {
  const CompareScan scan =
      ScanCompareReport(kHeader + Block("RAMP1", 1, 0.5, 1, 0.5, 4), "RAMP1", true);
  ASSERT_EQ(scan.Points.size(), 5u);
  for (const auto& point : scan.Points) EXPECT_EQ(point[0], kMissingPoint);
  EXPECT_FLOAT_EQ(scan.Points[3][1], 4.3f);
}

TEST(CompareReport, NoBlockGivesNoPoints) {
  const std::string report = kHeader + Block("CV1", 1, 0.5, 1, 0.5, 3);
  EXPECT_TRUE(ScanCompareReport(report, "CV3", false).Points.empty());
  EXPECT_TRUE(ScanCompareReport("", "CV1", false).Points.empty());
}

TEST(CompareReport, ANumberThatCannotBeReadKeepsThePreviousFigure) {
  std::string report = kHeader + Block("CV1", 3, 0.75, 4, 0.5, 1);
  report +=
      "  FULLID: CHI-SQ = ***************     R-SQUARE = *******\r\n"
      "  1stORD: CHI-SQ =  0.50000000E+01     R-SQUARE =   0.250\r\n";
  report += Format("  %-16s SEGMENT NUMBER = %5d\r\n", "CV1", 2) + "    0\r\n";
  const CompareScan scan = ScanCompareReport(report, "CV1", false);
  EXPECT_FLOAT_EQ(scan.FullChiSquare, 3.0f);
  EXPECT_FLOAT_EQ(scan.FullRSquare, 0.75f);
  EXPECT_FLOAT_EQ(scan.FirstChiSquare, 5.0f);
  EXPECT_FLOAT_EQ(scan.FirstRSquare, 0.25f);
  EXPECT_EQ(scan.Points.size(), 3u);  // one point and its gap, then the empty second block's gap
}

// Points keep the numbers the report gives them, block after block; a block's closing gap takes
// the number after its last point.
TEST(CompareReport, EachPointKeepsItsNumberInTheReport) {
  const std::string report =
      kHeader + Block("CV1", 1, 0.5, 1, 0.5, 3, 63) + Block("CV1", 1, 0.5, 1, 0.5, 2, 1200);
  const CompareScan scan = ScanCompareReport(report, "CV1", false);
  EXPECT_EQ(scan.PointNumbers, (std::vector<int>{63, 64, 65, 66, 1200, 1201, 1202}));
  EXPECT_EQ(scan.PointNumbers.size(), scan.Points.size());
}

// A point number beyond the 32-bit whole numbers ends the block as one of 0 or less does: no point
// is counted under a number it cannot carry.
TEST(CompareReport, APointNumberBeyondThirtyTwoBitsEndsTheBlock) {
  const std::string report = kHeader + Block("CV1", 1, 0.5, 1, 0.5, 2) +
                             "2147483648    1.0E+00    2.0E+00    3.0E+00    4.0E+00\r\n";
  const CompareScan scan = ScanCompareReport(report, "CV1", false);
  EXPECT_EQ(scan.PointNumbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(scan.Points.size(), 3u);
  EXPECT_EQ(scan.Points[2][0], kMissingPoint);
}

TEST(CompareReport, AtMostTheChartBufferIsRead) {
  const CompareScan scan = ScanCompareReport(
      kHeader + Block("CV1", 1, 0.5, 1, 0.5, kMaxComparePoints + 10), "CV1", false);
  EXPECT_EQ(scan.Points.size(), static_cast<std::size_t>(kMaxComparePoints));
}

}  // namespace
}  // namespace torve::identification
