// The trend and prediction windows: pages, Display Format, the drawn series, zoom, read-out,
// printing, and closing while a page is read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "HistoryFixture.h"
#include "torve/forms/testing/Contrast.h"
#include "torve/forms/testing/Harness.h"
#include "torve/history/HistoryTexts.h"
#include "torve/history/HistoryWindows.h"
#include "torve/online/Messages.h"
#include "torve/online/Results.h"
#include "torve/textio/DateTime.h"

namespace torve::history::testing {
namespace {

using forms::testing::ChooseMenu;
using screens::ChartLayout;

// Each line of the charts `indexes` is drawn in its legend's colour: value, high, low limit.
void ExpectLinesInLegendColours(HistoryChartWindow& w, std::initializer_list<int> indexes) {
  const forms::Label* legend[] = {&w.valueLegendLabel, &w.highLegendLabel, &w.lowLegendLabel};
  for (int index : indexes) {
    const forms::Chart& chart = w.charts[index];
    for (int k = 1; k <= std::min(chart.ColumnCount(), 3); ++k) {
      EXPECT_EQ(chart.SeriesColor(k), legend[k - 1]->ForeColor())
          << "chart " << index << " line " << k << " (" << legend[k - 1]->Caption() << ")";
    }
  }
}

class ChartWindowsTest : public HistoryFixture {
 protected:
  static constexpr int H = 60;

  // Result files of a run of PU01 (2 MVs, 2 CVs, 1 DV), read once so that the windows find them
  // current; then the horizon and tags the test wants.
  void PutResults() {
    PutRunResults();
    int code = -1;
    online::ReadDisplayedResults(state, code);
    ASSERT_EQ(code, 0);
    online::testing::EditDisplayed(
        state, [&](online::ControllerContext& shown) { shown.ModelHorizon = H; });
    state.RunSettings.ChooseRunFrequency(60);
  }
  // The displayed controller with `mvs`, `cvs` and `dvs` variables (the database keeps its own).
  void UseTags(int mvs, int cvs, int dvs) {
    SetTags(mvs, cvs, dvs);
    online::testing::EditDisplayed(
        state, [&](online::ControllerContext& shown) { shown.Tags = context.Tags; });
  }
  TrendWindow& OpenTrends() {
    windows.ShowTrends();
    return *windows.Trends();
  }
  PredictionWindow& OpenPredictions() {
    windows.ShowPredictions();
    return *windows.Predictions();
  }
  int VisibleCharts(HistoryChartWindow& w) {
    int visible = 0;
    for (int i = 0; w.charts.Exists(i); ++i) visible += w.charts[i].Visible() ? 1 : 0;
    return visible;
  }

