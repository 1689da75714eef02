#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IdentScreenFixture.h"
#include "TestFiles.h"
#include "torve/common/Helpers.h"
#include "torve/common/TagFile.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/forms/testing/MenuChecks.h"
#include "torve/identification/CsvImport.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/identification/TagDataFile.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {
namespace {

using forms::testing::ChooseFile;
using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickOutsidePlot;
using forms::testing::ClickPoint;
using forms::testing::DblClickPlot;
using forms::testing::ScrollTo;

using testing::kNoDatabaseText;
using testing::TagDef;

class IdentScreenTest : public testing::IdentScreenFixture {};

TEST_F(IdentScreenTest, OpeningLoadsTheDataAndListsTheTags) {
  PutStandardController();
  workbench.controller.model.DataInterval = 30;
  IdentificationScreen& screen = Open();
  EXPECT_EQ(screen.Data.PointCount, 200);
  EXPECT_EQ(screen.controllerLabel.Caption(), "Controller: TEST    ");
  EXPECT_EQ(workbench.controller.model.DataInterval, 60);
  ASSERT_EQ(screen.tagList.ListCount(), 4);
  EXPECT_EQ(screen.tagList.List(0), common::PadName("CV1"));
  EXPECT_EQ(screen.tagList.List(2), common::PadName("MV1"));
  EXPECT_FALSE(screen.tagList.Visible());
  EXPECT_FALSE(workbench.ProgressSplash().IsLoaded());
  EXPECT_EQ(screen.endScroll.Value(), 200);
  EXPECT_EQ(screen.endPointLabel.Caption(), "200");
}

// Each menu item shows an access key of its own, "&Save Models..." and "Print Sc&reen" too.
TEST_F(IdentScreenTest, EachMenuItemShowsAnAccessKeyOfItsOwn) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  EXPECT_EQ(forms::testing::AccessKeyFaults(screen), std::vector<std::string>{});
}

TEST_F(IdentScreenTest, OpeningWithoutMvsAndCvsSaysSoAndStaysEmpty) {
  // No tag file: reading it creates an empty one.
  env.dialogs.ExpectMessage({kIdentTitle,
                             "GOALS/VARIABLES NOT DEFINED - Exiting From TORVEID\r\n"
                             "Please Exit, Configure the problem and Retry",
                             ui::Icon::Stop, ui::Buttons::OK});
  IdentificationScreen& screen = Open();
  EXPECT_EQ(screen.tagList.ListCount(), 0);
  EXPECT_FALSE(workbench.ProgressSplash().IsLoaded());
  env.dialogs.ExpectMessageText(kNoDatabaseText);
  ChooseMenu(screen.mnuExit);
  EXPECT_FALSE(screen.IsLoaded());
  EXPECT_EQ(workbench.state.PendingView, workbench::kNoView);
}

TEST_F(IdentScreenTest, NoDataWarnsOnGoAndOnAll) {
  PutTags({{"CV1", 'C'}, {"MV1", 'M'}});
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotSelect);
  forms::testing::Select(screen.tagList, 0);
  env.dialogs.ExpectMessage(
      {kIdentTitle, "No Data Available To Plot", ui::Icon::Exclamation, ui::Buttons::OK});
  Click(screen.cmdGO);
  env.dialogs.ExpectMessage(
      {kIdentTitle, "No Data Available To Plot", ui::Icon::Exclamation, ui::Buttons::OK});
  ChooseMenu(screen.PlotAll);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_FALSE(screen.dataCharts[0].Visible());
  // Without data there is no range to show nor to move.
  EXPECT_EQ(screen.startPointLabel.Caption(), "");
  EXPECT_EQ(screen.endPointLabel.Caption(), "");
  EXPECT_FALSE(screen.startScroll.IsReachable());
  EXPECT_FALSE(screen.endScroll.IsReachable());
}

struct TinyRangeCase {
  std::string what;
  bool startBar;  // the start bar is moved, else the end bar
  int to;
};

class TinyDataRangeTest : public IdentScreenTest,
                          public ::testing::WithParamInterface<TinyRangeCase> {};

