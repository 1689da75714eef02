// The trend reading: which records reach which points, each at its own time, walked in the order
// they were written and paired by that order and their stamps.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "HistoryFixture.h"
#include "LocalZone.h"
#include "torve/history/TrendHistory.h"

namespace torve::history::testing {
namespace {

using namespace std::chrono_literals;

constexpr int H = 30;
constexpr int Step = 60;  // seconds a point

struct Record {
  long long seconds;  // from now
  float v;            // MV1 = v; the other columns follow from it
  bool withCv = true;
  bool nullMv = false;
};

struct TrendCase {
  const char* name;
  std::vector<Record> records;  // in the order they are written to the tables
  int emptyAtEnd;               // points at the newest end without a record (0)
  std::vector<float> mvRead;    // MV1 at points H, H - 1, ... down to the oldest record's
  std::vector<float> cvRead;    // CV1 at the same points (0: no partner)
};

class TrendHistoryTest : public HistoryFixture {
 protected:
  void Add(const Record& r) {
    const std::string stamp = Stamp(r.seconds);
    const double v = r.v;
    Insert("Service_Factors", stamp,
           {{"MV1", r.nullMv ? std::nullopt : std::optional<double>(v)},
            {"MV1_Hi", v + 1000},
            {"MV1_Lo", v - 1000},
            {"MV2", 2 * v},
            {"DV1", v + 0.5}});
    if (r.withCv) {
      Insert("CV_Factors", stamp,
             {{"CV1", v + 10}, {"CV1_Hi", v + 20}, {"CV1_Lo", v}, {"CV2", 3 * v}});
    }
  }
  // A wait of n seconds passes once its time is exceeded, by a step of the virtual clock.
  void ExpectWaited(ui::WallTime since, double seconds) {
    const double waited = std::chrono::duration<double>(env.clock.Now() - since).count();
    EXPECT_GE(waited, seconds);
    EXPECT_LT(waited, seconds + 0.1);
  }
  // The present minute half gone, so that records a few seconds old share it with now.
  void HalfAMinuteOn() { env.Advance(std::chrono::seconds(30)); }
  TrendSpan Read(TrendArrays& trends, const StopRequested& stopped = nullptr) {
    return Hist_Data(Db(), {2, 2, 1}, H, Step, env.clock, stopped, trends);
  }
};

// The value a point shows: the record read there, or below the lowest point the oldest one read.
float Expected(const std::vector<float>& read, int point) {
  if (read.empty()) return 0;
  const int index = H - point;
  return read[static_cast<std::size_t>(std::min<int>(index, static_cast<int>(read.size()) - 1))];
}

// `count` records `seconds` apart up to now, as a controller with that period writes them.
std::vector<Record> SecondsApart(int count, int seconds) {
  std::vector<Record> records;
  for (int i = 1; i <= count; ++i) {
    records.push_back({-static_cast<long long>(seconds) * (count - i), float(i)});
  }
  return records;
}

std::vector<float> Descending(int from, int count) {
  std::vector<float> values;
  for (int i = 0; i < count; ++i) values.push_back(float(from - i));
  return values;
}

// The clock set back an hour 25 minutes ago, ten minutes later put right: eleven records a minute
// apart, ten dated an hour early, five more up to now.
std::vector<Record> ClockSetBackAnHourAndPutRight() {
  std::vector<Record> records;
  float v = 0;
  for (long long minute = -25; minute <= 0; ++minute) {
    const bool setBack = minute >= -14 && minute <= -5;
    records.push_back({60 * minute - (setBack ? 3600 : 0), ++v});
  }
  return records;
}

// Drawn from it: the five last records, the value before the step over the ten minutes set back,
// and the eleven records before it.
std::vector<float> DrawnAfterTheClockWasPutRight() {
  std::vector<float> drawn{26, 25, 24, 23, 22};
  drawn.insert(drawn.end(), 10, 11);
  for (float v = 11; v >= 1; --v) drawn.push_back(v);
  return drawn;
}

std::vector<float> Plus(std::vector<float> values, float add) {
  for (float& v : values) v += add;
  return values;
}

const TrendCase kCases[] = {
    {"HeaderOnly", {}, 0, {}, {}},
    {"TwentyRecordsAMinuteApart", SecondsApart(20, 60), 0, Descending(20, 20),
     Plus(Descending(20, 20), 10)},
    {"RecordsAheadOfNowAreAtNow", {{-120, 1}, {-60, 2}, {60, 3}}, 0, {3, 2, 1}, {13, 12, 11}},
    {"OfTwoRecordsOfOnePointTheNewerIsShownAndAnEmptyPointHoldsTheValueBefore",
     {{-120, 1}, {0, 2}, {60, 3}},
     0,
     {3, 1, 1},
     {13, 11, 11}},
    {"FiveSecondsApartEachPointShowsTheNewestOfItsMinute",
     SecondsApart(20, 5),
     0,
     {20, 8},
     {30, 18}},
    {"FiveSecondsApartOverFourMinutes", SecondsApart(45, 5), 0, {45, 33, 21, 9}, {55, 43, 31, 19}},
    {"RecordsOlderThanTheHorizonAreNotDrawn",
     {{-60LL * (H + 5), 1}, {-60LL * (H + 3), 2}, {-120, 3}, {-60, 4}},
     1,
     {0, 4, 3},
     {0, 14, 13}},
    {"RecordsOlderThanTheHorizonWrittenLastArePassedOver", ClockSetBackAnHourAndPutRight(), 0,
     DrawnAfterTheClockWasPutRight(), Plus(DrawnAfterTheClockWasPutRight(), 10)},
    {"RecordsWrittenOutOfTimeOrderAreEachAtTheirTime",
     {{-60, 5}, {-240, 2}, {-120, 4}, {-180, 3}},
     1,
     {0, 5, 4, 3, 2},
     {0, 15, 14, 13, 12}},
    {"ANullReadsAsZero", {{-120, 1}, {-60, 2, true, true}}, 1, {0, 0, 1}, {0, 12, 11}},
    {"AMissingCvRecordLeavesTheCvsAtZero",
     {{-180, 1}, {-120, 2, false}, {-60, 3}},
     1,
     {0, 3, 2, 1},
     {0, 13, 0, 11}},
};

class TrendCases : public TrendHistoryTest, public ::testing::WithParamInterface<TrendCase> {};

TEST_P(TrendCases, DrawnSeriesAreTheRecords) {
  const TrendCase& c = GetParam();
  HalfAMinuteOn();
  const ui::WallTime start = env.clock.Now();
  for (const Record& r : c.records) Add(r);
  TrendArrays trends;
  trends.TrendMvValue(1, 1) = 77;  // cleared by the reading
  const TrendSpan span = Read(trends);
  const int oldest = c.mvRead.empty() ? 0 : H - static_cast<int>(c.mvRead.size()) + 1;
  EXPECT_EQ(span.oldest, oldest);
  EXPECT_EQ(span.newest, c.mvRead.empty() ? 0 : H - c.emptyAtEnd);
  for (int p = 1; p <= H; ++p) {
    const float mv = Expected(c.mvRead, p);
    EXPECT_FLOAT_EQ(trends.TrendMvValue(1, p), mv) << "point " << p;
    EXPECT_FLOAT_EQ(trends.TrendCvValue(1, p), Expected(c.cvRead, p)) << "point " << p;
    if (mv == 0) continue;  // no record there, or the NULL
    // The other series of the same records.
    EXPECT_FLOAT_EQ(trends.TrendMvHighLimit(1, p), mv + 1000) << "point " << p;
    EXPECT_FLOAT_EQ(trends.TrendMvLowLimit(1, p), mv - 1000) << "point " << p;
    EXPECT_FLOAT_EQ(trends.TrendMvValue(2, p), 2 * mv) << "point " << p;
    EXPECT_FLOAT_EQ(trends.TrendDvValue(1, p), mv + 0.5f) << "point " << p;
  }
  EXPECT_FLOAT_EQ(trends.TrendMvValue(1, H + 1), 0);
  EXPECT_EQ(env.clock.Now(), start);  // no pause below 100 records
}

INSTANTIATE_TEST_SUITE_P(Cases, TrendCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In the hour the clock is set back in autumn, a record dated 17 s before the one written before it
// (as a fill record was once dated) is read by its neighbours in the order of writing: each record
// of the second 02:xx hour is drawn at its time, none taken for one of the first.
TEST_F(TrendHistoryTest, TheRepeatedAutumnHourIsDrawnWholeAroundARecordDatedBeforeItsPredecessor) {
  const online::testing::LocalZone berlin("Europe/Berlin");
  const std::chrono::sys_days day = std::chrono::year{2026} / 10 / 25;
  env.clock.SetNow(day + 1h + 30min + 30s);  // 02:30:30 of the second hour
  // A record a minute from 02:31 summer time (00:31 UTC), the one of minute 81 dated 01:19:43 UTC.
  for (int m = 31; m <= 90; ++m) {
    const ui::WallTime at = day + std::chrono::minutes(m) - (m == 81 ? 77s : 0s);
    const std::string stamp = StampText(LocalSecondsOf(at));
    Insert("Service_Factors", stamp, {{"MV1", m}});
    Insert("CV_Factors", stamp, {{"CV1", m}});
  }
  TrendArrays trends;
  const TrendSpan span = Read(trends);
  EXPECT_EQ(span.oldest, 1);
  for (int k = 0; k < H; ++k) {
    // Point H - k shows the record of minute 90 - k; the minute-81 record, dated in minute 80,
    // is the newer of that minute, and minute 81 holds it on.
    const float expected = k == 9 || k == 10 ? 81.0f : float(90 - k);
    EXPECT_FLOAT_EQ(trends.TrendMvValue(1, H - k), expected) << "point " << H - k;
    EXPECT_FLOAT_EQ(trends.TrendCvValue(1, H - k), expected) << "point " << H - k;
  }
}

// Records dated before the window are never walked, however many were written after the ones in
// it (a clock set back a day): the reading pauses for none of them.
TEST_F(TrendHistoryTest, RecordsDatedBeforeTheWindowCostTheReadingNothing) {
  HalfAMinuteOn();
  for (const Record& r : SecondsApart(10, 60)) Add(r);
  for (int i = 0; i < 3 * PointsPerPause; ++i) Add({-86400 + 5LL * i, 100});
  const ui::WallTime start = env.clock.Now();
  TrendArrays trends;
  const TrendSpan span = Read(trends);
  EXPECT_EQ(span.records, 10);
  EXPECT_EQ(span.oldest, H - 9);
  EXPECT_FLOAT_EQ(trends.TrendMvValue(1, H), 10);
  EXPECT_EQ(env.clock.Now(), start);
}

// A record whose date names no instant (a text that is no time, an hour the clock skipped) is
// passed over like any record outside the window; the records written before it are drawn.
TEST_F(TrendHistoryTest, ARecordWithoutAnInstantIsPassedOver) {
  HalfAMinuteOn();
  for (const Record& r : SecondsApart(5, 60)) Add(r);
  for (const char* stamp : {"no time at all", "2026-13-01 00:00:00"}) {
    Insert("Service_Factors", stamp, {{"MV1", 100}});
    Insert("CV_Factors", stamp, {{"CV1", 100}});
  }
  TrendArrays trends;
  const TrendSpan span = Read(trends);
  EXPECT_EQ(span.records, 5);
  EXPECT_EQ(span.oldest, H - 4);
  EXPECT_FLOAT_EQ(trends.TrendMvValue(1, H), 5);
}

TEST_F(TrendHistoryTest, CvLimitsAndSecondCvComeFromTheirPositions) {
  Add({0, 4});
  TrendArrays trends;
  ASSERT_EQ(Read(trends).oldest, H);
  EXPECT_FLOAT_EQ(trends.TrendCvHighLimit(1, H), 24);
  EXPECT_FLOAT_EQ(trends.TrendCvLowLimit(1, H), 4);
  EXPECT_FLOAT_EQ(trends.TrendCvValue(2, H), 12);
}

// The header record is the first of its table whatever its stamp: never read as a record.
TEST_F(TrendHistoryTest, AHeaderStampedNowIsNeverReadAsARecord) {
  HalfAMinuteOn();
  Execute("UPDATE \"Service_Factors\" SET \"Date_Time\" = '" + Stamp(0) + "'");
  for (const Record& r : SecondsApart(3, 5)) Add(r);
  TrendArrays trends;
  const TrendSpan span = Read(trends);
  EXPECT_EQ(span.records, 3);
  EXPECT_EQ(span.oldest, H);
  EXPECT_FLOAT_EQ(trends.TrendMvValue(1, H), 3);
}

TEST_F(TrendHistoryTest, MoreColumnsAskedThanTheTablesHoldReadAsZero) {
  Add({0, 4});
  TrendArrays trends;
  EXPECT_EQ(Hist_Data(Db(), {3, 3, 1}, H, Step, env.clock, nullptr, trends).oldest, H);
  EXPECT_FLOAT_EQ(trends.TrendMvValue(1, H), 4);
  // MV3's columns would be those of DV1 and beyond; CV3's do not exist.
  EXPECT_FLOAT_EQ(trends.TrendCvValue(3, H), 0);
}

class UnreadableDatabase : public TrendHistoryTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableDatabase, IsTriedSixTimesTwoSecondsApartThenChartsAreZero) {
  Add({-60, 4});
  TrendArrays trends;
  trends.TrendMvValue(1, H) = 9;
  std::filesystem::path path = temp / "other.mdb";
  if (*GetParam() != '\0') std::ofstream(path) << GetParam();
  EXPECT_EQ(Hist_Data(path, {2, 2, 1}, H, Step, env.clock, nullptr, trends).records, 0);
  ExpectWaited(online::testing::TestStart(), 12);
  EXPECT_FLOAT_EQ(trends.TrendMvValue(1, H), 0);
  if (*GetParam() == '\0') {
    EXPECT_FALSE(std::filesystem::exists(path));  // never created
  }
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableDatabase,
                         ::testing::Values("", "this text is no database, only some words"));

TEST_F(TrendHistoryTest, EveryHundredthRecordPausesAndAStopEndsTheReading) {
  const int horizon = 250;
  for (int i = 1; i <= horizon; ++i) Add({-60LL * (horizon - i), float(i)});
  TrendArrays trends;
  EXPECT_EQ(Hist_Data(Db(), {2, 2, 1}, horizon, Step, env.clock, nullptr, trends).oldest, 1);
  ExpectWaited(online::testing::TestStart(), 2);
  EXPECT_FLOAT_EQ(trends.TrendMvValue(1, 1), 1);

  const auto before = env.clock.Now();
  int pauses = 0;
  EXPECT_EQ(Hist_Data(
                Db(), {2, 2, 1}, horizon, Step, env.clock, [&] { return ++pauses == 1; }, trends)
                .oldest,
            horizon - 99);
  ExpectWaited(before, 1);
}

}  // namespace
}  // namespace torve::history::testing
