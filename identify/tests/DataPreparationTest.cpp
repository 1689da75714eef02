/*
 * Checks the preparation of the measured series before a fit: transformation, validation into
 * segments of good values, detrending, filtering, and the conversion of inputs into moves and
 * gaps. Most groups run a table of cases through one function and compare the data it changed in
 * place, the segment bounds and the returned codes. Data and segment lists are indexed from 1
 * while the expected lists start at 0, hence the shifts by one throughout.
 */
#include <gtest/gtest.h>

#include <string>

#include "TablesBuilder.h"
#include "torve/identify/DataPreparation.h"

namespace torve::identify {
namespace {

using testing::make_tables;
constexpr float M = MISSING_VALUE;

// Drops the unused element 0 so that a 1-based table can be compared with a plain list.
std::vector<float> series_of(const float* x, int n) {
  return {x + 1, x + 1 + n};
}

struct TransformCase {
  std::string transform;
  std::vector<float> file;  // file values 1..
  // Position in the file, from 1, of the value that has to end up at index 1.
  int firstPoint;
  std::vector<float> expected;
};

// The fixture holds nothing; it ties the case type to TEST_P, and the instantiation below supplies
// the cases.
class TransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformTest, TransformsAndShifts) {
  const TransformCase& c = GetParam();
  std::vector<float> s(c.file.size() + 1, 0.0f);
  std::copy(c.file.begin(), c.file.end(), s.begin() + 1);
  // The expected list sets the number of points used, so firstPoint - 1 + used must not exceed the
  // number of file values.
  const int used = static_cast<int>(c.expected.size());
  transform_and_shift(s.data(), c.firstPoint, used, c.transform);
  for (int k = 0; k < used; ++k) EXPECT_FLOAT_EQ(s[k + 1], c.expected[k]) << k;
}

// The logarithm has base 10, and zero or negative values become missing. With first point 2 the
// values 1, 10, 1000 lose the 1 and give 1 and 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTest,
    ::testing::Values(TransformCase{"LOG ", {100, 0.001f, 0, M, -5}, 1, {2, -3, M, M, M}},
                      TransformCase{"NONE", {100, 0.001f, 0, M}, 1, {100, 0.001f, 0, M}},
                      TransformCase{"SQRT", {4, 9}, 1, {4, 9}},
                      TransformCase{"LOG", {100}, 1, {100}},  // compared on all four characters
                      TransformCase{"NONE", {1, 2, 3, 4, 5}, 3, {3, 4, 5}},
                      TransformCase{"LOG ", {1, 10, 1000}, 2, {1, 3}}));

struct InputCase {
  const char* name;
  std::vector<float> values;
  char setpoint;
  int error;
  bool warning;
  int level;
  std::vector<std::pair<int, int>> segments;
  // A position in the file, not an index into the table; 0 where no such error is expected.
  int errorPosition;
};

class ValidateInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(ValidateInputTest, FindsErrorsLevelAndSegments) {
  const InputCase& c = GetParam();
  const int n = static_cast<int>(c.values.size());
  auto t = make_tables(n, 1, 5);
  // A first point other than 1 shows whether a reported position is converted: table index 21 must
  // come back as 101 + 21 - 1 = 121.
  t->FirstPoint = 101;
  std::copy(c.values.begin(), c.values.end(), t->moves(1) + 1);
  const ValidationOutcome v = VALIDATE_INPUT(*t, 1, c.setpoint);
  EXPECT_EQ(v.error, c.error) << c.name;
  EXPECT_EQ(v.perturbationWarning, c.warning) << c.name;
  EXPECT_EQ(t->InputFilterLevel[1], c.level) << c.name;
  EXPECT_EQ(v.segmentErrorPosition, c.errorPosition) << c.name;
  const VarSegments& s = t->InputSegs[1];
  // A wrong count has to stop the test here, because the loop below indexes the expected list by
  // it.
  ASSERT_EQ(s.count, static_cast<int>(c.segments.size())) << c.name;
  for (int i = 1; i <= s.count; ++i) {
    EXPECT_EQ(s.start[i], c.segments[i - 1].first) << c.name;
    EXPECT_EQ(s.end[i], c.segments[i - 1].second) << c.name;
  }
  // Without a segment the first start is still set, to the last point.
  if (s.count == 0) {
    EXPECT_EQ(s.start[1], n);
  }
}

// The many zeros keep the mean absolute deviation small. With -998.9 and 20 zeros the mean is
// -47.6 and the mean absolute deviation 90.6, so the far value lies more than ten of these away.
std::vector<float> zeros_after(std::vector<float> v, int zeros) {
  v.insert(v.end(), zeros, 0.0f);
  return v;
}

