// What the screens show can be read: every text of every chart page (chart titles, axis labels,
// legends and the labels around the charts) has the contrast readable text needs on what it lies
// on, no label of a value axis is cut short or reads as its neighbour does, and no line lies on
// the edge of its chart's value axis; the fit comparison names its CV;
// the tuning header shows its dates in one format; the link debug frame says when nothing was read
// or written yet; the start splash shows its product word whole and its version line without a
// gap, and so does the online program's; the input tags' handshake box can be read; the data
// viewer lists only the files it can open. A value at its limit shows over the limit's line.

#include <gtest/gtest.h>

#include <QChartView>
#include <QLabel>
#include <QValueAxis>
#include <cstdio>
#include <regex>

#include "ScreensFixture.h"
#include "torve/common/Text.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/testing/Harness.h"
#include "torve/forms/testing/Readability.h"
#include "torve/fs/Files.h"
#include "torve/identification/FitComparison.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/identification/QuickView.h"
#include "torve/identification/TagDataFile.h"
#include "torve/online/OnlineSplash.h"
#include "torve/simulation/SimulationCharts.h"
#include "torve/simulation/SimulationRun.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/StartSplash.h"
#include "torve/workbench/Views.h"

namespace torve::screens::testing {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::UnreadableTexts;
using Problems = std::vector<std::string>;

// Opens what is to be read and returns what cannot be read there.
using ReadableCase = NamedCase<std::function<Problems(ScreensFixture&)>>;

class Readable : public ScreensFixture, public ::testing::WithParamInterface<ReadableCase> {};

TEST_P(Readable, WhatTheScreenShows) {
  EXPECT_EQ(GetParam().action(*this), Problems{});
}

// A tag data file of 200 points for every tag of SHELL, each a level with a step half-way.
void PutTagData(ScreensFixture& f) {
  f.ReadShell();
  const common::TagTable& tags = f.workbench->controller.tags;
  for (int i = 1; i <= tags.NumTags; ++i) {
    std::vector<float> values(200);
    for (int p = 0; p < 200; ++p) values[static_cast<std::size_t>(p)] = p < 100 ? 10.0f : 12.0f;
    ASSERT_TRUE(identification::WriteTagDataFile(f.offline / "SHELL",
                                                 common::TrimRight(tags.Tags[i].TagName),
                                                 "2026/12/13", "10:00:00", values)
                    .ok());
  }
}

identification::IdentificationScreen& OpenIdentification(ScreensFixture& f) {
  PutTagData(f);
  f.workbench->ProgressSplash().Show();
  EXPECT_TRUE(f.workbench->views.Open(workbench::kIdentificationView));
  auto* screen = dynamic_cast<identification::IdentificationScreen*>(
      forms::FindLoadedForm(identification::kIdentTitle));
  if (screen == nullptr) throw std::logic_error("the identification screen did not open");
  ChooseMenu(screen->PlotAll);
  return *screen;
}

// The comparison chart's title names the CV it compares.
void ExpectTitleNames(Problems& problems, const forms::Chart& chart, const std::string& tag) {
  if (chart.Title().find(tag) == std::string::npos) {
    problems.push_back("comparison title \"" + chart.Title() + "\" does not name " + tag);
  }
}

// The date of a caption "<what>: <date> <time>", where the date is yyyy/mm/dd.
void ExpectFileDate(Problems& problems, const forms::Label& label) {
  static const std::regex kDate(R"(: \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}$)");
  if (!std::regex_search(label.Caption(), kDate)) {
    problems.push_back(label.Name() + " \"" + label.Caption() + "\" has no yyyy/mm/dd date");
  }
}

// The platform follows the version's text at once, with no more than a blank between them.
void ExpectPlatformRightAfterVersion(Problems& problems, const forms::Label& versionLabel,
                                     const forms::Label& platformLabel) {
  const auto* version = qobject_cast<QLabel*>(forms::testing::DesktopWidgetOf(versionLabel));
  const auto* platform = qobject_cast<QLabel*>(forms::testing::DesktopWidgetOf(platformLabel));
  if (version == nullptr || platform == nullptr) {
    problems.push_back("no version labels");
    return;
  }
  const int textEnd = version->x() + version->contentsMargins().left() +
                      version->fontMetrics().horizontalAdvance(version->text());
  const int gap = platform->x() + platform->contentsMargins().left() - textEnd;
  if (gap > platform->fontMetrics().horizontalAdvance(' ')) {
    problems.push_back("a gap of " + std::to_string(gap) + " pixels before \"" +
                       platform->text().toStdString() + "\"");
  }
}

identification::QuickView& OpenQuickView(ScreensFixture& f) {
  auto& viewer = dynamic_cast<identification::QuickView&>(f.Shown("identification/QuickView"));
  viewer.dataFolderList.SetPath(f.offline);
  return viewer;
}

const ReadableCase kReadableCases[] = {
    {"result_charts",
     [](ScreensFixture& f) {
       f.FillSimulationResults();
       return UnreadableTexts(f.Shown("workbench/SimulationCharts"));
     }},
    {"model_plots",
     [](ScreensFixture& f) {
       f.ReadShell();
       return UnreadableTexts(f.Shown("workbench/ModelView"));
     }},
    {"identification_data_charts",
     [](ScreensFixture& f) { return UnreadableTexts(OpenIdentification(f)); }},
    {"identification_comparison_chart",
     [](ScreensFixture& f) {
       f.PutReport();
       identification::IdentificationScreen& screen = OpenIdentification(f);
       // AI300, the first CV, is drawn in the third chart, after the MVs.
       int cv = 0;
       while (screen.dataCharts[cv].ColumnLabel(1).rfind("AI300", 0) != 0) ++cv;
       forms::testing::DblClickPlot(screen.dataCharts[cv],
                                    forms::mouse_flags::Left | forms::mouse_flags::Shift);
       Problems problems = UnreadableTexts(screen);
       ExpectTitleNames(problems, screen.comparisonChart[0], "AI300");
       return problems;
     }},
    {"fit_comparison",
     [](ScreensFixture& f) {
       f.PutReport();
       f.ReadShell();
       auto& view =
           dynamic_cast<identification::FitComparison&>(f.Shown("identification/FitComparison"));
       forms::testing::ClickCell(view.cvGrid, 1, 1);
       Problems problems = UnreadableTexts(view);
       ExpectTitleNames(problems, view.comparisonChart[0], "AI300");
       return problems;
     }},
    {"quick_view",
     [](ScreensFixture& f) {
       // A flow that drifts from 18.2 to 22.1, F1 steps, F2 never changes.
       std::string csv = "FIC200,F1,F2\r\nx,a,b\r\nx,a,b\r\n";
       for (int r = 0; r < 100; ++r) {
         csv += std::to_string(18.2 + 0.039 * r) + "," + (r < 50 ? "1" : "3") + ",7\r\n";
       }
       f.Temp().Put("torve/plant.csv", csv);
       identification::QuickView& viewer = OpenQuickView(f);
       for (int i = 0; i < viewer.dataFileList.ListCount(); ++i) {
         if (viewer.dataFileList.List(i) == "plant.csv")
           forms::testing::ChooseFile(viewer.dataFileList, i);
       }
       f.Dialogs().ExpectMessageText("File Has 3 Fields");
       Click(viewer.cmdOK);
       ChooseMenu(viewer.PlotAll);
       return UnreadableTexts(viewer);
     }},
    {"quick_view_lists_what_it_opens",
     [](ScreensFixture& f) {
       for (const char* name : {"plant.csv", "libtorventx.so", "chimes.wav", "torve"}) {
         f.Temp().Put(std::string("torve/") + name, "x");
       }
       identification::QuickView& viewer = OpenQuickView(f);
       Problems problems;
       for (int i = 0; i < viewer.dataFileList.ListCount(); ++i) {
         if (viewer.dataFileList.List(i) != "plant.csv") {
           problems.push_back("lists " + viewer.dataFileList.List(i));
         }
       }
       return problems;
     }},
    {"online_trends",
     [](ScreensFixture& f) {
       history::HistoryWindows& windows = f.OnlineHistory();
       windows.ShowTrends();
       return UnreadableTexts(*windows.Trends());
     }},
    {"online_predictions",
     [](ScreensFixture& f) {
       history::HistoryWindows& windows = f.OnlineHistory();
       windows.ShowPredictions();
       return UnreadableTexts(*windows.Predictions());
     }},
    {"input_tags_with_the_loop_handshake",
     [](ScreensFixture& f) {
       tags::InputTagsScreen& screen = f.InputTags();
       Click(screen.handshakeCheck);
       if (screen.handshakeCheck.Value() != 1) return Problems{"the handshake was not switched on"};
       return UnreadableTexts(screen);
     }},
    {"tuning_header_dates",
     [](ScreensFixture& f) {
       auto& tuning = dynamic_cast<simulation::TuningScreen&>(f.Shown("workbench/TuningScreen"));
       // A run that finds no library still shows when it began.
       static common::ComputationLibrary absent(f.offline / "libtorventx.so");
       tuning.RunSimulation = [](simulation::TuningScreen& s, int index) {
         simulation::RunSimulation(s, index, absent);
       };
       f.Dialogs().ExpectMessageText(simulation::SolverMissingText + absent.LibraryFile().string());
       Click(tuning.cmdSimulRun[0]);
       Problems problems;
       ExpectFileDate(problems, tuning.lastTuningLabel);
       ExpectFileDate(problems, tuning.lastSimulationLabel);
       return problems;
     }},
    {"link_debug_before_any_write",
     [](ScreensFixture& f) {
       console::OnlineMainWindow& window = f.Started();
       console::linkcontrol::SystemLinkProcesses processes;
       console::linkcontrol::ProcessLinkControl control(f.ProgramState(), f.Plant(), processes,
                                                        [&window] { return &window; });
       window.frameLink.SetVisible(true);
       control.RefreshLinkDebug(window);
       Problems problems;
       for (const forms::Label* label : {&window.lblLastRead, &window.lblLastWrite}) {
         const std::string caption = label->Caption();
         if (caption.substr(caption.find(':')) != ": none yet") {
           problems.push_back(label->Name() + " \"" + caption + "\"");
         }
       }
       return problems;
     }},
    {"workbench_splash",
     [](ScreensFixture& f) {
       auto& splash = dynamic_cast<workbench::StartSplash&>(f.Shown("workbench/StartSplash"));
       f.Advance(6000);  // the whole animation
       Problems problems;
       if (splash.lblProductName.Caption() != "TORVE" || splash.lblProductName.IsCaptionCut()) {
         problems.push_back("product word \"" + splash.lblProductName.Caption() + "\" not whole");
       }
       ExpectPlatformRightAfterVersion(problems, splash.lblVersion, splash.lblPlatform);
       return problems;
     }},
    {"online_splash",
     [](ScreensFixture& f) {
       auto& splash = dynamic_cast<online::OnlineSplash&>(f.Shown("online/OnlineSplash"));
       online::ShowSplashInfo(f.ProgramState(), splash);
       Problems problems;
       ExpectPlatformRightAfterVersion(problems, splash.lblVersion, splash.lblPlatform);
       return problems;
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryPage, Readable, ::testing::ValuesIn(kReadableCases), CaseName());

// Opens a chart page whose first chart draws a value that lies on its limit all the way, and
// returns that chart.
using AtLimitCase = NamedCase<std::function<forms::Chart&(ScreensFixture&)>>;

class ValueAtItsLimit : public ScreensFixture, public ::testing::WithParamInterface<AtLimitCase> {};

TEST_P(ValueAtItsLimit, IsDrawnOverTheLimitLine) {
  forms::Chart& chart = GetParam().action(*this);
  EXPECT_GT(forms::testing::DrawnPixelsOf(chart, 1), 0)
      << chart.DesktopName() << ": " << chart.ColumnLabel(1) << " hidden under its limit";
}

const AtLimitCase kAtLimitCases[] = {
    {"tuning_results",
     [](ScreensFixture& f) -> forms::Chart& {
       f.FillSimulationResults();
       // FIC100 on its high limit from the start.
       for (int k = 1; k <= 61; ++k) f.workbench->controller.results.SimMvValue(1, k) = 27;
       return dynamic_cast<simulation::SimulationCharts&>(f.Shown("workbench/SimulationCharts"))
           .resultCharts[0];
     }},
    {"online_predictions",
     [](ScreensFixture& f) -> forms::Chart& {
       history::HistoryWindows& windows = f.OnlineHistory();
       // The first MV predicted on its low limit 27 over the whole horizon.
       online::testing::EditDisplayed(f.HistoryState(), [](online::ControllerContext& shown) {
         for (int k = 0; k <= 61; ++k) {
           shown.Prediction.PredMvValue(1, k) = 27;
           shown.Prediction.PredMvLowLimit(1, k) = 27;
           shown.Prediction.PredMvHighLimit(1, k) = 30;
         }
       });
       windows.ShowPredictions();
       return windows.Predictions()->charts[0];
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryChartWithLimits, ValueAtItsLimit, ::testing::ValuesIn(kAtLimitCases),
                         CaseName());

// Chart pages drawing a signal that swings over `range` above `base`: every axis label reads the
// value it marks, and a signal narrower than the page's smallest span is drawn on that span, not
// flattened on a wider axis.
struct SignalCase {
  const char* name;
  double base;
  double range;
  double leastSpan;  // the page's; 0 where the signal is wider
  // Opens the page drawing the signal and returns its first chart.
  std::function<forms::Chart&(ScreensFixture&, double base, double range)> open;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SmallSignals : public ScreensFixture, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SmallSignals, AreLabelledByTheirValuesOnThePagesSmallestSpan) {
  const SignalCase& c = GetParam();
  forms::Chart& chart = c.open(*this, c.base, c.range);
  EXPECT_EQ(UnreadableTexts(chart.Parent()), Problems{});
  if (c.leastSpan == 0) return;
  auto* view = qobject_cast<QChartView*>(forms::testing::DesktopWidgetOf(chart));
  ASSERT_NE(view, nullptr);
  chart.Refresh();
  auto* axis = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).front());
  ASSERT_NE(axis, nullptr);
  // The labelled span, its ends rounded to the labels' four decimals; the axis reaches a
  // twentieth of it beyond either end.
  EXPECT_NEAR((axis->max() - axis->min()) / 1.1, c.leastSpan, 1.0001e-4);
}

// The signal at point k of n.
double Signal(double base, double range, int k, int n) {
  return base + range * (k % 2 == 0 ? k : n - k) / n;
}

forms::Chart& QuickViewOf(ScreensFixture& f, double base, double range) {
  std::string csv = "FIC100\r\nx\r\nx\r\n";
  for (int r = 0; r < 100; ++r) {
    char value[64];
    std::snprintf(value, sizeof value, "%.8f\r\n", Signal(base, range, r, 100));
    csv += value;
  }
  f.Temp().Put("torve/plant.csv", csv);
  identification::QuickView& viewer = OpenQuickView(f);
  for (int i = 0; i < viewer.dataFileList.ListCount(); ++i) {
    if (viewer.dataFileList.List(i) == "plant.csv")
      forms::testing::ChooseFile(viewer.dataFileList, i);
  }
  f.Dialogs().ExpectMessageText("File Has 1 Fields");
  Click(viewer.cmdOK);
  ChooseMenu(viewer.PlotAll);
  return viewer.dataCharts[0];
}

forms::Chart& PredictionsOf(ScreensFixture& f, double base, double range) {
  history::HistoryWindows& windows = f.OnlineHistory();
  online::testing::EditDisplayed(f.HistoryState(), [&](online::ControllerContext& shown) {
    online::Predictions& p = shown.Prediction;
    for (int v = 1; v <= 2; ++v) {
      for (int k = 0; k <= 31; ++k) {
        const auto value = static_cast<float>(Signal(base, range, k, 31));
        p.PredMvValue(v, k) = p.PredMvHighLimit(v, k) = p.PredMvLowLimit(v, k) = value;
        p.PredCvValue(v, k) = p.PredCvHighLimit(v, k) = p.PredCvLowLimit(v, k) = value;
      }
    }
  });
  windows.ShowPredictions();
  return windows.Predictions()->charts[0];
}

forms::Chart& ResultsOf(ScreensFixture& f, double base, double range) {
  f.FillSimulationResults();
  auto& r = f.workbench->controller.results;
  for (int k = 1; k <= 61; ++k) {
    const auto value = static_cast<float>(Signal(base, range, k, 61));
    r.SimMvValue(1, k) = r.SimMvHighLimit(1, k) = r.SimMvLowLimit(1, k) = value;
    r.SimCvValue(1, k) = r.SimCvHighLimit(1, k) = r.SimCvLowLimit(1, k) = value;
    r.SimCvOpenLoop(1, k) = r.SimDvValue(1, k) = value;
  }
  return dynamic_cast<simulation::SimulationCharts&>(f.Shown("workbench/SimulationCharts"))
      .resultCharts[0];
}

const SignalCase kSignalCases[] = {
    {"quick_view_range_6", 27, 6, 0, QuickViewOf},
    {"quick_view_range_0_85", 0.15, 0.85, 0, QuickViewOf},
    {"quick_view_range_0_00006", 0.00012, 0.00006, 0.1, QuickViewOf},
    {"predictions_range_6", 27, 6, 0, PredictionsOf},
    {"predictions_range_0_85", 0.15, 0.85, 0, PredictionsOf},
    {"predictions_range_0_00006", 0.00012, 0.00006, 0.025, PredictionsOf},
    {"simulation_results_range_6", 27, 6, 0, ResultsOf},
    {"simulation_results_range_0_85", 0.15, 0.85, 0, ResultsOf},
    {"simulation_results_range_0_00006", 0.00012, 0.00006, 0.0005, ResultsOf},
};

INSTANTIATE_TEST_SUITE_P(EveryKindOfChartPage, SmallSignals, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::screens::testing
