/*
 * Runs short value series through AnalyseValues and passes the result, together with the tag and a
 * data window, to AnalysisReport. The checks cover the statistics, the good segments, the filter
 * level, the low-perturbation flag and the report text. The same series is often analysed under
 * two tags, because the tag decides which points count as good and how segments are printed.
 * Expected reports are compared byte for byte, including the padding blanks and the CRLF line
 * ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "torve/identification/TagAnalysis.h"

namespace torve::identification {
namespace {

// The fourth field is true for kMv alone and the fifth for kCv alone, while kDv sets neither, so
// the tests can tell the three treatments apart.
const AnalysedTag kCv{"CV1             ", "Quality Variable", "NONE", false, true};
const AnalysedTag kMv{"MV1             ", "Safety Variable", "NONE", true, false};
const AnalysedTag kDv{"DV1             ", "Disturbance Variable", "LOG ", false, false};

// 100 rows: valid values alternating around `mean` at rows 1-40 and 61-100, missing between.
std::vector<float> TwoStretches(float mean, float deviation) {
  // Every row starts as the missing marker -999.99, so the rows the loop skips form the gap.
  std::vector<float> values(100, -999.99f);
  for (int row = 1; row <= 100; ++row) {
    // Rows are 1-based, hence the index row - 1. Each stretch has as many odd as even rows, which
    // keeps the average at `mean`: for 50 and 1, row 1 is 49 and row 2 is 51.
    if (row <= 40 || row > 60) values[row - 1] = mean + (row % 2 == 0 ? deviation : -deviation);
  }
  return values;
}

TEST(TagAnalysisTest, CvWithinItsDeviationsIsOneSegment) {
  const std::vector<float> values = {9, 11, 9, 11};
  const TagAnalysis a = AnalyseValues(values, kCv);
  EXPECT_EQ(a.count, 4);
  EXPECT_FLOAT_EQ(a.mean, 10);
  EXPECT_FLOAT_EQ(a.averageDeviation, 1);
  EXPECT_EQ(a.filterLevel, 0);
  EXPECT_EQ(AnalysisReport(a, kCv, 201, 204),
            "TagName: CV1             \r\nTagType: Quality Variable\r\nXform:   NONE\r\n"
            "Data Start:  201\r\nData End:    204\r\nAverage:     10.0\r\n"
            "Avg. Dev.:   1.000\r\nMax. Dev.:   1.000\r\nFilter Level:0\r\n"
            "Segments:    1\r\n  Segment 1 From 201 To 204\r\n");
}

// Segments are stored as 1-based rows for both tags; only the printing differs. With a data start
// of 201, row 61 prints as 201 + 61 - 1 = 261 for the CV and stays 61 for the MV.
TEST(TagAnalysisTest, CvSegmentsAreDataPointsAndMvSegmentsAreRows) {
  const std::vector<float> values = TwoStretches(50, 1);
  const TagAnalysis cv = AnalyseValues(values, kCv);
  ASSERT_EQ(cv.segments, (std::vector<std::pair<int, int>>{{1, 40}, {61, 100}}));
  const std::string cvReport = AnalysisReport(cv, kCv, 201, 300);
  EXPECT_NE(cvReport.find("  Segment 1 From 201 To 240\r\n  Segment 2 From 261 To 300"),
            std::string::npos);
  const TagAnalysis mv = AnalyseValues(values, kMv);
  ASSERT_EQ(mv.segments, cv.segments);
  const std::string mvReport = AnalysisReport(mv, kMv, 201, 300);
  EXPECT_NE(mvReport.find("  Segment 1 From 1 To 40\r\n  Segment 2 From 61 To 100"),
            std::string::npos);
  EXPECT_EQ(mvReport.find("Filter Level:"), std::string::npos);
}

struct LevelCase {
  float mean;
  float deviation;
  int level;
};

class FilterLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(FilterLevelTest, FollowsTheRelativeDeviation) {
  // Two values placed evenly around the mean make the average deviation equal to `deviation`.
  const std::vector<float> values = {GetParam().mean - GetParam().deviation,
                                     GetParam().mean + GetParam().deviation};
  EXPECT_EQ(AnalyseValues(values, kCv).filterLevel, GetParam().level);
}

// The level follows deviation over mean: 1 / 10 = 0.1 still gives 0, while 0.12 and 0.3 give 1. A
// zero mean allows no such ratio and gives 5 for tiny and large deviations alike.
INSTANTIATE_TEST_SUITE_P(Cases, FilterLevelTest,
                         ::testing::Values(LevelCase{10, 1, 0}, LevelCase{10, 1.2f, 1},
                                           LevelCase{0, 0.00001f, 5}, LevelCase{0, 3, 5},
                                           LevelCase{10, 3, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

struct PerturbationCase {
  float mean;
  float deviation;
  bool warned;
};

class PerturbationTest : public ::testing::TestWithParam<PerturbationCase> {};

TEST_P(PerturbationTest, WarnsOnlyForSmallMovesAroundAPositiveMean) {
  const std::vector<float> values = {GetParam().mean - GetParam().deviation,
                                     GetParam().mean + GetParam().deviation};
  const TagAnalysis a = AnalyseValues(values, kDv);
  EXPECT_EQ(a.lowPerturbation, GetParam().warned);
  const std::string report = AnalysisReport(a, kDv, 1, 2);
  EXPECT_EQ(report.find("WARNING - NOT SUFFICIENT PERTURBATIONS") != std::string::npos,
            GetParam().warned);
  EXPECT_EQ(report.find("Filter Level:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, PerturbationTest,
                         ::testing::Values(PerturbationCase{100, 0.5f, true},
                                           PerturbationCase{100, 1, false},
                                           PerturbationCase{100, 2, false},
                                           PerturbationCase{-100, 0.5f, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TagAnalysisTest, NoValidValueReportsZerosAndNoSegment) {
  const std::vector<float> values(5, -999.99f);
  const TagAnalysis a = AnalyseValues(values, kMv);
  EXPECT_EQ(AnalysisReport(a, kMv, 1, 5),
            "TagName: MV1             \r\nTagType: Safety Variable\r\nXform:   NONE\r\n"
            "Data Start:  1\r\nData End:    5\r\nAverage:     0.0\r\n"
            "Avg. Dev.:   0.000\r\nMax. Dev.:   0.000\r\nFilter Level:0\r\n"
            "Segments:    0\r\nERROR - No Good Data Segements\r\n");
}

// Ten segments are the most that are kept; one more empties the whole list instead of cutting it
// to ten.
TEST(TagAnalysisTest, AnEleventhSegmentMeansNone) {
  std::vector<float> values;
  for (int stretch = 0; stretch < 11; ++stretch) {
    values.insert(values.end(), {9, 11, -999.99f});
  }
  const TagAnalysis a = AnalyseValues(values, kCv);
  EXPECT_TRUE(a.segments.empty());
  EXPECT_EQ(a.filterLevel, 0);
  // Each stretch takes three values, so the first 30 hold exactly ten.
  std::vector<float> ten(values.begin(), values.begin() + 30);
  EXPECT_EQ(AnalyseValues(ten, kCv).segments.size(), 10u);
}

TEST(TagAnalysisTest, SetpointTagHasNoFilterLevelAndEveryValidPointIsGood) {
  // 19 ones and an outlier ten average deviations from the mean.
  std::vector<float> values(19, 1.0f);
  // The mean is 119 / 20 = 5.95 and the average deviation 9.405, so 100 lies 94.05 away, ten times
  // that. kDv drops row 20 for it, kMv keeps it.
  values.push_back(100);
  const TagAnalysis a = AnalyseValues(values, kMv);
  EXPECT_EQ(a.filterLevel, 0);
  EXPECT_EQ(a.segments, (std::vector<std::pair<int, int>>{{1, 20}}));
  EXPECT_EQ(AnalyseValues(values, kDv).segments, (std::vector<std::pair<int, int>>{{1, 19}}));
}

}  // namespace
}  // namespace torve::identification
