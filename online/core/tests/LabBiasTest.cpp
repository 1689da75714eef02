/*
 * Checks how lab samples become biases on the controlled variables. One group turns the packed
 * year, month-day and hour-minute tags into a time; the rest build a small history database, put a
 * sample on a CV and call UpdateLabBias. That call copies the lab values to the process values
 * and, for a new sample, averages the model values recorded around its time and takes the bias as
 * lab value minus average. The database must be written before a sample can be looked up, and the
 * sample time held in the state is what keeps the same sample from being looked up twice.
 */
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "torve/forms/Form.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/LabBias.h"
#include "torve/online/TagModelFiles.h"

namespace torve::online::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// A local (UTC in the tests) time.
Clock::time_point At(int year, unsigned month, unsigned day, int hour, int minute) {
  return std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::hours{hour} +
         std::chrono::minutes{minute};
}

// The date is packed as month * 100 + day and the time as hour * 100 + minute, so 1231 and 2359
// are 31 December, 23:59. An empty `expected` means the tags hold no sample.
struct SampleCase {
  const char* name;
  int year, monthDay, hourMinute;
  std::optional<Clock::time_point> expected;
};

class SampleTimeTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTimeTest, TurnsTheThreeLabTagsIntoALocalTime) {
  const SampleCase& c = GetParam();
  EXPECT_EQ(LabSampleTimeOf(c.year, c.monthDay, c.hourMinute), c.expected);
}

// Parts out of range roll over instead of being refused. Day 50 of December is 19 days past its
// 31st, so 19 January; 2460 is 24 hours and 60 minutes, so 01:00 the next day. For -130 the
// expected date is day 70 of December 2026, because -130 is -200 + 70, and that is 8 February
// 2027. Month 0 of year 100 falls back into the year 99, which gives no sample.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleTimeTest,
    ::testing::Values(
        SampleCase{"LastMinuteOfTheYear", 26, 1231, 2359, At(2026, 12, 31, 23, 59)},
        SampleCase{"DayFiftyOfDecemberRollsIntoJanuary", 26, 1250, 0, At(2027, 1, 19, 0, 0)},
        SampleCase{"MonthThirteenDayZeroIsTheLastOfDecember", 2026, 1300, 0,
                   At(2026, 12, 31, 0, 0)},
        SampleCase{"MonthAndDayZeroIsTheEndOfNovemberBefore", 26, 0, 0, At(2025, 11, 30, 0, 0)},
        SampleCase{"HourAndMinuteRollIntoTheNextDay", 26, 305, 2460, At(2026, 3, 6, 1, 0)},
        SampleCase{"NegativeMonthDayCountsAsDecember", 26, -130, 0, At(2027, 2, 8, 0, 0)},
        SampleCase{"Year29IsThisCentury", 29, 101, 0, At(2029, 1, 1, 0, 0)},
        SampleCase{"Year30IsTheLastCentury", 30, 101, 0, At(1930, 1, 1, 0, 0)},
        SampleCase{"YearZeroWithADateIsASample", 0, 101, 0, At(2000, 1, 1, 0, 0)},
        SampleCase{"AllZeroIsNoSample", 0, 0, 1234, std::nullopt},
        SampleCase{"AYearBeyondAnyDateIsNoSample", 32767, 101, 0, std::nullopt},
        SampleCase{"ANegativeYearIsNoSample", -5, 101, 0, std::nullopt},
        SampleCase{"AYearBeforeAnyDateIsNoSample", 100, 1, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A controller PU01 with 2 MVs, 3 CVs and a DV, its history database written by the history
// update once a minute from 08:00 on, and lab tags on CV 1.
class LabBiasTest : public ControllerFixture {
 protected:
  LabBiasTest() {
    SetTags(2, 3, 1);
    {
      common::QueueEntry line = state.Queue.Entry(1);
      line.QueuePeriod = 60;
      line.QueueCountdown = 30;
      state.Queue.HoldEntry(1, line);
    }
    state.Display.Load(context);
    // Only CV 1 gets a lab year tag here, and its trailing blanks must not matter. Tests that want
    // lookups on other CVs set their tags themselves.
    state.CvLabYearTag[1] = "LAB.YEAR  ";
    state.LabUpdateSwitch = 1;
  }
  const ControllerContext& C() const { return state.Displayed(); }
  void WriteFiles() {
    int result = 0;
    EditDisplayed(state, [&](ControllerContext& shown) {
      WriteTagFile(state, shown, result);
      WriteTuningFile(state, shown);
      WriteProcessDataFile(state, shown);
    });
    // Checked outside the lambda, because an ASSERT inside it would leave only the lambda and the
    // database would be set up all the same.
    ASSERT_EQ(result, 0);
    SetupHistoryDatabase(state, 1);
  }
  // A control pass that ran the controller (`records` 2: a period late) and updated the history.
  void RunPass(int records = 1) {
    // The records must be owed before the update, which writes as many as it is owed.
    state.History.OweRecords(1, records);
    UpdateHistoryDatabase(state);
  }
  // The history of the tests: 0 at 07:59, 08:00, 08:01 and 08:02, then 1.0, 1.2 and 1.4 at
  // 08:03, 08:04 and 08:05.
  void History() {
    WriteFiles();
    bool first = true;
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 1.2f, 1.4f}) {
      // The model value is set before the pass so that the pass records it. All three CVs get the
      // same value, and the clock stands at 08:06 when the loop is done.
      EditDisplayed(state, [&](ControllerContext& shown) {
        for (int j = 1; j <= 3; ++j) shown.Results.CvModelValue[j] = value;
      });
      // The first pass owes two records, which is where the extra one at 07:59 comes from.
      RunPass(first ? 2 : 1);
      first = false;
      env.Advance(60s);
    }
  }
  // CV j's lab sample on 2026-03-05 at hh:mm with the lab value given.
  void Sample(int j, int hourMinute, float labValue) {
    // Year 26 and month-day 305 make 2026-03-05, the day on which the history is written.
    state.LabSampleYear[j] = 26;
    state.LabSampleMonthDay[j] = 305;
    state.LabSampleHourMinute[j] = hourMinute;
    state.CvDcsValue[j] = labValue;
  }
  std::filesystem::path Db() const { return state.StartUp().OnlineDir / "PU01" / "PU01.mdb"; }
};