// Each valid value is a run of its own, since a missing value follows it: 1, M, 2, M and so on.
// Run r starts at index 2r - 1, so the eleventh starts at 21.
std::vector<float> alternating(int runs) {
  std::vector<float> v;
  for (int r = 0; r < runs; ++r) v.insert(v.end(), {r + 1.0f, M});
  return v;
}

// The two cases that hardly move both have mean 100 and mean absolute deviation 0.5. A largest
// deviation of 1.5 gives error 3 with the warning, while one of 2.5 leaves the warning alone with
// code -1 and also drops both far points. In the outlier case 1000 lies 918.4 from the mean of
// 81.6, seven times the mean absolute deviation of 131.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateInputTest,
    ::testing::Values(
        InputCase{"all missing", {M, -999.0f, M}, ' ', 1, false, 0, {}, 0},
        // -999.0 is missing, -998.9 is valid: a setpoint takes every valid value, however far.
        InputCase{"missing threshold",
                  zeros_after({-998.9f, -999.0f}, 20),
                  'X',
                  0,
                  false,
                  1,
                  {{1, 1}, {3, 22}},
                  0},
        InputCase{"far values are outliers",
                  zeros_after({-998.9f, -999.0f}, 20),
                  ' ',
                  0,
                  false,
                  1,
                  {{3, 22}},
                  0},
        // The outlier at 1000 is dropped from an ordinary input, kept by a setpoint.
        InputCase{"outlier dropped",
                  {10, 12, 10, 12, 10, 12, 10, 12, 10, 12, 10, 12, 1000, 10},
                  ' ',
                  0,
                  false,
                  1,
                  {{1, 12}, {14, 14}},
                  0},
        InputCase{
            "setpoint keeps outlier", {10, 12, 10, 12, 1000, 10}, 'X', 0, false, 1, {{1, 6}}, 0},
        InputCase{
            "mean 10 deviation 3 gives level 0", {7, 13, 7, 13}, ' ', 0, false, 0, {{1, 4}}, 0},
        InputCase{
            "hardly moves: warning and error",
            {98.5f, 101.5f, 99.75f, 100.25f, 99.75f, 100.25f, 99.75f, 100.25f, 99.75f, 100.25f},
            ' ',
            3,
            true,
            0,
            {{1, 10}},
            0},
        // Deviations of exactly 5 mean absolute deviations are outliers.
        InputCase{"large single deviation: warning alone",
                  {97.5f, 102.5f, 100, 100, 100, 100, 100, 100, 100, 100},
                  ' ',
                  -1,
                  true,
                  0,
                  {{3, 10}},
                  0},
        InputCase{"negative mean never warns",
                  {-100.25f, -99.75f, -100.25f, -99.75f},
                  ' ',
                  0,
                  false,
                  0,
                  {{1, 4}},
                  0},
        InputCase{"ten runs are accepted",
                  alternating(10),
                  'X',
                  0,
                  false,
                  0,
                  {{1, 1},
                   {3, 3},
                   {5, 5},
                   {7, 7},
                   {9, 9},
                   {11, 11},
                   {13, 13},
                   {15, 15},
                   {17, 17},
                   {19, 19}},
                  0},
        InputCase{"eleven runs", alternating(11), 'X', 2, false, 0, {}, 121}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Move k is value k + 1 minus value k, so n values give n - 1 moves. A gap is the distance back to
// the nearest earlier move that is not zero, or n if there is none: with moves only at 2 and 5 of
// six points, the gaps are 6, 6, 1, 2, 3, 1.
TEST(InputMoves, FilterMovesAndGaps) {
  struct Row {
    std::vector<float> values;
    char setpoint;
    int level;
    std::vector<float> moves;  // 1..n-1
    std::vector<int> gaps;     // 1..n
  };
  // Level 3 keeps 0.3 of the previous filtered value and takes 0.7 of the new one: 0, 10, 10, 10
  // becomes 0, 7, 9.1, 9.73, whose differences are the expected 7, 2.1 and 0.63.
  const std::vector<Row> rows = {
      // A move below the dead band is 0 and does not end a gap.
      {{1, 1, 2, 2.000009f, 2.000009f, 3}, ' ', 0, {0, 1, 0, 0, 0.999991f}, {6, 6, 1, 2, 3, 1}},
      // Level 3 filters from the second point of the segment; a setpoint is never filtered.
      {{0, 10, 10, 10}, ' ', 3, {7, 2.1f, 0.63f}, {4, 1, 1, 1}},
      {{0, 10, 10, 10}, 'X', 3, {10, 0, 0}, {4, 1, 2, 3}},
  };
  for (const Row& r : rows) {
    const int n = static_cast<int>(r.values.size());
    auto t = make_tables(n, 1, 1);
    // The same table holds the input's values before the call and its moves after it.
    std::copy(r.values.begin(), r.values.end(), t->moves(1) + 1);
    t->InputSegs[1].count = 1;
    t->InputSegs[1].start[1] = 1;
    t->InputSegs[1].end[1] = n;
    t->InputFilterLevel[1] = r.level;
    prepare_input_moves(*t, 1, r.setpoint);
    for (int k = 1; k < n; ++k) EXPECT_NEAR(t->moves(1)[k], r.moves[k - 1], 1e-5f) << k;
    for (int k = 1; k <= n; ++k) EXPECT_EQ(t->gaps(1)[k], r.gaps[k - 1]) << k;
    // Filtering uses up the first point of the segment as its starting value, so the start
    // advances by one.
    EXPECT_EQ(t->InputSegs[1].start[1], r.level > 0 && r.setpoint != 'X' ? 2 : 1);
    // The last point has no successor and therefore no move.
    EXPECT_EQ(t->InputSegs[1].end[1], n - 1);
  }
}

struct DetrendCase {
  const char* name;
  std::vector<float> y;
  int level, detrend;
  std::vector<float> expected;
};

class DetrendFilterTest : public ::testing::TestWithParam<DetrendCase> {};

// The series is changed in place, and the tolerance absorbs the rounding of slopes and filter
// weights.
TEST_P(DetrendFilterTest, RemovesSlopesAndFilters) {
  const DetrendCase& c = GetParam();
  std::vector<float> y(c.y.size() + 1);
  std::copy(c.y.begin(), c.y.end(), y.begin() + 1);
  DETREND_FILTER(y.data(), 1, static_cast<int>(c.y.size()), c.level, c.detrend);
  for (size_t k = 0; k < c.y.size(); ++k) EXPECT_NEAR(y[k + 1], c.expected[k], 1e-5f) << c.name;
}

// Detrending keeps the first value of each run and removes its slope: 10, 12, 14 loses 2 per point
// and becomes 10, 10, 10. A missing value starts a new run. The filter passes over a point whose
// predecessor is missing, so the 10 after the gap stays 10 instead of being mixed with the marker.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetrendFilterTest,
    ::testing::Values(DetrendCase{"slope", {1, 2, 3, 4}, 0, 1, {1, 1, 1, 1}},
                      DetrendCase{"runs split by a missing value",
                                  {1, 2, 3, M, 10, 12, 14},
                                  0,
                                  1,
                                  {1, 1, 1, M, 10, 10, 10}},
                      DetrendCase{
                          "-999.5 is usable here", {-999.5f, -998.5f}, 0, 1, {-999.5f, -999.5f}},
                      DetrendCase{"single value run stays", {5, M, 7}, 0, 1, {5, M, 7}},
                      DetrendCase{"no detrend flag", {1, 2, 3}, 0, 0, {1, 2, 3}},
                      DetrendCase{"level 3", {0, 10, 10}, 3, 0, {0, 7, 9.1f}},
                      DetrendCase{"missing neighbour", {0, M, 10, 10}, 3, 0, {0, M, 10, 10}},
                      DetrendCase{"levels above 5 act as 5", {0, 10}, 9, 0, {0, 5}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The expected levels agree with five times the mean absolute deviation over the mean, truncated:
// 5 * 3 / 10 gives 1 and 5 * 0.5 / 1 gives 2. In the last row the mean is 3.42 and the mean
// absolute deviation 4.43, which gives 6. There the 30 lies six such deviations away and splits
// the segment.
TEST(ValidateData, AutomaticLevelAbsoluteFlagAndSegments) {
  struct Row {
    std::vector<float> y;
    int jobLevel;
    int error, level, absolute;
    std::vector<std::pair<int, int>> segments;
  };
  const std::vector<Row> rows = {
      {{7, 13, 7, 13}, 0, 0, 1, 0, {{1, 4}}},            // 15 / 10 truncated
      {{7, 13, 7, 13}, 3, 0, 1, 0, {{1, 4}}},            // a fixed level is recomputed too
      {{7, 13, 7, 13}, -1, 0, -1, 0, {{1, 4}}},          // no filter stays
      {{0.5f, 1.5f, 0.5f, 1.5f}, 0, 0, 2, 1, {{1, 4}}},  // mean 1 gives the absolute fit
      {{M, M}, 0, 1, 0, 0, {}},
      // Without filter every valid value is good; with a level the 4-deviation test applies.
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 30, 1}, -1, 0, -1, 0, {{1, 12}}},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 30, 1}, 0, 0, 6, 0, {{1, 10}, {12, 12}}},
  };
  for (const Row& r : rows) {
    auto t = make_tables(static_cast<int>(r.y.size()), 1, 1);
    std::copy(r.y.begin(), r.y.end(), t->CvSeries.begin() + 1);
    // The level goes in as the job's setting and comes back as the computed one, so each row needs
    // its own copy.
    int level = r.jobLevel;
    const ValidationOutcome v = VALIDATE_DATA(*t, level);
    EXPECT_EQ(v.error, r.error);
    EXPECT_EQ(level, r.level);
    EXPECT_EQ(t->AbsoluteFitFlag, r.absolute);
    ASSERT_EQ(t->DepSegs.count, static_cast<int>(r.segments.size()));
    for (int s = 1; s <= t->DepSegs.count; ++s) {
      EXPECT_EQ(t->DepSegs.start[s], r.segments[s - 1].first);
      EXPECT_EQ(t->DepSegs.end[s], r.segments[s - 1].second);
    }
  }
}