// However the range is moved over a data set of one point, it stays inside the data: start and
// end 1 (1 <= start < end <= points wherever there are two points or more).
TEST_P(TinyDataRangeTest, StaysInsideTheData) {
  PutTags({{"CV1", 'C'}, {"MV1", 'M'}});
  PutData("CV1", 1, 10);
  PutData("MV1", 1, 20);
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotAll);
  ScrollTo(GetParam().startBar ? screen.startScroll : screen.endScroll, GetParam().to);
  env.Advance(ui::Milliseconds(1500));
  EXPECT_EQ(screen.StartPoint, 1);
  EXPECT_EQ(screen.EndPoint, 1);
  ASSERT_EQ(screen.dataCharts[0].RowCount(), 1);
  EXPECT_EQ(screen.dataCharts[0].RowLabel(1), "1");
}

INSTANTIATE_TEST_SUITE_P(IdentScreen, TinyDataRangeTest,
                         ::testing::Values(TinyRangeCase{"StartMovedToZero", true, 0},
                                           TinyRangeCase{"EndMovedToTwo", false, 2}),
                         [](const auto& info) { return info.param.what; });

TEST_F(IdentScreenTest, PagesOfThreeChartsWrapAndTheScaledTagHasASecondSeries) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotAll);
  const auto name = [](const char* tag) { return common::PadName(tag); };
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{name("CV1"), name("CV2"), name("MV1")}));
  EXPECT_EQ(screen.dataCharts[0].ColumnCount(), 1);
  EXPECT_EQ(screen.dataCharts[1].ColumnCount(), 2);
  EXPECT_TRUE(screen.dataCharts[1].OnSecondaryAxis(2));
  EXPECT_DOUBLE_EQ(screen.dataCharts[1].Value(1, 2), 2 * screen.dataCharts[1].Value(1, 1));
  EXPECT_TRUE(screen.transformLabel.Visible());
  EXPECT_EQ(screen.dataCharts[0].RowCount(), 200);
  EXPECT_TRUE(forms::testing::SavePng(
      screen, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-charts.png"));
  ChooseMenu(screen.Next1);
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{name("DV1"), name("CV1"), name("CV2")}));
  ChooseMenu(screen.PlotReset);
  ChooseMenu(screen.Next1);
  EXPECT_TRUE(ChartNames(screen).empty());
}

TEST_F(IdentScreenTest, TickingAFourthTagIsRefused) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotSelect);
  for (int i = 0; i < 3; ++i) forms::testing::Select(screen.tagList, i);
  env.dialogs.ExpectMessage({"", "MAXIMUM OF 3 TAGS CAN BE PLOTTED SIMULTANEOUSLY",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  forms::testing::Select(screen.tagList, 3);
  EXPECT_FALSE(screen.tagList.Selected(3));
  EXPECT_EQ(screen.InputPlotSelected[2], 0);
  Click(screen.cmdGO);
  EXPECT_EQ(ChartNames(screen).size(), 3u);
}

TEST_F(IdentScreenTest, ScrollMovesRedrawOnceAfterTheRangeRested) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotAll);
  ScrollTo(screen.startScroll, 10);
  env.Advance(ui::Milliseconds(300));
  ScrollTo(screen.startScroll, 20);
  EXPECT_EQ(screen.startPointLabel.Caption(), "20");
  env.Advance(ui::Milliseconds(650));
  EXPECT_EQ(screen.dataCharts[0].RowCount(), 200);  // not yet redrawn
  env.Advance(ui::Milliseconds(800));
  EXPECT_EQ(screen.dataCharts[0].RowCount(), 181);
  EXPECT_EQ(screen.dataCharts[0].RowLabel(1), "20");
  EXPECT_EQ(screen.StartPoint, 20);
  EXPECT_FALSE(screen.Timer_Replot.Enabled());
}

TEST_F(IdentScreenTest, TypedRangeIsClamped) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  struct Case {
    forms::Label* box;
    const char* prompt;
    const char* answer;
    std::string start;
    std::string end;
  };
  for (const Case& c : {Case{&screen.startPointLabel, "Enter Plot Start Time", "0", "1", "200"},
                        Case{&screen.startPointLabel, "Enter Plot Start Time", "500", "199", "200"},
                        Case{&screen.endPointLabel, "Enter Plot End Time", "99999", "199", "200"},
                        Case{&screen.endPointLabel, "Enter Plot End Time", "3", "199", "200"}}) {
    env.dialogs.ExpectInput(c.prompt, std::string(c.answer));
    Click(*c.box);
    EXPECT_EQ(screen.startPointLabel.Caption(), c.start) << c.answer;
    EXPECT_EQ(screen.endPointLabel.Caption(), c.end) << c.answer;
  }
  env.dialogs.ExpectInput("Enter Plot Start Time", std::string("abc"));
  env.dialogs.ExpectInput("Enter Plot Start Time", std::string(" "));
  Click(screen.startPointLabel);
  EXPECT_EQ(screen.startPointLabel.Caption(), "199");
}

