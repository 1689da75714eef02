// The statistics figures: windows, averages and sample deviations against those computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HistoryFixture.h"
#include "torve/common/TagTable.h"
#include "torve/history/HistoryOpen.h"
#include "torve/history/HistoryStatistics.h"

namespace torve::history::testing {
namespace {

struct Sample {
  long long seconds;  // from now
  double value;
};

struct FiguresCase {
  const char* name;
  std::vector<Sample> samples;
};

class StatisticsTest : public HistoryFixture {
 protected:
  // Opens the database for each call, so records inserted before it are seen. The table check is
  // an EXPECT because ASSERT cannot be used in a function that returns a value.
  RowFigures Figures(const StatisticsRow& row) {
    db::Database database = db::Database::Open(Db(), db::Access::ReadOnly);
    HistoryStatistics statistics(database);
    EXPECT_TRUE(statistics.TablesPresent());
    return statistics.Compute(row, LocalSecondsOf(env.clock.Now()));
  }
};

// The average and sample deviation of the samples inside each window, computed plainly.
RowFigures Reference(const std::vector<Sample>& samples) {
  // The windows are 2, 8 and 24 hours, then 7 and 30 days. Window w fills cell 2w with its average
  // and cell 2w + 1 with its deviation.
  const long long starts[] = {-2 * 3600, -8 * 3600, -24 * 3600, -7 * 86400, -30 * 86400};
  RowFigures figures{};
  for (int w = 0; w < 5; ++w) {
    std::vector<double> in;
    for (const Sample& s : samples) {
      // Both ends belong to the window; records dated after now do not.
      if (s.seconds >= starts[w] && s.seconds <= 0) in.push_back(s.value);
    }
    if (in.empty()) continue;
    double mean = 0;
    for (double v : in) mean += v;
    mean /= static_cast<double>(in.size());
    figures[static_cast<std::size_t>(2 * w)] = static_cast<float>(mean);
    // A single value has an average but leaves the deviation at 0, since the divisor n - 1 would
    // be 0.
    if (in.size() < 2) continue;
    double squares = 0;
    for (double v : in) squares += (v - mean) * (v - mean);
    figures[static_cast<std::size_t>(2 * w + 1)] =
        static_cast<float>(std::sqrt(squares / static_cast<double>(in.size() - 1)));
  }
  return figures;
}

const FiguresCase kFiguresCases[] = {
    {"WindowEdges",
     {{-7200, 1},
      {-7201, 2},
      {60, 100},
      {-8 * 3600, 3},
      {-8 * 3600 - 1, 4},
      {-24 * 3600, 5},
      {-7 * 86400, 6},
      {-30 * 86400, 7},
      {-30 * 86400 - 1, 8},
      {0, 9}}},
    {"YoungDatabase", {{-60, 1.5}, {-120, 2.25}, {-180, 4}}},
    {"OneRecord", {{-60, 98.5}}},
    {"NoRecords", {}},
    {"LargeValuesSmallSpread", {{-60, 100000.5}, {-120, 100000.25}, {-180, 100000.75}}},
};

class FiguresCases : public StatisticsTest, public ::testing::WithParamInterface<FiguresCase> {};

TEST_P(FiguresCases, MatchTheAverageAndSampleDeviationOfEachWindow) {
  const FiguresCase& c = GetParam();
  for (const Sample& s : c.samples) {
    Insert("Service_Factors", Stamp(s.seconds), {{"MV1", s.value}});
    // The CV column gets the negated values: its averages change sign while its deviations stay
    // the same, which the check on even and odd cells relies on.
    Insert("CV_Factors", Stamp(s.seconds), {{"CV2_PredErr", -s.value}});
  }
  const RowFigures expected = Reference(c.samples);
  const RowFigures mv = Figures({"MV1", HistoryTable::ServiceFactors, "MV1"});
  const RowFigures cv = Figures({"CV2_PredErr", HistoryTable::CvFactors, "CV2_PredErr"});
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Relative for figures above 1 and absolute below: 100000.5 may be off by about 0.1, a
    // deviation of 0.25 by only 0.000001.
    const double tolerance = 1e-6 * std::max(1.0, std::fabs(double(expected[i])));
    EXPECT_NEAR(mv[i], expected[i], tolerance) << "cell " << i + 1;
    EXPECT_NEAR(cv[i], i % 2 == 0 ? -expected[i] : expected[i], tolerance) << "cell " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FiguresCases, ::testing::ValuesIn(kFiguresCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The order matters to the other tests, which pick rows by index: in the service rows 1 and 2 are
// the first MV's value and mode, and 5 is the first CV. The rows labelled _SF read the _Mode
// columns.
TEST_F(StatisticsTest, RowsFollowTheGridOrder) {
  using T = HistoryTable;
  const std::vector<StatisticsRow> service{
      {"Total SF", T::ServiceFactors, "ServFac"}, {N16("MV1"), T::ServiceFactors, "MV1"},
      {"MV1_SF", T::ServiceFactors, "MV1_Mode"},  {N16("MV2"), T::ServiceFactors, "MV2"},
      {"MV2_SF", T::ServiceFactors, "MV2_Mode"},  {N16("CV1"), T::CvFactors, "CV1"},
      {N16("CV2"), T::CvFactors, "CV2"},          {N16("DV1"), T::ServiceFactors, "DV1"},
  };
  EXPECT_EQ(ServiceFactorRows(context.Tags), service);
  const std::vector<StatisticsRow> errors{
      {N16("CV1"), T::CvFactors, "CV1"},
      {"CV1_SS", T::CvFactors, "CV1_SS"},
      {"CV1_PredErr", T::CvFactors, "CV1_PredErr"},
      {N16("CV2"), T::CvFactors, "CV2"},
      {"CV2_SS", T::CvFactors, "CV2_SS"},
      {"CV2_PredErr", T::CvFactors, "CV2_PredErr"},
  };
  EXPECT_EQ(PredictionErrorRows(context.Tags), errors);
}

TEST_F(StatisticsTest, TheModeRowIsTheShareOfRecordsInComputerControl) {
  for (int i = 1; i <= 4; ++i) {
    // The modes are 0, 1, 1, 1: average 0.75, squared differences summing to 0.75, and over 3 that
    // is 0.25, whose root is the deviation 0.5. ServFac is constant, so its deviation is 0.
    Insert("Service_Factors", Stamp(-60 * i), {{"MV2_Mode", i == 1 ? 0 : 1}, {"ServFac", 100}});
  }
  const RowFigures mode = Figures({"MV2_SF", HistoryTable::ServiceFactors, "MV2_Mode"});
  EXPECT_FLOAT_EQ(mode[0], 0.75f);
  EXPECT_FLOAT_EQ(mode[1], 0.5f);
  const RowFigures total = Figures({"Total SF", HistoryTable::ServiceFactors, "ServFac"});
  EXPECT_FLOAT_EQ(total[0], 100);
  EXPECT_FLOAT_EQ(total[1], 0);
}

TEST_F(StatisticsTest, AColumnTheTableLacksGivesZerosAndTheOtherRowsFill) {
  // The values stay in the table under another name, so the zeros expected for rows[2] come from
  // the missing column and not from missing records.
  Execute("ALTER TABLE \"CV_Factors\" RENAME COLUMN \"CV1_PredErr\" TO \"CV1_Other\"");
  Insert("CV_Factors", Stamp(-60), {{"CV1", 2}, {"CV1_SS", 3}, {"CV1_Other", 4}});
  Insert("CV_Factors", Stamp(-120), {{"CV1", 4}, {"CV1_SS", 5}, {"CV1_Other", 6}});
  const std::vector<StatisticsRow> rows = PredictionErrorRows(context.Tags);
  EXPECT_FLOAT_EQ(Figures(rows[0])[0], 3);
  EXPECT_FLOAT_EQ(Figures(rows[1])[0], 4);
  EXPECT_EQ(Figures(rows[2]), RowFigures{});
  // A quoted name the table lacks is no text to average either.
  EXPECT_EQ(Figures({"x", HistoryTable::CvFactors, "12.5"}), RowFigures{});
}

TEST_F(StatisticsTest, TagsWithQuotesAndDashesNameTheirColumns) {
  // Each name is held in two places, which must agree. Tags[3] is the first CV because the two MVs
  // come before it.
  context.Tags.Tags[1].TagName = context.Tags.InputNames[1] = common::PadName("a\"b");
  context.Tags.Tags[3].TagName = context.Tags.OutputNames[1] = common::PadName("x-y");
  // The database is set up again so that its columns carry the new names.
  SetUpDatabase();
  Insert("Service_Factors", Stamp(-60), {{"a\"b", 1}, {"a\"b_Mode", 1}});
  Insert("Service_Factors", Stamp(-120), {{"a\"b", 3}, {"a\"b_Mode", 0}});
  Insert("CV_Factors", Stamp(-60), {{"x-y", 7}});
  const std::vector<StatisticsRow> rows = ServiceFactorRows(context.Tags);
  // The tag name is padded, but the row's column is expected without the padding.
  EXPECT_EQ(rows[1].column, "a\"b");
  EXPECT_FLOAT_EQ(Figures(rows[1])[0], 2);
  EXPECT_FLOAT_EQ(Figures(rows[2])[0], 0.5f);
  EXPECT_EQ(rows[5].column, "x-y");
  EXPECT_FLOAT_EQ(Figures(rows[5])[0], 7);
}

TEST_F(StatisticsTest, AllRowsComeInSlicesThatCanBeStopped) {
  for (int day = 0; day < 40; ++day) {
    // Each record lies a minute before a whole number of days ago, so none falls on a window's
    // start: day 29 is inside the 30-day window and day 30 just outside.
    Insert("Service_Factors", Stamp(-86400LL * day - 60), {{"MV1", day}, {"ServFac", 2 * day}});
    Insert("CV_Factors", Stamp(-86400LL * day - 60), {{"CV1", -day}});
  }
  const std::vector<StatisticsRow> rows = ServiceFactorRows(context.Tags);
  db::Database database = db::Database::Open(Db(), db::Access::ReadOnly);
  HistoryStatistics statistics(database);
  const LocalSeconds now = LocalSecondsOf(env.clock.Now());
  int steps = 0;
  // The callback returns true to go on; here it only counts the slices.
  const auto all = statistics.ComputeAll(rows, now, [&] { return ++steps > 0; });
  ASSERT_TRUE(all);
  // A day apart over 30 days, the shorter windows' starts among them; once per table.
  EXPECT_GE(steps, 2 * 30);
  EXPECT_LE(steps, 2 * 34);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Computing all rows together must give exactly the figures of computing each row alone,
    // without a tolerance.
    EXPECT_EQ((*all)[r], statistics.Compute(rows[r], now)) << rows[r].label;
  }
  // Cell 8 is the 30-day average and cell 6 the 7-day one, by the two cells per window.
  EXPECT_FLOAT_EQ((*all)[1][8], 14.5f);  // MV1 over 30 days: days 0..29
  EXPECT_FLOAT_EQ((*all)[5][6], -3);     // CV1 over 7 days: days 0..6

  steps = 0;
  // The third call returns false. The reading then gives no result, and the count of 3 shows that
  // the callback is not asked again.
  EXPECT_FALSE(statistics.ComputeAll(rows, now, [&] { return ++steps < 3; }));
  EXPECT_EQ(steps, 3);
}

TEST_F(StatisticsTest, MissingTablesAreReported) {
  // One missing table is enough for the answer to be false; Service_Factors is still there.
  Execute("DROP TABLE \"CV_Factors\"");
  db::Database database = db::Database::Open(Db(), db::Access::ReadOnly);
  EXPECT_FALSE(HistoryStatistics(database).TablesPresent());
}

}  // namespace
}  // namespace torve::history::testing
