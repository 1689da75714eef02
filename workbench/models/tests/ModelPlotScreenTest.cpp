// The model view on the shipped controller SHELL (3 inputs FIC100, FIC200, FI500 by 2 CVs AI300,
// TI400, horizon 52 units of 60 s), single and overlaid, and the identification comparison.

#include <algorithm>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "torve/common/StepResponseFile.h"
#include "torve/common/TagTable.h"
#include "torve/forms/Services.h"
#include "torve/forms/testing/Harness.h"
#include "torve/models/ModelView.h"
#include "torve/workbench/MainMenuScreen.h"

namespace torve::models {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;

// Opens the model view in the workbench and checks its charts, menus, dialogs and the state it
// leaves behind. A test first prepares what the view takes in on opening, such as files through
// Put, overlay choices through Choose and the horizon or tags through Controller(), then calls
// Open and works the controls. Answers to dialogs are queued before the click that raises them.
// Charts are numbered from 0 down the inputs and then across the CVs, so with three rows chart 4
// is input 2 on CV 2.
constexpr int kFic100 = 1, kFic200 = 2, kFi500 = 3;
constexpr int kAi300 = 1, kTi400 = 2;

// A step-response file of SHELL holding every pair as a ramp of slope `slope` over `horizon`.
std::string ShellStepFile(float slope, int horizon) {
  common::StepResponseFileData data;
  data.Name = "SHELL";
  data.Date = "2026/12/13";
  data.Time = "10:00:00";
  data.Horizon = horizon;
  data.TimeUnit = 60;
  for (const char* cv : {"AI300", "TI400"}) {
    for (const char* input : {"FIC100", "FIC200", "FI500"}) {
      std::vector<float> ordinates;
      // The first ordinate belongs to time 1, not 0: with slope 0.01 and horizon 52 they run from
      // 0.01 to 0.52.
      for (int t = 1; t <= horizon; ++t) ordinates.push_back(slope * static_cast<float>(t));
      data.Models.push_back({common::PadName(cv), common::PadName(input), ordinates});
    }
  }
  return common::StepResponseFileText(data);
}

class ModelPlotScreenTest : public testing::ShellTest {
 protected:
  ModelView& Open(int plotCaller = 2) {
    OpenModelPlot(*workbench, plotCaller);
    return *workbench->modelPlot;
  }
  ModelView& View() { return *workbench->modelPlot; }
  std::vector<int> VisibleCharts() {
    std::vector<int> shown;
    // An index up to UBound need not exist, so Exists has to be asked before the element is
    // touched.
    for (int i = 0; i <= View().modelCharts.UBound(); ++i) {
      if (View().modelCharts.Exists(i) && View().modelCharts[i].Visible()) shown.push_back(i);
    }
    return shown;
  }
  void Choose(std::initializer_list<int> files) {
    // The choice of file .twn is kept in element n + 1.
    for (int n : files) Controller().ModelFileSelected[n + 1] = 1;
  }
};

TEST_F(ModelPlotScreenTest, ThreeByTwoIsOnePageThatNextRedraws) {
  ModelView& v = Open();
  EXPECT_EQ(v.Caption(), "TORVE - MODEL PLOT");
  EXPECT_EQ(v.Page().ChartRows, 3);
  EXPECT_EQ(v.Page().ChartCols, 2);
  EXPECT_EQ(v.Page().ChartPages, 1);
  EXPECT_EQ(VisibleCharts(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Chart 4 is FIC200 on TI400: gain 1.2 with tau 7 and delay 2, seen at 52 units.
  const forms::Chart& chart = v.modelCharts[4];
  EXPECT_EQ(chart.Title(), "FIC200 :: TI400           ");
  EXPECT_EQ(chart.ColumnCount(), 1);
  EXPECT_EQ(chart.ColumnLabel(1).substr(0, 4), "K = ");
  EXPECT_FALSE(chart.LegendVisible());  // three rows: no legends
  EXPECT_EQ(chart.RowCount(), 52);
  // Row 1 is time 0, where the response is still 0, so the 52 rows end at time 51.
  EXPECT_EQ(chart.Value(1, 1), 0.0);
  EXPECT_GT(chart.Value(52, 1), 1.1);
  EXPECT_EQ(v.horizonLabel.Caption(), "TIME HORIZON = 52 UNITS; 1 UNIT = 60 SEC.");
  // With a single curve in each chart mnuCalc is enabled and mnuModel is not; two overlaid files
  // turn this round.
  EXPECT_TRUE(v.mnuCalc.Enabled());
  EXPECT_FALSE(v.mnuModel.Enabled());
  EXPECT_FALSE(v.transformationsLabel.Visible());
  EXPECT_FALSE(v.drawProgress.Visible());  // the loading ran through its seven steps
  EXPECT_EQ(v.drawProgress.Value(), 7);
  EXPECT_TRUE(SaveScreen(v, "mltplot.png"));

  // With one page the position is the same before and after Next, so it cannot show whether
  // anything was drawn; the blanked title can.
  v.modelCharts[4].SetTitle("");  // a redraw gives the title back
  ChooseMenu(v.mnuNEXT);
  EXPECT_EQ(v.Page().PageFirstInput, 1);
  EXPECT_EQ(v.modelCharts[4].Title(), "FIC200 :: TI400           ");
}

TEST_F(ModelPlotScreenTest, SixtyUnitsGiveSixtyPointsFromTimeZero) {
  Controller().model.ModelHorizon = 60;
  ModelView& v = Open();
  const forms::Chart& chart = v.modelCharts[0];
  EXPECT_EQ(chart.RowCount(), 60);
  EXPECT_EQ(chart.RowLabel(1), "0");
  EXPECT_EQ(chart.RowLabel(31), "30");
  EXPECT_EQ(v.horizonLabel.Caption(), "TIME HORIZON = 60 UNITS; 1 UNIT = 60 SEC.");
}

TEST_F(ModelPlotScreenTest, TwoOverlayFilesLayTheFirstInTheHigherSeries) {
  Put("SHELL.tw0", ShellStepFile(0.01f, 52));
  Put("SHELL.tw2", ShellStepFile(0.02f, 52));
  Choose({0, 2});
  ModelView& v = Open();
  const forms::Chart& chart = v.modelCharts[0];
  ASSERT_EQ(chart.ColumnCount(), 2);
  EXPECT_EQ(chart.ColumnLabel(1), ".TW2");
  EXPECT_EQ(chart.ColumnLabel(2), ".TW0");
  EXPECT_NEAR(chart.Value(52, 1), 0.02 * 51, 1e-4);  // .tw2 at time 51
  EXPECT_NEAR(chart.Value(52, 2), 0.01 * 51, 1e-4);
  EXPECT_FALSE(v.mnuCalc.Enabled());
  EXPECT_TRUE(v.mnuModel.Enabled());

  forms::testing::DblClickPlot(v.modelCharts[4]);  // FIC200 on TI400
  ASSERT_TRUE(v.curveFrame.Visible());
  // The menus are off while the frame is open, which keeps Next from changing the page under a
  // pending choice. They come back once the choice is taken.
  EXPECT_FALSE(v.mnuFile.Enabled());
  EXPECT_FALSE(v.mnuNEXT.Enabled());
  ASSERT_EQ(v.curveOption.Count(), 3);
  EXPECT_EQ(v.curveOption[0].Caption(), "Zero");
  EXPECT_EQ(v.curveOption[1].Caption(), "SHELL.TW0");
  EXPECT_EQ(v.curveOption[1].ForeColor(), forms::RGB(255, 255, 0));
  EXPECT_EQ(v.curveOption[2].Caption(), "SHELL.TW2");
  EXPECT_EQ(v.curveOption[2].ForeColor(), forms::RGB(255, 0, 0));
  Click(v.OK1);  // nothing chosen: the frame stays
  EXPECT_TRUE(v.curveFrame.Visible());
  Click(v.curveOption[2]);
  Click(v.OK1);
  EXPECT_FALSE(v.curveFrame.Visible());
  // The CV is the first index and the input the second. What is stored is the source character of
  // the option, here '2' for SHELL.TW2.
  EXPECT_EQ(Controller().model.ModelSource[kTi400][kFic200], '2');
  // The two options added for the files are gone again and one element remains, so the next choice
  // can add its own.
  EXPECT_EQ(v.curveOption.Count(), 1);
  EXPECT_TRUE(v.mnuFile.Enabled());
}

TEST_F(ModelPlotScreenTest, OneOverlayFileShowsItsGain) {
  Put("SHELL.tw1", ShellStepFile(0.01f, 52));
  Choose({1});
  ModelView& v = Open();
  EXPECT_EQ(v.modelCharts[0].ColumnCount(), 1);
  // The gain equals the last ordinate, 0.01 x 52 = 0.52, one step beyond the last plotted point,
  // which is 0.51 at time 51. A single file is labelled with its gain instead of its ending.
  EXPECT_EQ(v.modelCharts[0].ColumnLabel(1), "K = 0.52");
  EXPECT_TRUE(v.mnuCalc.Enabled());
}

TEST_F(ModelPlotScreenTest, DoubleClickWithoutOverlaysOnlyWarns) {
  ModelView& v = Open();
  env.dialogs.ExpectMessage(
      {"TORVE", CurveChoiceOnlyWithOverlays, ui::Icon::Exclamation, ui::Buttons::OK});
  forms::testing::DblClickPlot(v.modelCharts[0]);
  EXPECT_FALSE(v.curveFrame.Visible());
  EXPECT_TRUE(v.mnuFile.Enabled());
}

// A click outside the plot area works as a switch: the first leaves chart 3 alone on view with
// title and legend, the second brings back the six charts and the menus.
TEST_F(ModelPlotScreenTest, ZoomDisablesTheMenusUntilRestored) {
  ModelView& v = Open();
  forms::testing::ClickOutsidePlot(v.modelCharts[3]);
  EXPECT_EQ(VisibleCharts(), std::vector<int>{3});
  EXPECT_TRUE(v.modelCharts[3].TitleVisible());
  EXPECT_TRUE(v.modelCharts[3].LegendVisible());
  for (forms::Menu* menu : {&v.mnuFile, &v.mnuDisplay, &v.mnuNEXT, &v.mnuCalc}) {
    EXPECT_FALSE(menu->Enabled()) << menu->Name();
  }
  EXPECT_TRUE(SaveScreen(v, "mltplot-zoom.png"));
  forms::testing::ClickOutsidePlot(v.modelCharts[3]);
  EXPECT_EQ(VisibleCharts(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(v.modelCharts[3].TitleVisible());
  for (forms::Menu* menu : {&v.mnuFile, &v.mnuDisplay, &v.mnuNEXT, &v.mnuCalc}) {
    EXPECT_TRUE(menu->Enabled()) << menu->Name();
  }
}

TEST_F(ModelPlotScreenTest, ModelSelectOfOneInputKeepsOneRowThroughDisplayAll) {
  ModelView& v = Open();
  ChooseMenu(v.mnuDisplayModels);
  ASSERT_TRUE(v.pairFrame.Visible());
  EXPECT_EQ(v.inputList.List(0), "ALL");
  EXPECT_EQ(v.inputList.List(kFi500), common::PadName("FI500"));
  // With nothing selected, cmdOKAY warns and leaves the frame open, so the test can go on to
  // select.
  env.dialogs.ExpectMessage({"TORVE",
                             "Please Select Both Safety/Disturbance Variable(s) and\r\nQuality "
                             "Variable(s) For Plotting",
                             ui::Icon::Stop, ui::Buttons::OK});
  Click(v.cmdOKAY);
  // Entry 0 of the lists is ALL, so the index of an entry is also the number of the input or CV.
  forms::testing::Select(v.inputList, kFic200);
  forms::testing::Select(v.cvList, 0);
  Click(v.cmdOKAY);
  EXPECT_FALSE(v.pairFrame.Visible());
  EXPECT_EQ(Controller().ModelPlotInput, kFic200);
  EXPECT_EQ(v.Page().ChartRows, 1);
  EXPECT_EQ(v.Page().ChartCols, 2);
  EXPECT_EQ(VisibleCharts(), (std::vector<int>{0, 1}));
  EXPECT_EQ(v.modelCharts[1].Title(), "FIC200 :: TI400           ");
  EXPECT_TRUE(v.modelCharts[0].LegendVisible());  // one row shows the legends
  ChooseMenu(v.mnuDisplayAll);
  EXPECT_EQ(Controller().ModelPlotInput, 0);
  // Display All clears the selected input but not the layout: a selection counts as a layout
  // chosen by the user, so the single row stays and the first chart is input 1 again.
  EXPECT_EQ(v.Page().ChartRows, 1);
  EXPECT_EQ(v.modelCharts[0].Title(), "FIC100 :: AI300           ");
}

TEST_F(ModelPlotScreenTest, ATransformedTagShowsTheTransformLabel) {
  Controller().tags.Tags[5].TagTransform = "LOG ";  // FI500, a DV
  ModelView& v = Open();
  EXPECT_TRUE(v.transformationsLabel.Visible());
}

TEST_F(ModelPlotScreenTest, RightButtonCopiesTheChartItWasReleasedOver) {
  ModelView& v = Open();
  forms::testing::RightClick(v.modelCharts[2]);
  // The index is remembered from the right click because the click on the menu item names no
  // chart.
  EXPECT_EQ(v.CopyChartIndex, 2);
  ASSERT_EQ(v.LastPopupMenu(), &v.mnuEdit);
  v.mnuCopyChart.OnClick.Fire();  // an item of the hidden menu, chosen as its pop-up would
  EXPECT_FALSE(env.clipboard.image.IsEmpty());
}

TEST_F(ModelPlotScreenTest, DisplayFormatKeepsWithinTheControllersCounts) {
  ModelView& v = Open();
  // Nine rows exceed the three inputs, so the message comes between the two questions and 3 is
  // taken. One column for two CVs then gives two pages.
  env.dialogs.ExpectInput("Enter # of Rows", "9");
  env.dialogs.ExpectMessageText("MAXIMUM NUMBER OF ROWS =  3");
  env.dialogs.ExpectInput("Enter # of Columns", "1");
  ChooseMenu(v.mnuDisplayFormat);
  EXPECT_EQ(v.Page().ChartRows, 3);
  EXPECT_EQ(v.Page().ChartCols, 1);
  EXPECT_EQ(v.Page().ChartPages, 2);
  EXPECT_EQ(VisibleCharts(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ModelPlotScreenTest, PrintAllPrintsEveryPageAndEndsWhereItStarted) {
  ModelView& v = Open();
  env.dialogs.ExpectInput("Enter # of Rows", "1");
  // An empty answer keeps the two columns. One row for three inputs then makes 3 pages, where one
  // column would have made 6.
  env.dialogs.ExpectInput("Enter # of Columns", "");
  ChooseMenu(v.mnuDisplayFormat);
  ASSERT_EQ(v.Page().ChartPages, 3);
  ChooseMenu(v.mnuPrintAll);
  EXPECT_EQ(env.printing.printed, std::vector<std::string>(3, "TORVE - MODEL PLOT"));
  // The three pages start at inputs 1, 2 and 3, and the view ends on the first again, not on the
  // last one printed.
  EXPECT_EQ(v.Page().PageFirstInput, 1);
}

TEST_F(ModelPlotScreenTest, PrintSizeRescalesWithoutRedrawing) {
  ModelView& v = Open();
  const double width = v.Width();
  // Blanked so that a redraw would betray itself by restoring the title.
  v.modelCharts[4].SetTitle("");
  env.dialogs.ExpectMessageText(
      "This Option Sizes The Screen Image for Letter/A4 Landscape Printing\r\nTo Resize It Back "
      "To Its Full Screen, Please Press Windows Maximize Button",
      ui::Answer::Cancel);
  ChooseMenu(v.mnuPrintSize);
  EXPECT_EQ(v.Width(), width);
  env.dialogs.ExpectMessageText(
      "This Option Sizes The Screen Image for Letter/A4 Landscape Printing\r\nTo Resize It Back "
      "To Its Full Screen, Please Press Windows Maximize Button");
  ChooseMenu(v.mnuPrintSize);
  const forms::ScreenArea screen = forms::ScreenSize();
  // The smaller of the two ratios is used, so that the image fits the print size both in width and
  // in height.
  EXPECT_NEAR(v.Width(), width * std::min(14760 / screen.width, 10800 / screen.height), 1.0);
  EXPECT_EQ(v.modelCharts[4].Title(), "");  // the resizes drew nothing
}

TEST_F(ModelPlotScreenTest, TwoRowsShowLegends) {
  ModelView& v = Open();
  env.dialogs.ExpectInput("Enter # of Rows", "2");
  env.dialogs.ExpectInput("Enter # of Columns", "");
  ChooseMenu(v.mnuDisplayFormat);
  EXPECT_EQ(v.Page().ChartRows, 2);
  // Three inputs in two rows need two pages, while both CVs fit across. Legends show with two rows
  // but not with three.
  EXPECT_EQ(v.Page().ChartPages, 2);
  EXPECT_TRUE(v.modelCharts[0].LegendVisible());
}

// The view is hidden and not closed, so the reference stays usable and the same view is shown
// again once the report is left.
TEST_F(ModelPlotScreenTest, ControllabilityHidesTheViewUntilTheReportCloses) {
  ModelView& v = Open();
  ChooseMenu(v.mnuCalc);
  EXPECT_FALSE(v.Visible());
  ControllabilityReport* report = v.Report();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->singularValuesList.List(0), "1.343");
  EXPECT_EQ(report->severityLabel.Caption(), "Very Difficult");
  ChooseMenu(report->mnuExit);
  EXPECT_TRUE(v.Visible());
}

TEST_F(ModelPlotScreenTest, ClosingAfterOverlaysReturnsToTheEditorView) {
  Put("SHELL.tw0", ShellStepFile(0.01f, 52));
  Choose({0});
  ModelView& v = Open();
  ChooseMenu(v.mnuExit);
  // A selection left behind would turn the next opening into an overlay view.
  EXPECT_EQ(Controller().ModelFileSelected, (common::ModelFileSelection{}));
  EXPECT_EQ(workbench->state.PendingView, workbench::kModelsView);
  EXPECT_EQ(Controller().PlotCaller, 0);
}

TEST_F(ModelPlotScreenTest, IdentificationComparisonAndItsFilesDeletedOnClosing) {
  // Builds a comparison file: four header lines, then for each pair the padded CV name, the padded
  // input name and one line of ordinates. The tag names stand without quotes here.
  const auto plotFile = [](const std::string& ordinates) {
    std::string text = "'SHELL   '\r\n'2026/12/13'\r\n'10:00:00'\r\n3,3,60\r\n";
    for (const char* cv : {"AI300", "TI400"}) {
      for (const char* input : {"FIC100", "FIC200", "FI500"}) {
        text += common::PadName(cv) + "\r\n" + common::PadName(input) + "\r\n" + ordinates + "\r\n";
      }
    }
    return text;
  };
  Put("SHELL.tmp", plotFile("  1.000000E+00  2.000000E+00  3.000000E+00"));
  Put("SHELL.tm2", plotFile("  1.500000E+00  2.500000E+00  3.000000E+00"));
  // Set to the three ordinates each pair has in the two files.
  Controller().model.ModelHorizon = 3;
  ModelView& v = Open(IdentificationCaller);
  const forms::Chart& chart = v.modelCharts[0];
  ASSERT_EQ(chart.ColumnCount(), 2);
  EXPECT_EQ(chart.ColumnLabel(1), "FullID");
  EXPECT_EQ(chart.ColumnLabel(2), "1st order");
  // Row 1 is time 0, so row 2 holds the first ordinate of SHELL.tmp, 1.0, and row 3 the second of
  // SHELL.tm2, 2.5.
  EXPECT_EQ(chart.Value(2, 1), 1.0);
  EXPECT_EQ(chart.Value(3, 2), 2.5);
  ChooseMenu(v.mnuExit);
  EXPECT_FALSE(Exists("SHELL.tmp"));
  EXPECT_FALSE(Exists("SHELL.tm2"));
  EXPECT_EQ(workbench->state.PendingView, workbench::kIdentificationView);
}

// The identification screen writes the comparison files upper case; closing deletes them in
// whatever case they are spelt.
TEST_F(ModelPlotScreenTest, ComparisonFilesAreDeletedWhateverTheirCase) {
  // Where file names are case-sensitive these are six different files, so deleting by one fixed
  // spelling would leave some behind. The last pair varies the case of the name as well as of the
  // ending.
  const std::pair<const char*, const char*> cases[] = {
      {"SHELL.TMP", "SHELL.TM2"}, {"SHELL.tmp", "SHELL.tm2"}, {"shell.Tmp", "Shell.tM2"}};
  for (const auto& [full, firstOrder] : cases) {
    // A header without models is enough, since the test looks at the deletion and not at the
    // curves.
    Put(full, "'SHELL   '\r\n'2026/12/13'\r\n'10:00:00'\r\n3,3,60\r\n");
    Put(firstOrder, "'SHELL   '\r\n'2026/12/13'\r\n'10:00:00'\r\n3,3,60\r\n");
    Controller().model.ModelHorizon = 3;
    ModelView& v = Open(IdentificationCaller);
    ChooseMenu(v.mnuExit);
    EXPECT_FALSE(Exists(full)) << full;
    EXPECT_FALSE(Exists(firstOrder)) << firstOrder;
  }
}

}  // namespace
}  // namespace torve::models