TEST_F(IdentScreenTest, CursorBoxZoomAndAnalysis) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotAll);
  ClickPoint(screen.dataCharts[1], 2, 3);
  EXPECT_EQ(screen.lblStatusShow.Caption(),
            "CV2 - Scaled/Xformed (3, " +
                textio::FormatNumber(screen.dataCharts[1].Value(3, 2), "#####0.0##") + ")");
  EXPECT_EQ(screen.lblStatusShow.ForeColor(), forms::RGB(255, 255, 0));
  ClickPoint(screen.dataCharts[2], 1, 1);
  EXPECT_EQ(screen.lblStatusShow.ForeColor(), forms::RGB(0, 0, 255));

  ClickOutsidePlot(screen.dataCharts[1]);
  EXPECT_EQ(ChartNames(screen), std::vector<std::string>{common::PadName("CV2")});
  ClickOutsidePlot(screen.dataCharts[1]);
  EXPECT_EQ(ChartNames(screen).size(), 3u);

  env.dialogs.ExpectMessageText(
      "TagName: MV1             \r\nTagType: Safety Variable\r\nXform:   NONE\r\n"
      "Data Start:  1\r\nData End:    200\r\nAverage:     20.0\r\n"
      "Avg. Dev.:   1.000\r\nMax. Dev.:   1.000\r\nSegments:    1\r\n"
      "  Segment 1 From 1 To 200\r\n");
  DblClickPlot(screen.dataCharts[2]);
}

// With the CV lines above the MV's, the analysis still names each tag by its own role.
TEST_F(IdentScreenTest, AnalysisNamesTheKindOfTheTagWhateverItsLine) {
  PutStandardController(false);
  IdentificationScreen& screen = Open();
  ChooseMenu(screen.PlotAll);
  env.dialogs.ExpectMessageText(
      "TagName: MV1             \r\nTagType: Safety Variable\r\nXform:   NONE\r\n"
      "Data Start:  1\r\nData End:    200\r\nAverage:     20.0\r\n"
      "Avg. Dev.:   1.000\r\nMax. Dev.:   1.000\r\nSegments:    1\r\n"
      "  Segment 1 From 1 To 200\r\n");
  DblClickPlot(screen.dataCharts[2]);
}

TEST_F(IdentScreenTest, FailedSqrtDrawShowsOneBoxOnly) {
  PutTags({{"CV1", 'C', -1.0f, "SQRT"}, {"MV1", 'M'}});
  PutData("CV1", 50, 100);
  PutData("MV1", 50, 10);
  IdentificationScreen& screen = Open();
  env.dialogs.ExpectMessageText(
      "INVALID SQRT Transform for CV1             \r\nRaw Data Value is 99.0\r\n"
      "Scaled Value is -99.0");
  ChooseMenu(screen.PlotAll);
  EXPECT_TRUE(ChartNames(screen).empty());
  ScrollTo(screen.startScroll, 5);
  env.dialogs.ExpectMessageText(
      "INVALID SQRT Transform for CV1             \r\nRaw Data Value is 99.0\r\n"
      "Scaled Value is -99.0");
  env.Advance(ui::Milliseconds(5000));
  EXPECT_FALSE(screen.Timer_Replot.Enabled());
}