// No database is set up, yet the pass succeeds and clears the old error: with the switch off
// nothing is looked up, and the bias and sample time stay as they were.
TEST_F(LabBiasTest, WithTheSwitchOffOnlyTheProcessValuesAreCopied) {
  Sample(1, 808, 1.5f);
  state.CvDcsValue[2] = 7.0f;
  state.LabUpdateSwitch = 0;
  state.LabBiasError = "old";
  state.LabBiases.TakeSample(1, 0.5f);
  UpdateLabBias(state);
  EXPECT_EQ(C().Process.Cv[1].CvProcessValue, 1.5f);
  EXPECT_EQ(C().Process.Cv[2].CvProcessValue, 7.0f);
  EXPECT_EQ(state.LabBiasError, "");
  EXPECT_EQ(state.LabBiases.Of(1), 0.5f);
  EXPECT_FALSE(state.LabSampleTime[1]);
  EXPECT_EQ(state.LabBiases.Changed(), 0);
  EXPECT_FALSE(std::filesystem::exists(Db()));
}

// The window of a sample at 08:08 runs from 08:03 to 08:13 and holds 1.0, 1.2 and 1.4. Their
// average is 1.2, and the bias is 1.5 - 1.2 = 0.3.
TEST_F(LabBiasTest, ANewSampleGetsTheAverageOfTheRecordsAroundItAndItsBias) {
  History();
  Sample(1, 808, 1.5f);
  UpdateLabBias(state);
  EXPECT_EQ(state.LabBiasError, "");
  EXPECT_EQ(state.LabSampleTime[1], At(2026, 3, 5, 8, 8));
  EXPECT_NEAR(state.LabModelValue[1], 1.2f, 1e-6);
  EXPECT_NEAR(state.LabBiases.Of(1), 0.3f, 1e-6);
  EXPECT_EQ(C().Process.Cv[1].CvProcessValue, 1.5f);
  EXPECT_EQ(state.LabBiases.Changed(), -1);
  EXPECT_FALSE(forms::IsHourglass());
}

struct WindowCase {
  const char* name;
  int hourMinute;
  std::optional<float> modelValue;  // none: fewer than two records, nothing changes
};

