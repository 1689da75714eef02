// The statistics windows: the grid, the one-shot fill row by row with its pauses, the figures and
// their formats, closing during a pause or an open retry, a missing database, Copy and printing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "HistoryFixture.h"
#include "torve/forms/testing/Harness.h"
#include "torve/history/HistoryTexts.h"
#include "torve/history/HistoryWindows.h"
#include "torve/online/Messages.h"

namespace torve::history::testing {
namespace {

using forms::testing::ChooseMenu;
using namespace std::chrono_literals;

class StatisticsWindowsTest : public HistoryFixture {
 protected:
  // One record per table a minute ago; the values of the rows' columns.
  void OneRecord(const std::map<std::string, std::optional<double>>& service,
                 const std::map<std::string, std::optional<double>>& cv) {
    Insert("Service_Factors", Stamp(-60), service);
    Insert("CV_Factors", Stamp(-60), cv);
  }
  std::vector<std::string> Row(HistoryStatisticsWindow& w, int row) {
    std::vector<std::string> cells;
    for (int c = 1; c <= 10; ++c) cells.push_back(w.statisticsGrid.TextMatrix(row, c));
    return cells;
  }
  static std::vector<std::string> Same(const std::string& average, const std::string& deviation) {
    std::vector<std::string> cells;
    for (int w = 0; w < 5; ++w) cells.insert(cells.end(), {average, deviation});
    return cells;
  }
  // Runs `then` once, `after` from now, inside whatever wait is running then (the fill runs to its
  // end inside the timer event that starts it).
  void At(std::chrono::milliseconds after, std::function<void()> then) {
    const auto id = std::make_shared<ui::Clock::TimerId>();
    *id = env.clock.StartTimer(after, [this, id, then] {
      env.clock.StopTimer(*id);
      then();
    });
  }
  static std::filesystem::path Picture(const std::string& name) {
    const std::filesystem::path folder(TORVE_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    return folder / name;
  }

  forms::Form mainWindow{"OnlineMainWindow"};
  HistoryWindows windows{state, mainWindow};
};

TEST_F(StatisticsWindowsTest, ServiceFactorsFillRowByRowWithTheirFormat) {
  OneRecord({{"ServFac", 98.5},
             {"MV1", 0.12345},
             {"MV1_Mode", 1},
             {"MV2", 1234.5678},
             {"MV2_Mode", 0},
             {"DV1", -2.5}},
            {{"CV1", 0}, {"CV2", 7}});
  Insert("Service_Factors", Stamp(-120), {{"ServFac", 100}, {"MV1_Mode", 1}});
  windows.ShowServiceFactors();
  ServiceFactorWindow& w = *windows.ServiceFactors();
  EXPECT_EQ(state.Dialogs.Flag(online::Dialog::Statistics), -1);
  ASSERT_EQ(w.statisticsGrid.Rows(), 2 * 2 + 2 + 1 + 3);
  EXPECT_EQ(w.statisticsGrid.Cols(), 11);
  EXPECT_EQ(w.statisticsGrid.TextMatrix(0, 0), "Tag Name");
  EXPECT_EQ(w.statisticsGrid.TextMatrix(0, 5), "24 Hour");
  EXPECT_EQ(w.statisticsGrid.TextMatrix(1, 10), "Std.Dev");
  EXPECT_EQ(w.statisticsGrid.TextMatrix(4, 0), "MV1_SF");
  EXPECT_EQ(w.statisticsGrid.TextMatrix(9, 0), N16("DV1"));
  EXPECT_EQ(Row(w, 2), Same(NotAvailable, NotAvailable));
  // Copy before the fill: headings, labels and "N/A".
  forms::testing::RightClick(w.statisticsGrid);
  ASSERT_EQ(w.LastPopupMenu(), &w.mnuEdit);
  w.mnuCopy.OnClick.Fire();  // as the pop-up chooses it (an item of a hidden menu)
  EXPECT_NE(env.clipboard.text.find("Tag Name\t2 Hour"), std::string::npos);
  EXPECT_NE(env.clipboard.text.find("\rTotal SF\tN/A\tN/A"), std::string::npos);

  // The fill starts 1 s after the load; rows 1 and 2, then a pause of 2 s.
  At(1500ms, [&] {
    EXPECT_FALSE(w.mnuFile.Enabled());
    EXPECT_EQ(Row(w, 2), Same("99.25", "1.061"));
    EXPECT_EQ(Row(w, 3), Same("0.123", "0.00"));
    EXPECT_EQ(Row(w, 4), Same(NotAvailable, NotAvailable));
  });
  env.Advance(10s);
  EXPECT_EQ(Row(w, 4), Same("1.00", "0.00"));
  EXPECT_EQ(Row(w, 5), Same("1234.568", "0.00"));
  EXPECT_EQ(Row(w, 6), Same("0.00", "0.00"));
  EXPECT_EQ(Row(w, 7), Same("0.00", "0.00"));
  EXPECT_EQ(Row(w, 8), Same("7.00", "0.00"));
  EXPECT_EQ(Row(w, 9), Same("-2.50", "0.00"));
  EXPECT_TRUE(w.mnuFile.Enabled());
  EXPECT_FALSE(w.HistoryDbOpen);
  EXPECT_TRUE(forms::testing::SavePng(w, Picture("online-service-factors.png")));
}

TEST_F(StatisticsWindowsTest, PredictionErrorsPauseAfterEachCvAndAMissingColumnReadsZero) {
  Execute("ALTER TABLE \"CV_Factors\" RENAME COLUMN \"CV2_PredErr\" TO \"CV2_Other\"");
  OneRecord({}, {{"CV1", 0.123456},
                 {"CV1_SS", -2.5},
                 {"CV1_PredErr", 0},
                 {"CV2", 71.25},
                 {"CV2_SS", 70.5},
                 {"CV2_Other", 3}});
  Insert("CV_Factors", Stamp(-7000), {{"CV1_PredErr", 0.5}, {"CV2", 72.5}});
  windows.ShowPredictionErrors();
  PredictionErrorWindow& w = *windows.PredictionErrors();
  ASSERT_EQ(w.statisticsGrid.Rows(), 3 * 2 + 2);
  EXPECT_EQ(w.statisticsGrid.TextMatrix(3, 0), "CV1_SS");
  EXPECT_EQ(w.statisticsGrid.TextMatrix(4, 0), "CV1_PredErr");
  EXPECT_EQ(w.statisticsGrid.AlignmentAt(0, 1), forms::Alignment::Center);
  At(1500ms, [&] {  // the first CV's three rows, then a pause
    EXPECT_EQ(Row(w, 2), Same("0.1235", "0.00"));
    EXPECT_EQ(Row(w, 3), Same("-2.50", "0.00"));
    EXPECT_EQ(Row(w, 4), Same("0.25", "0.3536"));
    EXPECT_EQ(Row(w, 5), Same(NotAvailable, NotAvailable));
  });
  env.Advance(5s);
  EXPECT_EQ(Row(w, 5), Same("71.875", "0.8839"));
  EXPECT_EQ(Row(w, 6), Same("70.50", "0.00"));
  EXPECT_EQ(Row(w, 7), Same("0.00", "0.00"));
  EXPECT_TRUE(forms::testing::SavePng(w, Picture("online-prediction-errors.png")));
}

TEST_F(StatisticsWindowsTest, ClosingDuringAPauseStopsTheFillAndClosesTheDatabase) {
  OneRecord({{"ServFac", 50}}, {{"CV1", 1}});
  mainWindow.Hide();
  windows.ShowServiceFactors();
  ServiceFactorWindow& w = *windows.ServiceFactors();
  At(1500ms, [&] {
    ASSERT_EQ(Row(w, 2), Same("50.00", "0.00"));
    ASSERT_TRUE(w.HistoryDbOpen);
    EXPECT_TRUE(forms::testing::CloseByUser(w));
  });
  env.Advance(20s);
  EXPECT_FALSE(w.HistoryDbOpen);
  EXPECT_TRUE(w.FillStopped);
  EXPECT_EQ(state.Dialogs.Flag(online::Dialog::Statistics), 0);
  EXPECT_TRUE(mainWindow.Visible());
  EXPECT_EQ(Row(w, 4), Same(NotAvailable, NotAvailable));
  EXPECT_FALSE(w.Busy());
  // The database is free: the update can write to it.
  Insert("Service_Factors", Stamp(0), {{"ServFac", 1}});
}

TEST_F(StatisticsWindowsTest, AMissingDatabaseLeavesNotAvailableAfterSixTries) {
  std::filesystem::remove(Db());
  windows.ShowServiceFactors();
  ServiceFactorWindow& w = *windows.ServiceFactors();
  At(12500ms, [&] { EXPECT_FALSE(w.mnuFile.Enabled()); });  // still trying
  env.Advance(15s);
  EXPECT_GE(Elapsed(), 14.0);  // 1 s load, 1 s timer, 6 tries 2 s apart
  EXPECT_TRUE(w.mnuFile.Enabled());
  EXPECT_EQ(Row(w, 2), Same(NotAvailable, NotAvailable));
  EXPECT_FALSE(std::filesystem::exists(Db()));
}

TEST_F(StatisticsWindowsTest, ClosingWhileTheOpenIsRetriedEndsTheRetries) {
  std::filesystem::remove(Db());
  windows.ShowPredictionErrors();
  PredictionErrorWindow& w = *windows.PredictionErrors();
  const auto start = env.clock.Now();
  At(3s, [&] {
    ASSERT_TRUE(w.Busy());
    ChooseMenu(w.mnuHelp);  // the Help menu stays usable meanwhile
    EXPECT_TRUE(forms::testing::CloseByUser(w));
  });
  env.Advance(1s);
  EXPECT_LT(env.clock.Now() - start, 6s);  // not the 12 s of all six tries
  EXPECT_FALSE(w.Busy());
  EXPECT_TRUE(w.FillStopped);
  ASSERT_EQ(env.media.helpTopics.size(), 1u);
  EXPECT_EQ(env.media.helpTopics[0].second, StatisticsHelpTopic);
}

TEST_F(StatisticsWindowsTest, PrintScreenReportsAFailure) {
  windows.ShowServiceFactors();
  ServiceFactorWindow& w = *windows.ServiceFactors();
  env.Advance(30s);
  env.printing.failing = true;
  env.dialogs.ExpectMessage(
      {online::OnlineTitle,
       std::string("Unable to Print, Error # 482: ") + forms::testing::kFailingPrinterText,
       ui::Icon::Stop, ui::Buttons::OK});
  ChooseMenu(w.mnuPrintScreen);
  env.printing.failing = false;
  ChooseMenu(w.mnuPrintScreen);
  EXPECT_EQ(env.printing.printed, std::vector<std::string>{ServiceFactorsCaption});
}

}  // namespace
}  // namespace torve::history::testing