TEST_F(IdentScreenTest, ImportThroughTheDataFileFrameReloadsTheData) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  std::string csv = "Time,CV1,MV1\r\nt,a,b\r\nt,c,d\r\n";
  for (int row = 1; row <= 30; ++row) csv += "0," + std::to_string(row) + ",5\r\n";
  folder.Put("TEST/plant.csv", csv);
  ChooseMenu(screen.mnuSelectData);
  // The note promises the import's own limit of 256 columns.
  const std::string note = screen.lblCsvInfo.Caption();
  EXPECT_EQ(note.substr(note.rfind("4)")),
            "4) Maximum of 255 Tags (excluding Column 1 for Time) and 20000 Rows");
  EXPECT_TRUE(screen.dataFileFrame.Visible());
  EXPECT_FALSE(screen.Plot.Enabled());
  EXPECT_TRUE(screen.Chart_Details.Enabled());
  // The frame has the focus, and Tab keeps it there.
  EXPECT_EQ(screen.ActiveControl(), &screen.dataFileList);
  forms::testing::Key(screen, forms::key::Tab);
  ASSERT_NE(screen.ActiveControl(), nullptr);
  EXPECT_TRUE(screen.ActiveControl()->IsInside(screen.dataFileFrame))
      << screen.ActiveControl()->Name();
  EXPECT_TRUE(forms::testing::SavePng(
      screen, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-data-file.png"));
  ASSERT_EQ(screen.dataFileList.ListCount(), 1);
  // OKAY before a file is chosen says what to choose; Return on the list imports its only file.
  env.dialogs.ExpectMessage({"TORVE", kChooseDataFileText, ui::Icon::Exclamation, ui::Buttons::OK});
  Click(screen.cmdOK);
  ASSERT_EQ(screen.ActiveControl(), &screen.dataFileList);
  ExpectImportQuestions(3, ui::Answer::Yes);
  forms::testing::Key(screen, forms::key::Return);
  EXPECT_FALSE(screen.dataFileFrame.Visible());
  EXPECT_TRUE(screen.Plot.Enabled());
  // CV2 and DV1 lost their files: the loader's count comes from the new files.
  EXPECT_EQ(screen.Data.PointCount, 30);
  EXPECT_EQ(screen.Data.Cv(1, 30), 30.0f);
  EXPECT_EQ(screen.Data.Cv(2, 1), kMissing);
  EXPECT_EQ(screen.endScroll.Value(), 30);
}

TEST_F(IdentScreenTest, TheFrameIsLockedWhileAnImportRuns) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  std::string csv = "CV1\r\na\r\nb\r\n";
  for (int row = 1; row <= 1000; ++row) csv += std::to_string(row) + "\r\n";
  folder.Put("TEST/plant.csv", csv);
  ChooseMenu(screen.mnuSelectData);
  ChooseFile(screen.dataFileList, 0);
  // While the import pauses, a second press of OKAY or a double click on the file is refused.
  std::vector<bool> reachable;
  const auto probe = env.clock.StartTimer(ui::Milliseconds(100), [&] {
    reachable.push_back(screen.cmdOK.IsReachable() || screen.dataFileList.IsReachable());
  });
  env.dialogs.ExpectMessageText("File Has 1 Fields");
  env.dialogs.ExpectMessageText(
      "Delete ALL Existing .TET Files and Create New .TET Files -- Yes\r\n"
      "(Or, Overwrite only the .TET Files Being Updated -- No)?",
      ui::Answer::No);
  // The reload says that the new file is longer than the others it kept.
  env.dialogs.ExpectMessage({kIdentTitle,
                             "Data Files Hold Different Numbers of Points - Each Tag Keeps Its "
                             "First 200:\r\n  CV1.TET - 1000\r\n  CV2.TET - 200\r\n"
                             "  MV1.TET - 200\r\n  DV1.TET - 200",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Click(screen.cmdOK);
  env.clock.StopTimer(probe);
  ASSERT_FALSE(reachable.empty());
  EXPECT_EQ(std::count(reachable.begin(), reachable.end(), true), 0);
  EXPECT_EQ(screen.Data.PointCount, 200);  // CV2 still has its 200 values
  EXPECT_EQ(screen.Data.Cv(1, 200), 200.0f);
}

TEST_F(IdentScreenTest, TimeUnitHelpAndClosing) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  env.dialogs.ExpectInput("Enter Time Interval Between Data Points - Normally 60 seconds",
                          std::string("120"));
  ChooseMenu(screen.mnuTimeUnit);
  EXPECT_EQ(workbench.controller.model.DataInterval, 120);
  env.dialogs.ExpectInput("Enter Time Interval Between Data Points - Normally 60 seconds",
                          std::string("451"));
  env.dialogs.ExpectMessage({kIdentTitle, "Invalid Time Interval - Defaulting To 60 seconds",
                             ui::Icon::Stop, ui::Buttons::OK});
  ChooseMenu(screen.mnuTimeUnit);
  EXPECT_EQ(workbench.controller.model.DataInterval, 60);
  ChooseMenu(screen.mnuIdentification);
  EXPECT_EQ(screen.HelpContextID, kIdentHelpTopic);
  ASSERT_EQ(env.media.helpTopics.size(), 1u);
  EXPECT_EQ(env.media.helpTopics[0].second, kIdentHelpTopic);
  env.dialogs.ExpectMessageText(kNoDatabaseText);
  EXPECT_TRUE(forms::testing::CloseByUser(screen));
  EXPECT_EQ(workbench.state.PendingView, workbench::kNoView);
}

}  // namespace
}  // namespace torve::identification