class SampleWindowTest : public LabBiasTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SampleWindowTest, TakesTheRecordsFiveMinutesEitherSideBothEndsIncluded) {
  const WindowCase& c = GetParam();
  History();
  Sample(1, c.hourMinute, 5.0f);
  // Values that no lookup would give, so that the cases with too few records can tell an untouched
  // value from a computed one.
  state.LabModelValue[1] = -1.0f;
  state.LabBiases.TakeSample(1, -2.0f);
  UpdateLabBias(state);
  ASSERT_EQ(state.LabBiasError, "");
  EXPECT_EQ(state.LabSampleTime[1], At(2026, 3, 5, c.hourMinute / 100, c.hourMinute % 100));
  if (c.modelValue) {
    EXPECT_NEAR(state.LabModelValue[1], *c.modelValue, 1e-6);
    EXPECT_NEAR(state.LabBiases.Of(1), 5.0f - *c.modelValue, 1e-6);
  } else {
    EXPECT_EQ(state.LabModelValue[1], -1.0f);
    EXPECT_EQ(state.LabBiases.Of(1), -2.0f);
  }
  // The change is noted in every case, also where the window held too few records for a new bias.
  EXPECT_EQ(state.LabBiases.Changed(), -1);
}

// A sample at 08:09 starts its window on the 08:04 record: (1.2 + 1.4) / 2 = 1.3. One at 07:59
// ends its window on the same record and takes six: (0 + 0 + 0 + 0 + 1.0 + 1.2) / 6. At 08:10 only
// the 08:05 record is left, one short of the two needed.
INSTANTIATE_TEST_SUITE_P(Cases, SampleWindowTest,
                         ::testing::Values(WindowCase{"FirstRecordsAtTheWindowsStart", 809, 1.3f},
                                           WindowCase{"LastRecordAtTheWindowsEnd", 759, 2.2f / 6},
                                           WindowCase{"ExactlyOneRecord", 810, std::nullopt},
                                           WindowCase{"NoRecord", 1200, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window from 08:05 to 08:15 holds one record at first, so no bias results. Passes at 08:06 to
// 08:09 then add four more; a second lookup would find enough records and move the bias away from
// 0, which must not happen.
TEST_F(LabBiasTest, ASampleIsTakenOnceEvenWhenItsWindowHeldTooFewRecords) {
  History();
  Sample(1, 810, 5.0f);
  UpdateLabBias(state);
  ASSERT_EQ(state.LabBiases.Of(1), 0.0f);
  // More records come in around the sample; the same sample is not looked up again.
  for (int minute = 0; minute < 4; ++minute) {
    RunPass();
    env.Advance(60s);
  }
  state.LabBiases.NoteCarried();
  state.CvDcsValue[1] = 6.0f;
  UpdateLabBias(state);
  EXPECT_EQ(state.LabBiases.Of(1), 0.0f);
  EXPECT_EQ(state.LabModelValue[1], 0.0f);
  EXPECT_EQ(C().Process.Cv[1].CvProcessValue, 6.0f);
  EXPECT_EQ(state.LabBiases.Changed(), -1);
}

TEST_F(LabBiasTest, TheSameSampleInASecondPassOnlyCopiesTheValues) {
  History();
  Sample(1, 808, 1.5f);
  UpdateLabBias(state);
  state.LabBiases.NoteCarried();
  // Bias and model value are replaced by values the history cannot give, so a second calculation
  // would show.
  state.LabBiases.TakeSample(1, 9.0f);
  state.LabModelValue[1] = 8.0f;
  std::filesystem::remove(Db());  // a lookup would now fail
  state.CvDcsValue[1] = 1.7f;
  UpdateLabBias(state);
  EXPECT_EQ(state.LabBiasError, "");
  EXPECT_EQ(state.LabBiases.Of(1), 9.0f);
  EXPECT_EQ(state.LabModelValue[1], 8.0f);
  EXPECT_EQ(C().Process.Cv[1].CvProcessValue, 1.7f);
  EXPECT_EQ(state.LabBiases.Changed(), -1);
}

// The value -999.99 counts as missing. Used as a lab value it would give a bias of -999.99 - 1.2 =
// -1001.19; instead the old bias of 0.25 stays, while the process value is still copied.
TEST_F(LabBiasTest, AMissingLabValueChangesTheModelValueButNotTheBias) {
  History();
  Sample(1, 808, -999.99f);
  state.LabBiases.TakeSample(1, 0.25f);
  UpdateLabBias(state);
  EXPECT_NEAR(state.LabModelValue[1], 1.2f, 1e-6);
  EXPECT_EQ(state.LabBiases.Of(1), 0.25f);
  EXPECT_EQ(C().Process.Cv[1].CvProcessValue, -999.99f);
}

TEST_F(LabBiasTest, ACvWithoutALabYearTagIsOnlyCopied) {
  History();
  Sample(2, 808, 1.5f);
  // A tag of blanks alone counts as no tag, so the sample's date and time are not even turned into
  // a sample time.
  state.CvLabYearTag[2] = "   ";
  UpdateLabBias(state);
  EXPECT_FALSE(state.LabSampleTime[2]);
  EXPECT_EQ(state.LabModelValue[2], 0.0f);
  EXPECT_EQ(state.LabBiases.Of(2), 0.0f);
  EXPECT_EQ(C().Process.Cv[2].CvProcessValue, 1.5f);
}

// Column names are built from tag names, and a dash or colon would break a query that did not
// quote them. With two MVs in front, CV 1 is tag 3, and its output name is changed to match. Both
// are renamed before the history is written, so the database gets its columns under the new name.
TEST_F(LabBiasTest, TagsHoldingDashesAndColonsAreLookedUp) {
  EditDisplayed(state,
                [&](ControllerContext& shown) { shown.Tags.Tags[3].TagName = N16("FI-101:PV"); });
  EditDisplayed(state,
                [&](ControllerContext& shown) { shown.Tags.OutputNames[1] = N16("FI-101:PV"); });
  History();
  Sample(1, 808, 1.5f);
  UpdateLabBias(state);
  EXPECT_EQ(state.LabBiasError, "");
  EXPECT_NEAR(state.LabBiases.Of(1), 0.3f, 1e-6);
}

TEST_F(LabBiasTest, WithoutADatabaseTheErrorIsKeptAndTheBiasesStay) {
  Sample(1, 808, 1.5f);
  state.LabBiases.TakeSample(1, 0.5f);
  UpdateLabBias(state);
  // Finding the prefix at position 0 means the text starts with it; the size check below then asks
  // for a message after it. 14 is SQLite's result code for a database it cannot open.
  EXPECT_EQ(state.LabBiasError.rfind("TORVE Lab Model, Error # 14\n\r", 0), 0u)
      << state.LabBiasError;
  EXPECT_GT(state.LabBiasError.size(), std::string("TORVE Lab Model, Error # 14\n\r").size());
  EXPECT_EQ(state.LabBiases.Of(1), 0.5f);
  // The sample time is held although the lookup failed.
  EXPECT_EQ(state.LabSampleTime[1], At(2026, 3, 5, 8, 8));
  EXPECT_EQ(state.LabBiases.Changed(), -1);
  // A lookup must not leave an empty database behind, as opening with SQLite's create option
  // would.
  EXPECT_FALSE(std::filesystem::exists(Db()));
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(LabBiasTest, AMissingColumnEndsTheRunAndLaterCvsKeepTheirBiases) {
  History();
  // CV 2 now carries a tag the database has no column of.
  EditDisplayed(state, [&](ControllerContext& shown) {
    // CV 2 is tag 4, after two MVs and CV 1. Renaming it after the history was written leaves the
    // database with the columns of the old name.
    shown.Tags.Tags[4].TagName = N16("CV9");
    shown.Tags.OutputNames[2] = N16("CV9");
  });
  for (int j = 1; j <= 3; ++j) {
    state.CvLabYearTag[j] = "LAB.YEAR";
    Sample(j, 808, 1.5f);
    state.LabBiases.TakeSample(j, 0.5f);
  }
  UpdateLabBias(state);
  EXPECT_EQ(state.LabBiasError, "TORVE Lab Model, Error # 1\n\rno such column: CV9_LastVal");
  // The CVs are worked through in order: CV 1 has its new bias before CV 2 fails, and CV 3 is not
  // reached and keeps 0.5. Its sample time is held all the same.
  EXPECT_NEAR(state.LabBiases.Of(1), 0.3f, 1e-6);
  EXPECT_EQ(state.LabBiases.Of(2), 0.5f);
  EXPECT_EQ(state.LabBiases.Of(3), 0.5f);
  EXPECT_EQ(state.LabSampleTime[3], At(2026, 3, 5, 8, 8));
}

}  // namespace
}  // namespace torve::online::testing
