/*
 * Checks how find_overall_segments turns the good ranges of the inputs and of the dependent
 * variable into the stretches used for fitting. A test fills InputSegs, DepSegs and the moves of a
 * table set, makes the call, then reads the outcome from the returned result and the segments,
 * stride and fit points from the tables. An overall segment is a run of points good in every
 * variable. It yields fit points only where it is longer than the response time, and the fit is
 * bypassed when an input does not move enough in the long segments.
 */
#include <gtest/gtest.h>

#include "TablesBuilder.h"
#include "torve/identify/GoodSegments.h"

namespace torve::identify {
namespace {

using testing::make_tables;
using testing::set_move;
using Ranges = std::vector<std::pair<int, int>>;

// Turns a list of first and last points, both inclusive, into the segment table, which counts from
// 1 while the list counts from 0. A variable holds at most ten segments, so the list may not be
// longer.
VarSegments segs_of(const Ranges& r) {
  VarSegments s;
  s.count = static_cast<int>(r.size());
  for (int i = 1; i <= s.count; ++i) s.start[i] = r[i - 1].first, s.end[i] = r[i - 1].second;
  return s;
}

// One row of the table test. The fields total, stride and fitPoints are compared only when the
// outcome is Fit, so the other rows leave them 0. Each pair in notPerturbed is an input followed
// by an overall segment: {1, 3} says that input 1 does not perturb segment 3.
struct SegCase {
  const char* name;
  int points, responseTime;
  Ranges input, dependent;
  std::vector<int> movesAt;  // points where input 1 moves by 1
  SegmentOutcome outcome;
  Ranges overall;
  int total, stride, fitPoints;
  Ranges notPerturbed;
};

class GoodSegmentsTest : public ::testing::TestWithParam<SegCase> {};

TEST_P(GoodSegmentsTest, CombinesTestsAndThins) {
  const SegCase& c = GetParam();
  auto t = make_tables(c.points, 1, c.responseTime);
  t->InputSegs[1] = segs_of(c.input);
  t->DepSegs = segs_of(c.dependent);
  // The moves are set before the search, which needs them to judge whether the input perturbs a
  // segment.
  for (int k : c.movesAt) set_move(*t, 1, k, 1.0f);
  const SegmentResult r = find_overall_segments(*t);
  EXPECT_EQ(r.outcome, c.outcome) << c.name;
  // With too many segments the run ends early, so the tables are not compared for that outcome.
  if (c.outcome == SegmentOutcome::TooManySegments) return;
  // Asserted rather than expected, because the loop below indexes the expected list by this count.
  ASSERT_EQ(t->SegmentCount, static_cast<int>(c.overall.size())) << c.name;
  for (int m = 1; m <= t->SegmentCount; ++m) {
    EXPECT_EQ(t->SegStart[m], c.overall[m - 1].first) << c.name;
    EXPECT_EQ(t->SegEnd[m], c.overall[m - 1].second) << c.name;
  }
  EXPECT_EQ(r.notPerturbed, c.notPerturbed) << c.name;
  // Thinning belongs to a fit that goes ahead; for the other outcomes stride and fit points are
  // not looked at.
  if (c.outcome != SegmentOutcome::Fit) return;
  EXPECT_EQ(r.total, c.total) << c.name;
  // The stride is the smallest that keeps the fit points to 4300 or fewer: a total of 4300 keeps
  // stride 1, 4301 needs 2 and leaves 2151 points, 8601 needs 3 and leaves 2867.
  EXPECT_EQ(t->FitStride, c.stride) << c.name;
  EXPECT_EQ(t->FitPointCount, c.fitPoints) << c.name;
  // Thinning must not step past the end of the last segment, even where the stride does not divide
  // its length.
  EXPECT_EQ(t->FitPoints[t->FitPointCount] <= c.overall.back().second, true);
}

// A segment gives end - start - response time points: 20 to 30 at response time 10 gives 0 and is
// not long enough, 20 to 31 gives 1. Where every variable is good up to the last point, the
// segment stops one earlier, so 1 to 100 becomes 1 to 99 and gives 99 - 1 - 10 = 88. In the row
// with moves only in a short segment, the single move at point 3 lies in 1 to 8, so segments 2 and
// 3 are long but unperturbed and the fit is bypassed.
INSTANTIATE_TEST_SUITE_P(Cases, GoodSegmentsTest,
                         ::testing::Values(SegCase{"no common point",
                                                   100,
                                                   5,
                                                   {{1, 40}},
                                                   {{50, 99}},
                                                   {},
                                                   SegmentOutcome::NoOverallSegment,
                                                   {},
                                                   0,
                                                   0,
                                                   0,
                                                   {}},
                                           SegCase{"length equals the response time",
                                                   100,
                                                   10,
                                                   {{1, 99}},
                                                   {{20, 30}},
                                                   {25},
                                                   SegmentOutcome::NoLongSegment,
                                                   {{20, 30}},
                                                   0,
                                                   0,
                                                   0,
                                                   {}},
                                           SegCase{"one longer gives one fit point",
                                                   100,
                                                   10,
                                                   {{1, 99}},
                                                   {{20, 31}},
                                                   {25},
                                                   SegmentOutcome::Fit,
                                                   {{20, 31}},
                                                   1,
                                                   1,
                                                   1,
                                                   {}},
                                           SegCase{"stretch to the last point ends one before",
                                                   100,
                                                   10,
                                                   {{1, 100}},
                                                   {{1, 100}},
                                                   {50},
                                                   SegmentOutcome::Fit,
                                                   {{1, 99}},
                                                   88,
                                                   1,
                                                   88,
                                                   {}},
                                           SegCase{"4300 points use stride 1",
                                                   4400,
                                                   10,
                                                   {{1, 4400}},
                                                   {{1, 4311}},
                                                   {50},
                                                   SegmentOutcome::Fit,
                                                   {{1, 4311}},
                                                   4300,
                                                   1,
                                                   4300,
                                                   {}},
                                           SegCase{"4301 points use stride 2",
                                                   4400,
                                                   10,
                                                   {{1, 4400}},
                                                   {{1, 4312}},
                                                   {50},
                                                   SegmentOutcome::Fit,
                                                   {{1, 4312}},
                                                   4301,
                                                   2,
                                                   2151,
                                                   {}},
                                           SegCase{"8601 points use stride 3",
                                                   8700,
                                                   10,
                                                   {{1, 8700}},
                                                   {{1, 8612}},
                                                   {50},
                                                   SegmentOutcome::Fit,
                                                   {{1, 8612}},
                                                   8601,
                                                   3,
                                                   2867,
                                                   {}},
                                           SegCase{"moves only in a short segment",
                                                   200,
                                                   10,
                                                   {{1, 199}},
                                                   {{1, 8}, {20, 60}, {80, 150}},
                                                   {3},
                                                   SegmentOutcome::Bypass,
                                                   {{1, 8}, {20, 60}, {80, 150}},
                                                   0,
                                                   0,
                                                   0,
                                                   {{1, 2}, {1, 3}}},
                                           SegCase{"an input that never moves",
                                                   100,
                                                   10,
                                                   {{1, 99}},
                                                   {{1, 99}},
                                                   {},
                                                   SegmentOutcome::Bypass,
                                                   {{1, 99}},
                                                   0,
                                                   0,
                                                   0,
                                                   {{1, 1}}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Good everywhere in 1..points except at the given single points.
VarSegments segs_with_gaps(int points, const std::vector<int>& gaps) {
  // The gaps must ascend and lie at least two points apart, with none at point 1 or at the last
  // point; otherwise a range would end before it starts. Gaps at 20 and 40 in 630 points give 1 to
  // 19, 21 to 39 and 41 to 630.
  Ranges r;
  int from = 1;
  for (int g : gaps) {
    r.emplace_back(from, g - 1);
    from = g + 1;
  }
  // The stretch after the last gap closes the list, so n gaps give n + 1 ranges and no gap at all
  // gives the single range 1 to points.
  r.emplace_back(from, points);
  return segs_of(r);
}

TEST(GoodSegments, ThirtySegmentsAreAcceptedAndAThirtyFirstEndsTheRun) {
  // Each variable holds at most ten segments, so three inputs and the dependent share the gaps.
  for (int n : {30, 31}) {
    // The last gap, for n = 31, is at 20 * 30 = 600, so 630 points leave a stretch of 30 behind
    // it.
    const int points = 20 * 31 + 10;
    auto t = make_tables(points, 3, 5);
    std::vector<std::vector<int>> gaps(4);
    // n - 1 gaps cut the record into n overall segments. Gaps 1 to 9 go to input 1, 10 to 18 to
    // input 2, 19 to 27 to input 3 and the rest to the dependent variable, so each input has nine
    // gaps and exactly ten segments, the most it can hold.
    for (int i = 1; i < n; ++i) gaps[std::min((i - 1) / 9, 3)].push_back(20 * i);
    for (int j = 1; j <= 3; ++j) t->InputSegs[j] = segs_with_gaps(points, gaps[j - 1]);
    t->DepSegs = segs_with_gaps(points, gaps[3]);
    const SegmentResult r = find_overall_segments(*t);
    // No input moves here, so no fit is expected; the test asks only that thirty segments are not
    // refused and that all of them are stored.
    if (n == 30) {
      EXPECT_NE(r.outcome, SegmentOutcome::TooManySegments);
      EXPECT_EQ(t->SegmentCount, 30);
    } else {
      EXPECT_EQ(r.outcome, SegmentOutcome::TooManySegments);
    }
  }
}

// A single step perturbs a segment, while a move of the same size at every point does not,
// although the second input changes far more in total.
TEST(GoodSegments, PerturbationOfASteppingInputAndOfAConstantRamp) {
  auto t = make_tables(100, 2, 10);
  t->InputSegs[1] = t->InputSegs[2] = t->DepSegs = segs_of({{1, 99}});
  set_move(*t, 1, 40, 2.0f);
  // Covers the whole segment, 1 to 99, so the ramp has no beginning or end inside it that could
  // count as a change.
  for (int k = 1; k < 100; ++k) t->moves(2)[k] = 0.5f;
  // These moves were written straight into the table, so the gaps derived from them have to be
  // computed before the search.
  compute_move_gaps(*t, 2);
  const SegmentResult r = find_overall_segments(*t);
  // One unperturbed input is enough to bypass the fit, even though input 1 passes.
  EXPECT_EQ(r.outcome, SegmentOutcome::Bypass);
  EXPECT_EQ(r.perturbed, 1);
  // Input 2 in segment 1; the step of input 1 at point 40 keeps that input off the list.
  EXPECT_EQ(r.notPerturbed, (Ranges{{2, 1}}));
}

}  // namespace
}  // namespace torve::identify
