// The main window around the monitoring windows that hide it while they are open: the display cycle
// leaves it alone meanwhile, and it comes back current when the monitoring window closes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

#include "CycleFixture.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/console/grids/OperatorGrids.h"
#include "torve/forms/testing/Harness.h"
#include "torve/history/HistoryWindows.h"
#include "torve/textio/DateTime.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;

struct MonitoringCase {
  const char* name;
  forms::Menu OnlineMainWindow::*item;
  std::function<forms::Form*(history::HistoryWindows&)> window;
};

void PrintTo(const MonitoringCase& c, std::ostream* os) {
  *os << c.name;
}

class MonitoringWindowTest : public CycleFixture,
                             public ::testing::WithParamInterface<MonitoringCase> {
 protected:
  MonitoringWindowTest() {
    InstallCycles(hooks, solver);
    grids::InstallOperatorGrids(hooks);
    hooks.ShowTrends = [this](OnlineMainWindow& w) { History(w).ShowTrends(); };
    hooks.ShowPredictions = [this](OnlineMainWindow& w) { History(w).ShowPredictions(); };
    hooks.ShowServiceFactors = [this](OnlineMainWindow& w) { History(w).ShowServiceFactors(); };
    hooks.ShowPredictionErrors = [this](OnlineMainWindow& w) { History(w).ShowPredictionErrors(); };
  }

  history::HistoryWindows& History(OnlineMainWindow& w) {
    if (!windows) windows.emplace(w.state, w);
    return *windows;
  }

  // A run's result files and a first predicted CV value: every monitoring window has data.
  void PutResults() {
    PutRunResults();
    online::testing::EditDisplayed(
        S(), [&](online::ControllerContext& shown) { shown.Prediction.PredCvValue(1, 1) = 12.5f; });
  }

  std::string ClockCaption() {
    return std::string(grids::TimePrefix) +
           textio::FormatTime(textio::LocalFields(env.clock.Now()));
  }

  std::optional<history::HistoryWindows> windows;
};

TEST_P(MonitoringWindowTest, TheMainWindowShowsThePresentTimeAgainAsTheWindowCloses) {
  const MonitoringCase& c = GetParam();
  PutRunnable("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  PutResults();
  env.Advance(25s);
  forms::testing::ChooseMenu(W().*c.item);
  ASSERT_TRUE(windows);
  forms::Form* window = c.window(*windows);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsLoaded());
  ASSERT_FALSE(W().Visible());

  // Several display passes run while the window is open; none of them refreshes the main window.
  const std::string before = W().operatorGrids.timeLabel.Caption();
  env.Advance(90s);
  EXPECT_EQ(W().operatorGrids.timeLabel.Caption(), before);

  ASSERT_TRUE(window->Unload());
  EXPECT_TRUE(W().Visible());
  EXPECT_EQ(W().operatorGrids.timeLabel.Caption(), ClockCaption());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MonitoringWindowTest,
    ::testing::Values(
        MonitoringCase{"Trends", &OnlineMainWindow::Trend1,
                       [](history::HistoryWindows& h) -> forms::Form* { return h.Trends(); }},
        MonitoringCase{"Predictions", &OnlineMainWindow::PredictPlot,
                       [](history::HistoryWindows& h) -> forms::Form* { return h.Predictions(); }},
        MonitoringCase{
            "ServiceFactors", &OnlineMainWindow::Service1,
            [](history::HistoryWindows& h) -> forms::Form* { return h.ServiceFactors(); }},
        MonitoringCase{
            "PredictionErrors", &OnlineMainWindow::PredError,
            [](history::HistoryWindows& h) -> forms::Form* { return h.PredictionErrors(); }}),
    [](const ::testing::TestParamInfo<MonitoringCase>& info) { return info.param.name; });

// A message box of the main window stays open while the cycles run (a question of a menu
// handler): the grids wait for it, the status labels do not.
class OpenDialogTest : public CycleFixture {
 protected:
  OpenDialogTest() {
    InstallCycles(hooks, solver);
    grids::InstallOperatorGrids(hooks);
  }
};

TEST_F(OpenDialogTest, TheStatusGoesOnBehindAMessageBox) {
  PutRunnable("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  env.Advance(25s);
  S().Dialogs.NoteOpened(online::Dialog::Busy);
  const std::string title = W().cvGrid.TextMatrix(2, 0);
  W().cvGrid.SetTextMatrix(2, 0, "not refreshed");
  env.Advance(60s);
  const std::string present =
      grids::TimePrefix + textio::FormatTime(textio::LocalFields(env.clock.Now() - 20s));
  EXPECT_GE(W().operatorGrids.timeLabel.Caption(), present);
  EXPECT_EQ(W().cvGrid.TextMatrix(2, 0), "not refreshed");

  S().Dialogs.NoteClosed(online::Dialog::Busy);
  env.Advance(20s);
  EXPECT_EQ(W().cvGrid.TextMatrix(2, 0), title);
}

}  // namespace
}  // namespace torve::console::testing