  // Where the pictures of the windows go.
  static std::filesystem::path Picture(const std::string& name) {
    const std::filesystem::path folder(TORVE_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    return folder / name;
  }

  forms::Form mainWindow{"OnlineMainWindow"};
  HistoryWindows windows{state, mainWindow};
};

struct PageCase {
  int mvs, cvs, dvs;
  ChartLayout layout;
};

class PageTable : public ChartWindowsTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTable, TheDefaultGridHoldsTheVariablesAndNextWraps) {
  const PageCase& c = GetParam();
  PutResults();
  UseTags(c.mvs, c.cvs, c.dvs);
  TrendWindow& w = OpenTrends();
  const int n = c.mvs + c.cvs + c.dvs;
  ASSERT_NE(w.Pages(), nullptr);
  EXPECT_EQ(w.Pages()->Layout(), c.layout);
  EXPECT_EQ(VisibleCharts(w), std::min(n, c.layout.rows * c.layout.cols));
  EXPECT_EQ(w.charts[0].Title(), context.Tags.OutputNames[1]);  // CVs first
  for (int page = 1; page < c.layout.pages; ++page) {
    ChooseMenu(w.NEXT1);
    EXPECT_EQ(w.Pages()->FirstChart(), page * c.layout.rows * c.layout.cols);
  }
  ChooseMenu(w.NEXT1);
  EXPECT_EQ(w.Pages()->FirstChart(), 0);
  EXPECT_EQ(state.Dialogs.Flag(online::Dialog::Trends), -1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageTable,
                         ::testing::Values(PageCase{1, 1, 0, {1, 2, 1}},
                                           PageCase{2, 2, 1, {2, 3, 1}},
                                           PageCase{3, 3, 1, {3, 3, 1}},
                                           PageCase{5, 6, 2, {3, 4, 2}},
                                           PageCase{30, 40, 10, {3, 4, 7}}));

struct FormatCase {
  const char* rows;
  const char* cols;
  bool tooMany;  // both answers above their limits
  int expectedRows, expectedCols;
};

class DisplayFormat : public ChartWindowsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DisplayFormat, AnswersSetTheGridAndTheGridIsKept) {
  const FormatCase& c = GetParam();
  PutResults();
  UseTags(5, 6, 2);
  TrendWindow& w = OpenTrends();
  env.dialogs.ExpectInput("Enter # of Rows", std::string(c.rows));
  if (c.tooMany) env.dialogs.ExpectMessageText("MAXIMUM NUMBER OF ROWS =  4");
  env.dialogs.ExpectInput("Enter # of Columns", std::string(c.cols));
  if (c.tooMany) env.dialogs.ExpectMessageText("MAXIMUM NUMBER OF COLUMNS =  5");
  ChooseMenu(w.DisFormat);
  const int perPage = c.expectedRows * c.expectedCols;
  const ChartLayout chosen{c.expectedRows, c.expectedCols, (13 + perPage - 1) / perPage};
  EXPECT_EQ(w.Pages()->Layout(), chosen);
  ChooseMenu(w.NEXT1);
  ChooseMenu(w.DisAll);
  EXPECT_EQ(w.Pages()->Layout(), chosen);
  EXPECT_EQ(w.Pages()->FirstChart(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, DisplayFormat,
                         ::testing::Values(FormatCase{"6", "9", true, 4, 5},
                                           FormatCase{"0", "2", false, 3, 2},
                                           FormatCase{"", "", false, 3, 4},
                                           FormatCase{"x", "1", false, 3, 1},
                                           FormatCase{"40000", "40000", true, 4, 5}));

TEST_F(ChartWindowsTest, TrendChartsDrawTheRecordsAndThePictureIsSaved) {
  PutResults();
  for (int i = 1; i <= 40; ++i) {
    const std::string stamp = Stamp(-60LL * (40 - i));
    const double wave = 50 + 10 * std::sin(i / 6.0);
    Insert("Service_Factors", stamp,
           {{"MV1", wave},
            {"MV1_Hi", 65},
            {"MV1_Lo", 35},
            {"MV2", 20 + i * 0.2},
            {"MV2_Hi", 30},
            {"MV2_Lo", 10},
            {"DV1", 5 + (i % 7)}});
    Insert("CV_Factors", stamp,
           {{"CV1", 100 - wave},
            {"CV1_Hi", 60},
            {"CV1_Lo", 40},
            {"CV2", 3 + i * 0.05},
            {"CV2_Hi", 6},
            {"CV2_Lo", 2}});
  }
  TrendWindow& w = OpenTrends();
  ASSERT_EQ(w.Pages()->Layout(), (ChartLayout{2, 3, 1}));
  const std::vector<double> cv1 = w.charts[0].Series(1);
  ASSERT_GE(cv1.size(), static_cast<std::size_t>(H));
  EXPECT_DOUBLE_EQ(cv1[H - 1], static_cast<float>(100 - (50 + 10 * std::sin(40 / 6.0))));
  // Nothing is drawn before the oldest record.
  EXPECT_LE(cv1[H - 41], screens::ChartSettings::kGapMark);
  EXPECT_GT(cv1[H - 40], screens::ChartSettings::kGapMark);
  EXPECT_FALSE(w.lblNoRecords.Visible());
  EXPECT_EQ(w.charts[0].Title(), context.Tags.OutputNames[1]);
  EXPECT_EQ(w.charts[4].Title(), context.Tags.InputNames[3]);  // the DV last
  EXPECT_EQ(w.controllerLabel.Caption(), "PU01    ");
  EXPECT_EQ(w.horizonLabel.Caption(), "TIME HORIZON = 60 Units; 1 Unit = 60 SEC.");
  ExpectLinesInLegendColours(w, {0, 4});
  forms::testing::ClickPoint(w.charts[0], 1, H);
  EXPECT_TRUE(w.lblStatusShow.Visible());
  EXPECT_EQ(w.lblStatusShow.BackColor(), w.valueLegendLabel.ForeColor());
  forms::testing::ClickPoint(w.charts[0], 2, H);
  EXPECT_EQ(w.lblStatusShow.BackColor(), w.highLegendLabel.ForeColor());
  EXPECT_TRUE(forms::testing::SavePng(w, Picture("online-trends.png")));
}

// The colour legend names the three lines in their own colours, each readable where it is drawn:
// the low limit's dark blue is no more to be read on the window's black than the line itself.
TEST_F(ChartWindowsTest, TheColourLegendOfBothWindowsCanBeRead) {
  PutResults();
  const struct {
    const char* window;
    HistoryChartWindow& shown;
    forms::Color low;
  } windows[] = {{"trends", OpenTrends(), forms::RGB(0, 0, 192)},
                 {"predictions", OpenPredictions(), forms::RGB(0, 0, 255)}};
  for (const auto& w : windows) {
    const std::pair<const forms::Label*, forms::Color> legend[] = {
        {&w.shown.valueLegendLabel, forms::RGB(0, 255, 255)},
        {&w.shown.highLegendLabel, forms::RGB(255, 0, 0)},
        {&w.shown.lowLegendLabel, w.low}};
    for (const auto& [label, colour] : legend) {
      EXPECT_EQ(label->ForeColor(), colour) << w.window << ": " << label->Caption();
      EXPECT_GE(forms::testing::ContrastRatio(label->ForeColor(), label->BackColor()),
                forms::testing::kReadableContrast)
          << w.window << ": " << label->Caption();
    }
  }
}

TEST_F(ChartWindowsTest, ZoomEnlargesAChartAndBringsThePageBack) {
  PutResults();
  TrendWindow& w = OpenTrends();
  forms::testing::ClickOutsidePlot(w.charts[2]);
  EXPECT_EQ(VisibleCharts(w), 1);
  EXPECT_FALSE(w.NEXT1.Enabled());
  forms::testing::ClickOutsidePlot(w.charts[2]);
  EXPECT_EQ(VisibleCharts(w), 5);
  EXPECT_TRUE(w.NEXT1.Enabled());
  env.dialogs.ExpectMessage({online::OnlineTitle,
                             std::string(ZoomHelpFirst) + state.CrLf + ZoomHelpSecond + state.CrLf,
                             ui::Icon::Information, ui::Buttons::OK});
  ChooseMenu(w.Zoom1);
}

TEST_F(ChartWindowsTest, CopyTakesTheChartLastReleasedWithTheRightButton) {
  PutResults();
  TrendWindow& w = OpenTrends();
  forms::testing::RightClick(w.charts[3]);
  EXPECT_EQ(w.CopyChartIndex, 3);
  ASSERT_EQ(w.LastPopupMenu(), &w.mnuEdit);
  w.mnuCopy.OnClick.Fire();  // as the pop-up chooses it (an item of a hidden menu)
  EXPECT_GT(env.clipboard.image.Width(), 0);
}

TEST_F(ChartWindowsTest, PrintFailuresAreReportedByBothPrintCommands) {
  PutResults();
  TrendWindow& w = OpenTrends();
  env.printing.failing = true;
  const std::string text =
      std::string("Unable to Print, Error # 482: ") + forms::testing::kFailingPrinterText;
  env.dialogs.ExpectMessage({online::OnlineTitle, text, ui::Icon::Stop, ui::Buttons::OK});
  ChooseMenu(w.PrintScreen);
  env.dialogs.ExpectMessage({online::OnlineTitle, text, ui::Icon::Stop, ui::Buttons::OK});
  ChooseMenu(w.PrintAll);
  EXPECT_EQ(w.charts[0].BackdropColor(), forms::colors::Black);
}

TEST_F(ChartWindowsTest, WithoutResultsTheWindowOpensEmptyAndItsCommandsDoNothing) {
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, NoTrendDataMessage, ui::Icon::Exclamation, ui::Buttons::OK});
  TrendWindow& w = OpenTrends();  // no result files
  EXPECT_EQ(w.Pages(), nullptr);
  EXPECT_EQ(VisibleCharts(w), 0);
  ChooseMenu(w.NEXT1);
  ChooseMenu(w.DisAll);
  ChooseMenu(w.PrintAll);
  EXPECT_TRUE(env.printing.printed.empty());
  EXPECT_EQ(VisibleCharts(w), 0);
}

// A fresh controller's history, with only the records the set-up writes or no database at all:
// its trend page draws no line and says that the history holds no records yet.
struct EmptyHistoryCase {
  const char* name;
  bool database;
};

class EmptyHistory : public ChartWindowsTest,
                     public ::testing::WithParamInterface<EmptyHistoryCase> {};

TEST_P(EmptyHistory, TheTrendPageDrawsNothingAndSaysSo) {
  PutResults();
  if (!GetParam().database) std::filesystem::remove(Db());
  TrendWindow& w = OpenTrends();
  ASSERT_EQ(VisibleCharts(w), 5);
  for (int index = 0; index < 5; ++index) {
    const forms::Chart& chart = w.charts[index];
    for (int series = 1; series <= chart.ColumnCount(); ++series) {
      for (double value : chart.Series(series)) {
        ASSERT_LE(value, screens::ChartSettings::kGapMark)
            << "chart " << index << " line " << series;
      }
    }
  }
  EXPECT_TRUE(w.lblNoRecords.Visible());
  EXPECT_EQ(w.lblNoRecords.Caption(), NoRecordsCaption);
  EXPECT_GE(forms::testing::ContrastRatio(w.lblNoRecords.ForeColor(), w.lblNoRecords.BackColor()),
            forms::testing::kReadableContrast);
}

INSTANTIATE_TEST_SUITE_P(Histories, EmptyHistory,
                         ::testing::Values(EmptyHistoryCase{"SetUpOnly", true},
                                           EmptyHistoryCase{"NoDatabase", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Histories of controllers that ran for longer than the horizon. The solution file counts its
// horizon in runs of the controller, so both pages name it in run periods and the trend page spans
// the horizon's runs, whatever interval the model was identified at: each point one run, each
// record at the time it was written, a line across the whole page.
struct RecordedHistoryCase {
  const char* name;
  int runSeconds;    // the controller's period, the unit of the horizon
  int dataInterval;  // the model's, which the pages do not count in
  int horizon;
  int records;
};

class RecordedHistory : public ChartWindowsTest,
                        public ::testing::WithParamInterface<RecordedHistoryCase> {};

TEST_P(RecordedHistory, EachPointShowsTheRecordOfItsRunAcrossThePage) {
  const RecordedHistoryCase& c = GetParam();
  PutResults();
  state.RunSettings.ChooseRunFrequency(c.runSeconds);
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    shown.Model.DataInterval = c.dataInterval;
    shown.ModelHorizon = c.horizon;
  });
  env.Advance(std::chrono::seconds(30));
  // Record i, written i runs after the first, holds the value i; the last is written now.
  for (int i = 1; i <= c.records; ++i) {
    const std::string stamp = Stamp(-static_cast<long long>(c.runSeconds) * (c.records - i));
    Insert("Service_Factors", stamp, {{"MV1", i}, {"MV1_Hi", 5000}, {"MV1_Lo", -5000}});
    Insert("CV_Factors", stamp, {{"CV1", i}, {"CV1_Hi", 5000}, {"CV1_Lo", -5000}});
  }
  const std::string footer = "TIME HORIZON = " + std::to_string(c.horizon) +
                             " Units; 1 Unit = " + std::to_string(c.runSeconds) + " SEC.";
  TrendWindow& w = OpenTrends();
  ASSERT_EQ(VisibleCharts(w), 5);
  EXPECT_EQ(w.horizonLabel.Caption(), footer);
  for (const int index : {0, 2}) {  // CV1 and MV1
    const std::vector<double> line = w.charts[index].Series(1);
    ASSERT_GE(line.size(), static_cast<std::size_t>(c.horizon));
    // Point p shows the record written horizon - p runs ago; the records reach back
    // records - 1 runs, so the points before that show nothing.
    const int oldestPoint = std::max(1, c.horizon - (c.records - 1));
    int wrong = 0;
    for (int p = 1; p <= c.horizon; ++p) {
      const double expected = p < oldestPoint ? screens::ChartSettings::kGapMark
                                              : static_cast<double>(c.records - (c.horizon - p));
      if (line[static_cast<std::size_t>(p - 1)] != expected && ++wrong <= 3) {
        ADD_FAILURE() << "chart " << index << " point " << p << " shows "
                      << line[static_cast<std::size_t>(p - 1)] << ", recorded " << expected;
      }
    }
    EXPECT_EQ(wrong, 0) << "chart " << index << ": points not showing the record of their run";
  }
  EXPECT_FALSE(w.lblNoRecords.Visible());
  // The prediction page names the same horizon in the same unit.
  PredictionWindow& predictions = OpenPredictions();
  EXPECT_EQ(predictions.horizonLabel.Caption(),
            "TIME HORIZON = " + std::to_string(c.horizon) +
                " UNITS; 1 UNIT = " + std::to_string(c.runSeconds) + " SEC.");
}

INSTANTIATE_TEST_SUITE_P(
    Periods, RecordedHistory,
    ::testing::Values(RecordedHistoryCase{"FiveSecondController", 5, 60, 60, 80},
                      RecordedHistoryCase{"MinuteController", 60, 60, 60, 80},
                      RecordedHistoryCase{"FourMinuteController", 240, 60, 52, 60},
                      RecordedHistoryCase{"FourMinuteControllerShortHistory", 240, 240, 52, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartWindowsTest, OneRecordDrawsNoLineAndThePageSaysSo) {
  PutResults();
  Insert("Service_Factors", Stamp(0), {{"MV1", 1}, {"MV1_Hi", 500}, {"MV1_Lo", -500}});
  Insert("CV_Factors", Stamp(0), {{"CV1", 1}, {"CV1_Hi", 500}, {"CV1_Lo", -500}});
  TrendWindow& w = OpenTrends();
  EXPECT_TRUE(w.lblNoRecords.Visible());
  EXPECT_EQ(w.lblNoRecords.Caption(), OneRecordCaption);
  EXPECT_FALSE(w.lblNoRecords.IsCaptionCut());
}

// The hour the clock is set back in autumn: the local Date_Time texts of the last hour repeat
// those written an hour before. The page shows every record of the horizon, each once, at its
// own time, paired with its own CV record.
TEST_F(ChartWindowsTest, TheRepeatedHourOfTheAutumnClockChangeShowsEachRecordAtItsTime) {
  const char* zone = std::getenv("TZ");
  const std::string before = zone == nullptr ? "" : zone;
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  PutResults();
  // 02:45 local for the second time: 01:45 UTC on 2026-10-25, the clock went back at 03:00.
  const ui::WallTime now = ui::WallTime(std::chrono::sys_days(std::chrono::year{2026} / 10 / 25) +
                                        std::chrono::hours(1) + std::chrono::minutes(45));
  env.Advance(std::chrono::duration_cast<ui::Milliseconds>(now - env.clock.Now()));
  const int records = 120;  // a minute apart, the last now
  for (int i = 1; i <= records; ++i) {
    const textio::DateTimeFields t = textio::LocalFields(now - std::chrono::minutes(records - i));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    Insert("Service_Factors", stamp, {{"MV1", i}, {"MV1_Hi", 5000}, {"MV1_Lo", -5000}});
    Insert("CV_Factors", stamp, {{"CV1", i + 1000}, {"CV1_Hi", 5000}, {"CV1_Lo", -5000}});
  }
  TrendWindow& w = OpenTrends();
  const std::vector<double> mv = w.charts[2].Series(1);
  const std::vector<double> cv = w.charts[0].Series(1);
  int wrong = 0;
  for (int p = 1; p <= H; ++p) {
    const double expected = records - (H - p);
    const double shownMv = mv[static_cast<std::size_t>(p - 1)];
    const double shownCv = cv[static_cast<std::size_t>(p - 1)];
    if ((shownMv != expected || shownCv != expected + 1000) && ++wrong <= 3) {
      ADD_FAILURE() << "point " << p << " shows MV " << shownMv << ", CV " << shownCv
                    << ", recorded " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
  if (before.empty()) {
    unsetenv("TZ");
  } else {
    setenv("TZ", before.c_str(), 1);
  }
  tzset();
}

TEST_F(ChartWindowsTest, ClosingWhileThePageIsReadStopsTheReading) {
  PutResults();
  std::filesystem::remove(Db());  // every open attempt fails and waits
  mainWindow.Hide();
  // Closed during the first wait of the open retries.
  const auto id = std::make_shared<ui::Clock::TimerId>();
  *id = env.clock.StartTimer(std::chrono::milliseconds(1000), [&, id] {
    env.clock.StopTimer(*id);
    windows.Trends()->Unload();
  });
  const auto start = env.clock.Now();
  OpenTrends();
  EXPECT_LT(env.clock.Now() - start, std::chrono::seconds(3));
  EXPECT_FALSE(windows.Trends()->IsLoaded());
  EXPECT_EQ(state.Dialogs.Flag(online::Dialog::Trends), 0);
  EXPECT_TRUE(mainWindow.Visible());
  // A new window opens in place of the closed one.
  OpenTrends();
  EXPECT_TRUE(windows.Trends()->IsLoaded());
}

TEST_F(ChartWindowsTest, PredictionChartsShowMvsThenCvsOverTheHorizon) {
  PutResults();
  online::testing::EditDisplayed(state, [](online::ControllerContext& shown) {
    online::Predictions& p = shown.Prediction;
    for (int step = 0; step <= H + 1; ++step) {
      for (int k = 1; k <= 2; ++k) {
        p.PredMvValue(k, step) = 40 + k * 5 + 3 * std::cos(step / (8.0 + k));
        p.PredMvHighLimit(k, step) = 55;
        p.PredMvLowLimit(k, step) = 35;
      }
      for (int j = 1; j <= 2; ++j) {
        p.PredCvValue(j, step) = 70 + j - 6 * std::exp(-step / 15.0);
        p.PredCvHighLimit(j, step) = 72;
        p.PredCvLowLimit(j, step) = 62;
      }
    }
  });
  const online::Predictions& p = state.Displayed().Prediction;
  PredictionWindow& w = OpenPredictions();
  ASSERT_EQ(w.Pages()->Layout(), (ChartLayout{2, 2, 1}));
  EXPECT_EQ(w.charts[0].Title(), context.Tags.InputNames[1]);
  EXPECT_EQ(w.charts[2].Title(), context.Tags.OutputNames[1]);
  const std::vector<double> cv1 = w.charts[2].Series(1);
  ASSERT_GE(cv1.size(), static_cast<std::size_t>(H));
  EXPECT_DOUBLE_EQ(cv1[0], p.PredCvValue(1, 1));
  EXPECT_DOUBLE_EQ(cv1[H - 1], p.PredCvValue(1, H));
  EXPECT_EQ(w.Caption(), PredictionsCaption);
  ExpectLinesInLegendColours(w, {0, 2});
  EXPECT_TRUE(forms::testing::SavePng(w, Picture("online-predictions.png")));
  state.Dialogs.NoteOpened(online::Dialog::Predictions);
  ChooseMenu(w.EXIT1);
  EXPECT_EQ(state.Dialogs.Flag(online::Dialog::Predictions), 0);
}

}  // namespace
}  // namespace torve::history::testing