// Differencing replaces each point by its rise over the one before: 10, 12, 15 becomes 10, 2, 3.
// The first point has no predecessor, so it keeps its value and leaves the segment.
TEST(DependentSteps, RampDifferencingAndAutomaticFilter) {
  auto t = make_tables(3, 1, 1);
  std::copy_n(std::vector<float>{10, 12, 15}.begin(), 3, t->CvSeries.begin() + 1);
  t->DepSegs.count = 1, t->DepSegs.start[1] = 1, t->DepSegs.end[1] = 3;
  difference_ramp(*t);
  EXPECT_EQ(series_of(t->CvSeries.data(), 3), (std::vector<float>{10, 2, 3}));
  EXPECT_EQ(t->DepSegs.start[1], 2);

  // The differencing above changed both the series and the segment start, so both are set anew.
  std::copy_n(std::vector<float>{0, 10, 10}.begin(), 3, t->CvSeries.begin() + 1);
  t->DepSegs.start[1] = 1;
  int level = 8;
  filter_dependent(*t, 2, level);  // a fixed job level: no automatic filter
  EXPECT_EQ(t->CvSeries[2], 10.0f);
  // Job level 0 turns the automatic filter on. Level 8 is cut to 5, which weights old and new
  // equally: 0, 10, 10 becomes 0, 5, 7.5.
  filter_dependent(*t, 0, level);
  EXPECT_EQ(level, 5);
  EXPECT_FLOAT_EQ(t->CvSeries[2], 5.0f);
  EXPECT_FLOAT_EQ(t->CvSeries[3], 7.5f);
  EXPECT_EQ(t->DepSegs.start[1], 2);
}

