// The fit comparison: the comparison chart on the identification screen and the comparison view.

#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QMainWindow>
#include <QValueAxis>
#include <array>
#include <cstdio>
#include <functional>

#include "IdentScreenFixture.h"
#include "PictureSize.h"
#include "torve/forms/testing/Contrast.h"
#include "torve/fs/Files.h"
#include "torve/identification/FitComparison.h"

namespace torve::identification {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::ClickCell;
using forms::testing::DblClickPlot;

const char* const kTitle =
    "CV2 - Comparison of RAW, VALIDATED and MODEL FIT DATA:  Chi-Sq = 12.25/0.5,  R-Sq = "
    "0.953/1.000";

const char* const kReportHeader = "\"        TEST    \"\r\n\"2026/12/13\"\r\n\"19: 0: 0\"\r\n";

// The fit table of one CV in a report: the full model's chi-square `chi` as the report writes it,
// the first-order figures, the CV's segment line and `points` lines of raw, validated, model and
// first-order values, valuesAt(point), numbered from `firstPoint`.
std::string FitTable(const std::string& tag, const std::string& chi, int points,
                     const std::function<std::array<double, 4>(int)>& valuesAt,
                     int firstPoint = 1) {
  std::string text = "  FULLID: CHI-SQ = " + chi + "     R-SQUARE =   0.953\r\n";
  text += "  1stORD: CHI-SQ =  0.50000000E+00     R-SQUARE =   1.000\r\n";
  text += "  " + tag + "              SEGMENT NUMBER =     1\r\n";
  for (int p = 1; p <= points; ++p) {
    const std::array<double, 4> v = valuesAt(p);
    char line[100];
    std::snprintf(line, sizeof line, "%5d%15.5E   %15.5E   %15.5E   %15.5E\r\n", firstPoint + p - 1,
                  v[0], v[1], v[2], v[3]);
    text += line;
  }
  return text;
}

// A report holding a fit table of CV2 only, 40 points numbered from `firstPoint`.
std::string Report(int firstPoint = 1) {
  return kReportHeader +
         FitTable(
             "CV2", " 0.12250000E+02", 40,
             [](int p) {
               return std::array<double, 4>{50.0 + p % 7, 50.0 + p % 5, 50.5 + p % 5, 50.2 + p % 4};
             },
             firstPoint);
}

class CompareViewTest : public testing::IdentScreenFixture {
 protected:
  IdentificationScreen& OpenWithReport(int firstPoint = 1, bool inRoleOrder = true) {
    PutStandardController(inRoleOrder);
    EXPECT_TRUE(fs::ReplaceFile(Controller() / "test.tdd", Report(firstPoint)));
    return Open();
  }
};

// The comparison's points keep the numbers the report gives them, whichever way it is shown.
struct CompareWay {
  const char* name;
  std::function<forms::Chart&(IdentificationScreen&)> show;
};

forms::Chart& ShowOnTheScreen(IdentificationScreen& screen) {
  ChooseMenu(screen.PlotAll);
  DblClickPlot(screen.dataCharts[1], forms::mouse_flags::Left | forms::mouse_flags::Shift);
  return screen.comparisonChart[0];
}

forms::Chart& ShowInTheView(IdentificationScreen& screen) {
  ChooseMenu(screen.mnuCompare);
  ClickCell(screen.CompareView->cvGrid, 2, 1);
  return screen.CompareView->comparisonChart[0];
}

class ComparePointNumbersTest : public CompareViewTest,
                                public ::testing::WithParamInterface<CompareWay> {};

TEST_P(ComparePointNumbersTest, TheAxisCountsFromTheReportsFirstPoint) {
  forms::Chart& chart = GetParam().show(OpenWithReport(63));
  ASSERT_TRUE(chart.Visible());
  ASSERT_EQ(chart.RowCount(), 40);
  EXPECT_EQ(chart.RowLabel(1), "63");
  EXPECT_EQ(chart.RowLabel(31), "93");
  EXPECT_EQ(chart.RowLabel(2), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, ComparePointNumbersTest,
                         ::testing::Values(CompareWay{"Screen", ShowOnTheScreen},
                                           CompareWay{"View", ShowInTheView}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompareViewTest, ShiftDoubleClickOnACvChartShowsTheComparisonUntilItsDoubleClick) {
  IdentificationScreen& screen = OpenWithReport();
  ChooseMenu(screen.PlotAll);
  DblClickPlot(screen.dataCharts[1], forms::mouse_flags::Left | forms::mouse_flags::Shift);
  forms::Chart& chart = screen.comparisonChart[0];
  ASSERT_TRUE(chart.Visible());
  EXPECT_FALSE(screen.dataCharts[1].Visible());
  EXPECT_FALSE(screen.mnuModels.Enabled());
  EXPECT_FALSE(screen.Plot.Enabled());
  EXPECT_EQ(chart.Title(), kTitle);
  EXPECT_EQ(chart.RowCount(), 40);
  EXPECT_EQ(chart.ColumnLabel(3), "VALIDATED");
  EXPECT_DOUBLE_EQ(chart.Value(1, 1), 51.0);
  std::filesystem::create_directories(TORVE_SCREENSHOT_DIR);
  EXPECT_TRUE(forms::testing::SavePng(
      screen, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-compare-chart.png"));

  DblClickPlot(chart);
  EXPECT_FALSE(chart.Visible());
  EXPECT_TRUE(screen.dataCharts[1].Visible());
  EXPECT_TRUE(screen.mnuModels.Enabled());
}

class CompareWarningsTest : public CompareViewTest, public ::testing::WithParamInterface<bool> {};

// The CVs are found by their names, the tag lines in role order or the CVs' lines above the MV's.
TEST_P(CompareWarningsTest, ShiftDoubleClickWarnsForAnInputACvWithoutBlockOrNoReport) {
  IdentificationScreen& screen = OpenWithReport(1, GetParam());
  ChooseMenu(screen.PlotAll);
  const int shift = forms::mouse_flags::Left | forms::mouse_flags::Shift;
  env.dialogs.ExpectMessage({kIdentTitle, "Tag Selected Is Not a Quality/Dependent Variable",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  DblClickPlot(screen.dataCharts[2], shift);
  env.dialogs.ExpectMessage({kIdentTitle,
                             "NO Identification Data Found For The Variable Selected\r\n Please "
                             "Re-Identify or Select Another Variable",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  DblClickPlot(screen.dataCharts[0], shift);
  std::filesystem::remove(Controller() / "test.tdd");
  env.dialogs.ExpectMessage({kIdentTitle, "Identification File Not Available - Please ReIdentify",
                             ui::Icon::Stop, ui::Buttons::OK});
  DblClickPlot(screen.dataCharts[1], shift);
  EXPECT_FALSE(screen.comparisonChart[0].Visible());
}

INSTANTIATE_TEST_SUITE_P(TagLines, CompareWarningsTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "InRoleOrder" : "CvsAboveTheMv");
});

TEST_F(CompareViewTest, RightClickOnTheComparisonChartThenCopyCopiesThatChart) {
  IdentificationScreen& screen = OpenWithReport();
  ChooseMenu(screen.PlotAll);
  forms::testing::RightClick(screen.dataCharts[0]);
  DblClickPlot(screen.dataCharts[1], forms::mouse_flags::Left | forms::mouse_flags::Shift);
  forms::Chart& chart = screen.comparisonChart[0];
  forms::testing::RightClick(chart);
  EXPECT_EQ(screen.CopyChartKind, kComparisonCopyChart);
  EXPECT_EQ(screen.CopyChartIndex, 0);
  EXPECT_EQ(screen.LastPopupMenu(), &screen.mnuEdit);
  screen.mnuCopy.OnClick.Fire();  // as the pop-up chooses it (an item of a hidden menu)
  ASSERT_FALSE(env.clipboard.image.IsEmpty());
  EXPECT_EQ(testing::PictureSize(env.clipboard.image), testing::PictureSize(chart));
  EXPECT_NE(testing::PictureSize(chart), testing::PictureSize(screen.dataCharts[0]));
}

TEST_F(CompareViewTest, CompareModelExplainsBothWays) {
  IdentificationScreen& screen = OpenWithReport();
  env.dialogs.ExpectMessage({kIdentTitle,
                             "To Compare the Raw Data With Model Fit, Press Shift and \r\n"
                             "Double Click on the Quality/Dependent Variable Plot.\r\n"
                             "Or, use the Menu Options Models...Compare\r\n"
                             "To Hide The Comparison Chart Displayed, Double Click On It\r\n",
                             ui::Icon::Information, ui::Buttons::OK});
  ChooseMenu(screen.mnuCompareModel);
}

TEST_F(CompareViewTest, TheViewDrawsTheClickedCvAndItsClosingShowsTheScreen) {
  IdentificationScreen& screen = OpenWithReport();
  ChooseMenu(screen.mnuCompare);
  ASSERT_NE(screen.CompareView, nullptr);
  FitComparison& view = *screen.CompareView;
  EXPECT_FALSE(screen.Visible());
  EXPECT_FALSE(screen.Timer_Replot.Enabled());
  EXPECT_EQ(view.cvFrame.Caption(), "TEST - Quality/Controlled Variables");
  ASSERT_EQ(view.cvGrid.Rows(), 3);
  EXPECT_EQ(view.cvGrid.TextMatrix(2, 0), "CV2             ");
  EXPECT_FALSE(view.comparisonChart[0].Visible());

  ClickCell(view.cvGrid, 2, 1);
  EXPECT_EQ(view.cvGrid.TextMatrix(2, 1), "YES");
  EXPECT_EQ(view.CompareSelected[2], -1);
  ASSERT_TRUE(view.comparisonChart[0].Visible());
  EXPECT_EQ(view.comparisonChart[0].Title(), kTitle);
  EXPECT_EQ(view.comparisonChart[0].RowCount(), 40);
  std::filesystem::create_directories(TORVE_SCREENSHOT_DIR);
  EXPECT_TRUE(forms::testing::SavePng(
      view, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-compare-view.png"));

  forms::testing::RightClick(view.comparisonChart[0]);
  EXPECT_EQ(view.LastPopupMenu(), &view.mnuEdit);
  view.mnuCopy.OnClick.Fire();  // as the pop-up chooses it (an item of a hidden menu)
  EXPECT_EQ(testing::PictureSize(env.clipboard.image),
            testing::PictureSize(view.comparisonChart[0]));

  ClickCell(view.cvGrid, 2, 1);
  EXPECT_EQ(view.cvGrid.TextMatrix(2, 1), "NO");
  EXPECT_FALSE(view.comparisonChart[0].Visible());

  env.dialogs.ExpectMessage({kIdentTitle,
                             "NO Identification Data Found - SELECT Another Variable or RETURN "
                             "and re-IDENTIFY",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ClickCell(view.cvGrid, 1, 0);
  EXPECT_EQ(view.cvGrid.TextMatrix(1, 1), "NO");

  ChooseMenu(view.mnuReturn);
  EXPECT_TRUE(screen.Visible());
  EXPECT_TRUE(screen.Timer_Replot.Enabled());
  EXPECT_EQ(view.CompareSelected[1], 0);
}

// Reports of two CVs: a block of `points` points per CV, each with its own figures and level.
struct CompareBlock {
  const char* tag;
  int points;
  double level;
  const char* chi;       // the full model's chi-square as the report writes it
  const char* shownChi;  // and as the chart's title shows it
};

std::string TwoCvReport(const CompareBlock& a, const CompareBlock& b) {
  std::string text = kReportHeader;
  for (const CompareBlock& block : {a, b}) {
    text += FitTable(block.tag, block.chi, block.points, [&block](int p) {
      return std::array<double, 4>{block.level + p % 7, block.level + p % 5, block.level + p % 3,
                                   block.level};
    });
  }
  return text;
}

// The list's frame caption is read against the frame's own colour, as normal text must be.
TEST_F(CompareViewTest, TheListCaptionIsReadable) {
  IdentificationScreen& screen = OpenWithReport();
  ChooseMenu(screen.mnuCompare);
  ASSERT_NE(screen.CompareView, nullptr);
  const forms::Frame& frame = screen.CompareView->cvFrame;
  EXPECT_GE(forms::testing::ContrastRatio(frame.ForeColor(), frame.BackColor()),
            forms::testing::kReadableContrast);
}

// What the desktop shows of the view's chart once the event loop has run: its title (the lines
// it is broken into joined by single blanks) and the range of its value axis.
struct ShownChart {
  std::string title;
  double axisMinimum = 0;
  double axisMaximum = 0;
};

std::string SingleBlanks(const QString& text) {
  return text.simplified().toStdString();
}

ShownChart Shown(FitComparison& view) {
  QMainWindow* window = forms::testing::DesktopWindowOf(view);
  const auto charts = window ? window->findChildren<QChartView*>() : QList<QChartView*>();
  if (charts.size() != 1) return {};
  QChart& chart = *charts.front()->chart();
  ShownChart shown;
  shown.title = SingleBlanks(chart.title().replace("<br>", " "));
  const auto axes = chart.axes(Qt::Vertical);
  if (const auto* axis = axes.isEmpty() ? nullptr : qobject_cast<const QValueAxis*>(axes.front())) {
    shown.axisMinimum = axis->min();
    shown.axisMaximum = axis->max();
  }
  return shown;
}

// Every choice in the list draws the chosen CV: its figures, its points and its values, and the
// desktop shows them, whatever was drawn before.
TEST_F(CompareViewTest, EveryChoiceDrawsTheChosenCv) {
  const CompareBlock cv1{"CV1", 30, 120.0, " 0.25000000E+01", "2.5"};
  const CompareBlock cv2{"CV2", 45, 1.0, " 0.75000000E+00", "0.75"};
  PutStandardController();
  ASSERT_TRUE(fs::ReplaceFile(Controller() / "test.tdd", TwoCvReport(cv1, cv2)));
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.mnuCompare);
  ASSERT_NE(screen.CompareView, nullptr);
  FitComparison& view = *screen.CompareView;
  forms::Chart& chart = view.comparisonChart[0];
  auto expect_drawn = [&](const CompareBlock& block, const char* step) {
    SCOPED_TRACE(step);
    env.Idle();
    ASSERT_TRUE(chart.Visible());
    const std::string title =
        std::string(block.tag) +
        " - Comparison of RAW, VALIDATED and MODEL FIT DATA:  Chi-Sq = " + block.shownChi +
        "/0.5,  R-Sq = 0.953/1.000";
    EXPECT_EQ(chart.Title(), title);
    EXPECT_EQ(chart.RowCount(), block.points);
    EXPECT_DOUBLE_EQ(chart.Value(1, 1), block.level + 1);  // raw value of point 1
    EXPECT_DOUBLE_EQ(chart.Value(block.points, 4), block.level);
    const ShownChart shown = Shown(view);
    EXPECT_EQ(shown.title, SingleBlanks(QString::fromStdString(title)));
    // The chosen CV's range, with a twentieth of it beyond either end.
    const forms::AxisSettings& range = chart.Axis(forms::AxisId::Y);
    EXPECT_DOUBLE_EQ(shown.axisMinimum + shown.axisMaximum, range.minimum + range.maximum);
    EXPECT_NEAR(shown.axisMaximum - shown.axisMinimum, 1.1 * (range.maximum - range.minimum), 1e-9);
  };
  ClickCell(view.cvGrid, 1, 0);
  expect_drawn(cv1, "none to CV1");
  ClickCell(view.cvGrid, 2, 0);
  EXPECT_EQ(view.cvGrid.TextMatrix(1, 1), "NO");
  EXPECT_EQ(view.cvGrid.TextMatrix(2, 1), "YES");
  expect_drawn(cv2, "CV1 to CV2");
  ClickCell(view.cvGrid, 1, 0);
  expect_drawn(cv1, "CV2 to CV1");
  ClickCell(view.cvGrid, 1, 1);
  EXPECT_FALSE(chart.Visible());
  ClickCell(view.cvGrid, 1, 0);
  expect_drawn(cv1, "CV1 hidden and chosen again");
}

}  // namespace
}  // namespace torve::identification