struct AnalyzerCase {
  std::vector<float> y;
  std::vector<float> expected;
  // Expected segment end after the call: the last point at which the value changed.
  int end;
};

class AnalyzerTest : public ::testing::TestWithParam<AnalyzerCase> {};

TEST_P(AnalyzerTest, DrawsLinesBetweenChanges) {
  const AnalyzerCase& c = GetParam();
  std::vector<float> y(c.y.size() + 1);
  std::copy(c.y.begin(), c.y.end(), y.begin() + 1);
  VarSegments s;
  // The segment end goes in as the last point and is moved back by the call.
  s.count = 1, s.start[1] = 1, s.end[1] = static_cast<int>(c.y.size());
  ANALYZER_INTERPOLATION(y.data(), s);
  for (size_t k = 0; k < c.expected.size(); ++k) EXPECT_NEAR(y[k + 1], c.expected[k], 1e-4f);
  EXPECT_EQ(s.end[1], c.end);
}

// A held value that changes is taken as a new sample, and the points between two samples are drawn
// on a line: 5 at point 1 and 8 at point 4 give 6 and 7 between them. Values held after the last
// change fall outside the segment, and a constant series ends at point 1. A change of 0.00005 does
// not count as a new sample.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyzerTest,
    ::testing::Values(AnalyzerCase{{5, 5, 5, 8, 8, 8, 6}, {5, 6, 7, 8, 7.3333f, 6.6667f, 6}, 7},
                      AnalyzerCase{{5, 5, 5, 5}, {5, 5, 5, 5}, 1},
                      AnalyzerCase{{5, 5, 8, 8, 8}, {5, 6.5f, 8, 8, 8}, 3},
                      AnalyzerCase{{5, 5.00005f, 5, 6}, {5, 5.3333f, 5.6667f, 6}, 4},
                      // A new value right after the last one is a sample too: the line after it
                      // starts from it, and values that change at every point stay as they are.
                      AnalyzerCase{{5, 8, 8, 8, 6}, {5, 8, 7.3333f, 6.6667f, 6}, 5},
                      AnalyzerCase{{1, 2, 3, 5, 4}, {1, 2, 3, 5, 4}, 5}));

}  // namespace
}  // namespace torve::identify
