#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IdentScreenFixture.h"
#include "PictureSize.h"
#include "TestFiles.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Contrast.h"
#include "torve/forms/testing/Harness.h"
#include "torve/identification/IdentificationPrinting.h"
#include "torve/identification/QuickView.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {
namespace {

using forms::testing::ChooseFile;
using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::ClickOutsidePlot;
using forms::testing::ClickPoint;
using forms::testing::ScrollTo;
using forms::testing::Select;
using testing::kNoDatabaseText;

// A csv file: the names row, two text rows, then `rows` data rows; column c of row r (both from
// 1) holds value(r, c).
std::string CsvFile(const std::vector<std::string>& names, int rows,
                    const std::function<std::string(int, int)>& value) {
  std::string text;
  const auto line = [&](const std::function<std::string(int)>& field) {
    for (std::size_t c = 1; c <= names.size(); ++c) {
      text += (c > 1 ? "," : "") + field(static_cast<int>(c));
    }
    text += "\r\n";
  };
  line([&](int c) { return names[static_cast<std::size_t>(c - 1)]; });
  line([](int) { return std::string("desc"); });
  line([](int) { return std::string("unit"); });
  for (int r = 1; r <= rows; ++r) line([&](int c) { return value(r, c); });
  return text;
}

// Row r of column c holds 100 c + r.
std::string Counting(int r, int c) {
  return std::to_string(100 * c + r);
}

class QuickViewTest : public ::testing::Test {
 protected:
  QuickViewTest() { workbench.state.OfflineDir = folder.path(); }

  QuickView& Open() {
    EXPECT_TRUE(workbench.views.Open(workbench::kQuickView));
    auto* screen = dynamic_cast<QuickView*>(forms::FindLoadedForm(kQuickViewTitle));
    EXPECT_NE(screen, nullptr);
    return *screen;
  }

  static void ChooseNamed(QuickView& screen, const std::string& name) {
    for (int i = 0; i < screen.dataFileList.ListCount(); ++i) {
      if (screen.dataFileList.List(i) == name) {
        ChooseFile(screen.dataFileList, i);
        return;
      }
    }
    FAIL() << name << " is not listed";
  }

  // Shows the frame (unless it is open), chooses `name` and clicks OKAY, expecting the column
  // count message first.
  void Load(QuickView& screen, const std::string& name, int columns) {
    if (!screen.dataFileFrame.Visible()) ChooseMenu(screen.mnuSelectData);
    ChooseNamed(screen, name);
    env.dialogs.ExpectMessage({"TORVE", "File Has " + std::to_string(columns) + " Fields",
                               ui::Icon::Information, ui::Buttons::OK});
    Click(screen.cmdOK);
  }

  static std::vector<std::string> ChartNames(QuickView& screen) {
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
      if (screen.dataCharts[i].Visible()) names.push_back(screen.dataCharts[i].ColumnLabel(1));
    }
    return names;
  }

  static std::vector<std::string> ListNames(QuickView& screen) {
    std::vector<std::string> names;
    for (int i = 0; i < screen.tagList.ListCount(); ++i) names.push_back(screen.tagList.List(i));
    return names;
  }

  // A file of five columns A..E and 200 rows, loaded.
  QuickView& OpenFiveColumns() {
    folder.Put("five.csv", CsvFile({"A", "B", "C", "D", "E"}, 200, Counting));
    QuickView& screen = Open();
    Load(screen, "five.csv", 5);
    return screen;
  }

  fs::testing::TempFolder folder;
  forms::testing::TestEnvironment env;
  workbench::Workbench workbench;
};

// The file list by keys: OKAY with no file chosen says what to choose and leaves the list with the
// focus; Return there loads the current file (the only one), as a double click does.
TEST_F(QuickViewTest, OkayWithoutAChoiceSaysWhatToChooseAndReturnLoadsTheCurrentFile) {
  folder.Put("only.csv", CsvFile({"A", "B"}, 20, Counting));
  QuickView& screen = Open();
  ASSERT_TRUE(screen.dataFileFrame.Visible());
  env.dialogs.ExpectMessage({"TORVE", kChooseDataFileText, ui::Icon::Exclamation, ui::Buttons::OK});
  Click(screen.cmdOK);
  EXPECT_TRUE(screen.dataFileFrame.Visible());
  ASSERT_EQ(screen.ActiveControl(), &screen.dataFileList);
  env.dialogs.ExpectMessage({"TORVE", "File Has 2 Fields", ui::Icon::Information, ui::Buttons::OK});
  forms::testing::Key(screen, forms::key::Return);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_FALSE(screen.dataFileFrame.Visible());
  EXPECT_EQ(screen.dataFileNameLabel.Caption(), "only.csv");
}

// The file list holds only what the viewer can open.
TEST_F(QuickViewTest, OpensOnTheFrameWithItsNotesAndTheCsvFilesOfTheFolder) {
  folder.Put("plant.csv", "A\r\n");
  folder.Put("LAB.CSV", "A\r\n");
  folder.Put("notes.txt", "x");
  folder.Put("README", "x");
  QuickView& screen = Open();
  EXPECT_EQ(screen.Caption(), "TORVE-QuickView");
  EXPECT_TRUE(screen.dataFileFrame.Visible());
  EXPECT_EQ(screen.dataFileFrame.Caption(), "TORVE QuickView - Data File Select");
  EXPECT_EQ(screen.lblCsvInfo.Caption(),
            "Notes:\r\n1) Data File Should Be of .csv format\r\n"
            "2) Tag Names Should be Row 1 Column Headers - No blanks or '.' Allowed\r\n"
            "3) Rows 2 and 3 for comments/descriptions - Columns Should Not Be Blank\r\n"
            "4) Maximum of 80 Tags (excluding Column 1 for Time) and 20000 Rows");
  std::vector<std::string> files;
  for (int i = 0; i < screen.dataFileList.ListCount(); ++i)
    files.push_back(screen.dataFileList.List(i));
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"LAB.CSV", "plant.csv"}));
  for (forms::Menu* menu : {&screen.mnuFile, &screen.Plot, &screen.Next1}) {
    EXPECT_FALSE(menu->Enabled()) << menu->Caption();
  }
  EXPECT_TRUE(screen.Chart_Details.Enabled());
  EXPECT_TRUE(screen.mnuHelp.Enabled());
  EXPECT_FALSE(screen.dataCharts[0].Enabled());
  // The frame has the file list in focus; without data there is no range to show.
  EXPECT_EQ(screen.ActiveControl(), &screen.dataFileList);
  EXPECT_EQ(screen.startPointLabel.Caption(), "");
  EXPECT_EQ(screen.endPointLabel.Caption(), "");
  EXPECT_FALSE(screen.startScroll.IsReachable());
  EXPECT_EQ(screen.dataFileList.Height(), screen.dataFolderList.Height());
  EXPECT_EQ(screen.dataFileList.Top(), screen.dataFolderList.Top());
  std::filesystem::create_directories(TORVE_SCREENSHOT_DIR);
  EXPECT_TRUE(forms::testing::SavePng(
      screen, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "QuickView_data_file_frame.png"));

  Click(screen.cmdCancel);
  EXPECT_FALSE(screen.dataFileFrame.Visible());
  EXPECT_TRUE(screen.Plot.Enabled());
  EXPECT_TRUE(screen.dataCharts[0].Enabled());
}

// The viewer's name between the range boxes is a disabled label, drawn readable on the grey.
// Esc on the data-file frame does what its CANCEL does, wherever the focus is on it.
TEST_F(QuickViewTest, EscOnTheDataFileFrameCancelsIt) {
  folder.Put("plant.csv", "A\r\n");
  const std::vector<std::function<forms::Control&(QuickView&)>> focused = {
      [](QuickView& s) -> forms::Control& { return s.dataFolderList; },
      [](QuickView& s) -> forms::Control& { return s.dataFileList; },
      [](QuickView& s) -> forms::Control& { return s.cmdOK; },
      [](QuickView& s) -> forms::Control& { return s.cmdCancel; },
  };
  for (const auto& control : focused) {
    QuickView& screen = Open();
    if (!screen.dataFileFrame.Visible()) ChooseMenu(screen.mnuSelectData);
    control(screen).SetFocus();
    const std::string name = control(screen).Name();
    ASSERT_EQ(screen.ActiveControl(), &control(screen)) << name;
    forms::testing::Key(screen, forms::key::Escape);
    EXPECT_FALSE(screen.dataFileFrame.Visible()) << name;
    EXPECT_TRUE(screen.Plot.Enabled()) << name;
  }
}

TEST_F(QuickViewTest, TheCaptionBetweenTheRangeBoxesCanBeRead) {
  QuickView& screen = Open();
  EXPECT_FALSE(screen.screenNameLabel.Enabled());
  const QLabel* shown = nullptr;
  for (const QLabel* label : forms::testing::DesktopWindowOf(screen)->findChildren<QLabel*>()) {
    if (label->text() == "TORVE- QuickView") shown = label;
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_GE(forms::testing::DrawnTextContrast(*shown), forms::testing::kReadableContrast);
}

TEST_F(QuickViewTest, AWholeLoadListsTheColumnsAndSetsTheRange) {
  folder.Put("plant.csv", CsvFile({"Time", "FLOW", "TEMP", "LEVEL"}, 5, Counting));
  QuickView& screen = Open();
  Load(screen, "plant.csv", 4);
  EXPECT_FALSE(screen.dataFileFrame.Visible());
  EXPECT_TRUE(screen.Plot.Enabled());
  EXPECT_EQ(screen.dataFileNameLabel.Caption(), "plant.csv");
  EXPECT_EQ(ListNames(screen), (std::vector<std::string>{"Time", "FLOW", "TEMP", "LEVEL"}));
  EXPECT_FALSE(screen.tagList.Visible());
  EXPECT_EQ(screen.NumColumns, 4);
  EXPECT_EQ(screen.PointCount, 5);
  EXPECT_EQ(screen.lblStatusShow.Caption(), "Total Lines in File - 5");
  EXPECT_EQ(screen.startPointLabel.Caption(), "1");
  EXPECT_EQ(screen.endPointLabel.Caption(), "5");
  EXPECT_EQ(screen.endScroll.Value(), 5);
  EXPECT_FALSE(screen.RangeChanged);
  EXPECT_EQ(ChartNames(screen), std::vector<std::string>{});
}

TEST_F(QuickViewTest, AFileThatCannotBeReadKeepsTheFrameOpen) {
  folder.Put("gone.csv", "A\r\n");
  QuickView& screen = Open();
  ChooseNamed(screen, "gone.csv");
  std::filesystem::remove(folder / "gone.csv");
  env.dialogs.ExpectMessage({"TORVE",
                             "File " + (folder / "gone.csv").string() + " Not Found - ABORTING",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Click(screen.cmdOK);
  EXPECT_TRUE(screen.dataFileFrame.Visible());
  EXPECT_FALSE(screen.Plot.Enabled());
  EXPECT_TRUE(screen.cmdOK.Enabled());
}

TEST_F(QuickViewTest, ALoadThatStopsKeepsTheDataSetShownBefore) {
  struct Case {
    const char* name;
    std::string csv;
    int fieldsShown;
    std::string message;
    ui::Icon icon;
  };
  const std::vector<Case> cases = {
      {"bad name", "X,Y Z\r\n", 0, "INVALID TAG NAME Y Z In Column 2 - Will ABORT",
       ui::Icon::Exclamation},
      {"short line 2", "P,Q,R,S\r\n1\r\n", 4, "File <path>, Line 2 Has Only 2 Fields - Aborting",
       ui::Icon::Exclamation},
      {"short data row", CsvFile({"P", "Q", "R"}, 500, Counting) + "1\r\n", 3,
       "File <path>, Line 504 Has Only 2 Fields - Aborting", ui::Icon::Stop},
  };
  folder.Put("good.csv", CsvFile({"A", "B"}, 7, Counting));
  QuickView& screen = Open();
  for (const Case& c : cases) {
    folder.Put("bad.csv", c.csv);
    Load(screen, "good.csv", 2);
    ChooseMenu(screen.PlotAll);
    ChooseMenu(screen.mnuSelectData);
    ChooseNamed(screen, "bad.csv");
    if (c.fieldsShown > 0) {
      env.dialogs.ExpectMessageText("File Has " + std::to_string(c.fieldsShown) + " Fields");
    }
    std::string message = c.message;
    if (const auto at = message.find("<path>"); at != std::string::npos) {
      message.replace(at, 6, (folder.path() / "bad.csv").string());
    }
    env.dialogs.ExpectMessage({"TORVE", message, c.icon, ui::Buttons::OK});
    Click(screen.cmdOK);
    EXPECT_TRUE(env.dialogs.AllAnswered()) << c.name;
    EXPECT_FALSE(screen.dataFileFrame.Visible()) << c.name;
    EXPECT_EQ(screen.Data.names, (std::vector<std::string>{"A", "B"})) << c.name;
    EXPECT_EQ(ListNames(screen), (std::vector<std::string>{"A", "B"})) << c.name;
    EXPECT_EQ(screen.NumColumns, 2) << c.name;
    EXPECT_EQ(screen.PointCount, 7) << c.name;
    // The page drawn again shows the earlier rows, not the stopped file's.
    ChooseMenu(screen.Next1);
    EXPECT_EQ(screen.dataCharts[0].Value(7, 1), 107.0) << c.name;
    EXPECT_EQ(screen.dataCharts[0].ColumnLabel(1), "A") << c.name;
  }
}

TEST_F(QuickViewTest, TheFrameWaitsWhileALoadRuns) {
  folder.Put("long.csv", CsvFile({"A"}, 1000, Counting));
  QuickView& screen = Open();
  std::vector<bool> enabledDuringPauses;
  const auto timer = env.clock.StartTimer(ui::Milliseconds(50), [&] {
    for (forms::Control* control : std::initializer_list<forms::Control*>{
             &screen.cmdOK, &screen.cmdCancel, &screen.dataFileList, &screen.dataFolderList}) {
      enabledDuringPauses.push_back(control->Enabled());
    }
  });
  Load(screen, "long.csv", 1);
  env.clock.StopTimer(timer);
  ASSERT_FALSE(enabledDuringPauses.empty());
  EXPECT_EQ(std::count(enabledDuringPauses.begin(), enabledDuringPauses.end(), true), 0);
  ChooseMenu(screen.mnuSelectData);
  EXPECT_TRUE(screen.cmdOK.Enabled());
  EXPECT_TRUE(screen.dataFolderList.Enabled());
}

TEST_F(QuickViewTest, AFourthTickIsRefusedAndTheThreeChoicesStay) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotSelect);
  for (int i : {0, 2, 4}) Select(screen.tagList, i);
  env.dialogs.ExpectMessage({"", "MAXIMUM OF 3 TAGS CAN BE PLOTTED SIMULTANEOUSLY",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Select(screen.tagList, 1);
  EXPECT_FALSE(screen.tagList.Selected(1));
  EXPECT_EQ(std::vector<std::int16_t>(screen.ColumnPlotSelected.begin(),
                                      screen.ColumnPlotSelected.begin() + 6),
            (std::vector<std::int16_t>{0, -1, 0, -1, 0, -1}));
  Click(screen.cmdGO);
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{"A", "C", "E"}));
}

TEST_F(QuickViewTest, AllPagesThroughEveryColumnAndWraps) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotAll);
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(screen.ChartsPerPage, 3);
  ChooseMenu(screen.Next1);
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{"D", "E", "A"}));
  EXPECT_EQ(screen.lblStatusShow.Caption(), "");
}

TEST_F(QuickViewTest, GoAfterAllWithoutTicksKeepsThePageAndWithNothingChosenHidesIt) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotAll);
  ChooseMenu(screen.PlotSelect);
  Click(screen.cmdGO);
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(screen.tagList.Visible());

  ChooseMenu(screen.PlotReset);
  EXPECT_TRUE(screen.tagList.Visible());
  EXPECT_EQ(ChartNames(screen), std::vector<std::string>{});
  Click(screen.cmdGO);
  EXPECT_EQ(ChartNames(screen), std::vector<std::string>{});
  EXPECT_EQ(screen.ChartsPerPage, 0);
}

TEST_F(QuickViewTest, ResetKeepsChartsPerPageSoNextFindsNoColumn) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotAll);
  ChooseMenu(screen.PlotReset);
  EXPECT_EQ(screen.ChartsPerPage, 3);
  ChooseMenu(screen.Next1);
  EXPECT_EQ(ChartNames(screen), std::vector<std::string>{});
}

TEST_F(QuickViewTest, TwoMovesOfTheEndBarReplotOnceAfterTheRangeRests) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotAll);
  ChooseMenu(screen.Next1);  // page D, E, A
  ScrollTo(screen.endScroll, 150);
  env.Advance(ui::Milliseconds(300));
  ScrollTo(screen.endScroll, 120);
  EXPECT_TRUE(screen.RangeChanged);
  env.Advance(ui::Milliseconds(650));
  EXPECT_EQ(screen.dataCharts[0].RowCount(), 200) << "not drawn within 700 ms of the last move";
  env.Advance(ui::Milliseconds(1400 - 650));
  EXPECT_FALSE(screen.RangeChanged);
  EXPECT_EQ(screen.dataCharts[0].RowCount(), 120);
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{"D", "E", "A"}));
  EXPECT_EQ(screen.EndPoint, 120);
  EXPECT_FALSE(screen.Timer_Replot.Enabled());
}

TEST_F(QuickViewTest, TheBarsStayApartAndThePromptsClampToTheData) {
  QuickView& screen = OpenFiveColumns();
  ScrollTo(screen.endScroll, 50);
  EXPECT_EQ(screen.startScroll.Max(), 49);
  ScrollTo(screen.startScroll, 49);
  EXPECT_EQ(screen.endScroll.Min(), 50);
  EXPECT_EQ(screen.startPointLabel.Caption(), "49");

  env.dialogs.ExpectInput("Enter Plot End Time", "99999");
  Click(screen.endPointLabel);
  EXPECT_EQ(screen.endScroll.Value(), 200);
  EXPECT_EQ(screen.endPointLabel.Caption(), "200");
  env.dialogs.ExpectInput("Enter Plot Start Time", "abc");
  env.dialogs.ExpectInput("Enter Plot Start Time", "0");
  Click(screen.startPointLabel);
  EXPECT_EQ(screen.startScroll.Value(), 1);
  EXPECT_EQ(screen.startPointLabel.Caption(), "1");
  env.dialogs.ExpectInput("Enter Plot Start Time", "  ");
  Click(screen.startPointLabel);
  EXPECT_EQ(screen.startScroll.Value(), 1);
}

TEST_F(QuickViewTest, APointShowsItsColumnRowAndValueInTheChartsColour) {
  QuickView& screen = OpenFiveColumns();
  env.dialogs.ExpectInput("Enter Plot Start Time", "101");
  Click(screen.startPointLabel);
  env.Advance(ui::Milliseconds(1400));
  ChooseMenu(screen.PlotAll);
  ClickPoint(screen.dataCharts[1], 1, 10);
  EXPECT_EQ(screen.lblStatusShow.Caption(), "B (110, 310.0)");
  EXPECT_EQ(screen.lblStatusShow.ForeColor(), forms::RGB(255, 255, 0));
  ClickPoint(screen.dataCharts[2], 1, 1);
  EXPECT_EQ(screen.lblStatusShow.ForeColor(), forms::RGB(0, 0, 255));
}

TEST_F(QuickViewTest, ZoomEnlargesOneOfThreeAndRestoresTheStackButNotASingleChart) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotAll);
  const double full = screen.ScaleHeight() * 0.85;
  const double top = screen.dataCharts[0].Top();
  ClickOutsidePlot(screen.dataCharts[1]);
  EXPECT_EQ(ChartNames(screen), std::vector<std::string>{"B"});
  EXPECT_DOUBLE_EQ(screen.dataCharts[1].Height(), full);
  EXPECT_DOUBLE_EQ(screen.dataCharts[1].Top(), top);
  ClickOutsidePlot(screen.dataCharts[1]);
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_DOUBLE_EQ(screen.dataCharts[1].Top(), top + full / 3);
  EXPECT_DOUBLE_EQ(screen.dataCharts[2].Height(), full / 3);

  ChooseMenu(screen.PlotReset);
  Select(screen.tagList, 3);
  Click(screen.cmdGO);
  const double alone = screen.dataCharts[0].Height();
  ClickOutsidePlot(screen.dataCharts[0]);
  EXPECT_DOUBLE_EQ(screen.dataCharts[0].Height(), alone);
  EXPECT_EQ(ChartNames(screen), std::vector<std::string>{"D"});
}

TEST_F(QuickViewTest, ChartScalesWidenNarrowSpansToATenthAndKeepTheChartsLabels) {
  struct Case {
    const char* name;
    std::string value;
    double minimum;
    double maximum;
  };
  const std::vector<Case> cases = {
      {"all missing", "n/a", -0.05, 0.05},
      {"constant 5", "5", 4.95, 5.05},
      {"wide enough", "<row>", 1, 9},
  };
  for (const Case& c : cases) {
    folder.Put(std::string(c.name) + ".csv", CsvFile({"V"}, 9, [&](int r, int) {
                 return c.value == "<row>" ? std::to_string(r) : c.value;
               }));
  }
  QuickView& screen = Open();
  for (const Case& c : cases) {
    Load(screen, std::string(c.name) + ".csv", 1);
    ChooseMenu(screen.PlotAll);
    const forms::AxisSettings& axis = screen.dataCharts[0].Axis(forms::AxisId::Y);
    EXPECT_NEAR(axis.minimum, c.minimum, 1e-6) << c.name;
    EXPECT_NEAR(axis.maximum, c.maximum, 1e-6) << c.name;
    EXPECT_EQ(axis.majorDivisions, 10) << c.name;
    EXPECT_EQ(axis.labelFormat, "") << c.name;
  }
}

TEST_F(QuickViewTest, EveryOneOf20004RowsIsDrawn) {
  folder.Put("big.csv", CsvFile({"T", "V"}, 20004, [](int r, int c) {
               return c == 1 ? std::string("0") : std::to_string(r);
             }));
  QuickView& screen = Open();
  Load(screen, "big.csv", 2);
  EXPECT_EQ(screen.PointCount, 20004);
  EXPECT_EQ(screen.endPointLabel.Caption(), "20004");
  ChooseMenu(screen.PlotAll);
  const forms::Chart& chart = screen.dataCharts[1];
  ASSERT_EQ(chart.RowCount(), 20004);
  EXPECT_EQ(chart.Value(10086, 1), 10086.0);
  EXPECT_EQ(chart.Value(20004, 1), 20004.0);
  EXPECT_EQ(chart.Axis(forms::AxisId::X).divisionsPerLabel, 960);
  EXPECT_EQ(chart.RowLabel(19981), "19981");
  EXPECT_EQ(chart.RowLabel(19982), "");
}

TEST_F(QuickViewTest, HelpBoxesAndExitBackToTheMainMenu) {
  QuickView& screen = Open();
  Click(screen.cmdCancel);
  env.dialogs.ExpectMessage({"TORVEID",
                             "To Get The Point Number and The Value of a DataPoint, Click On The "
                             "Plot Point.\r\nThe Information Will be Shown in The Cursor Box",
                             ui::Icon::Information, ui::Buttons::OK});
  ChooseMenu(screen.CursorVal);
  env.dialogs.ExpectMessage({"TORVE",
                             "To Zoom A Chart, Click Near Its Boundary.\r\nTo Return A Chart To "
                             "Its Original Size, Click on The Zoomed Chart Boundary",
                             ui::Icon::Information, ui::Buttons::OK});
  ChooseMenu(screen.Zoom1);
  ChooseMenu(screen.mnuHelp);
  EXPECT_EQ(screen.HelpContextID, 70);
  workbench.state.PendingView = workbench::kQuickView;
  env.dialogs.ExpectMessageText(kNoDatabaseText);
  ChooseMenu(screen.mnuExit);
  EXPECT_FALSE(screen.IsLoaded());
  EXPECT_EQ(workbench.state.PendingView, workbench::kNoView);
  EXPECT_TRUE(workbench.MainMenu().Visible());
}

TEST_F(QuickViewTest, ThreeChartsLookRight) {
  folder.Put("plant.csv", CsvFile({"Time", "FLOW", "TEMP", "LEVEL"}, 300, [](int r, int c) {
               return textio::FormatNumber(10 * c + 3 * std::sin(r / (7.0 * c)), "0.000");
             }));
  QuickView& screen = Open();
  Load(screen, "plant.csv", 4);
  ChooseMenu(screen.PlotSelect);
  for (int i : {1, 2, 3}) Select(screen.tagList, i);
  Click(screen.cmdGO);
  ClickPoint(screen.dataCharts[0], 1, 40);
  ASSERT_EQ(ChartNames(screen), (std::vector<std::string>{"FLOW", "TEMP", "LEVEL"}));
  std::filesystem::create_directories(TORVE_SCREENSHOT_DIR);
  EXPECT_TRUE(forms::testing::SavePng(
      screen, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "QuickView_three_charts.png"));
}

// What each print showed: the visible charts' names, on white ("w") or black ("b"), and when it
// came (ms of virtual time since the printer was installed).
class PageNotingPrinter : public forms::Printing {
 public:
  PageNotingPrinter(ui::Clock& clock, QuickView& screen)
      : clock_(clock), screen_(screen), start_(clock.Monotonic()) {}
  void PrintForm(const forms::Form&) override {
    std::string shown;
    for (int i = 0; i < 3; ++i) {
      const forms::Chart& chart = screen_.dataCharts[i];
      if (!chart.Visible()) continue;
      shown += chart.ColumnLabel(1) + (chart.BackdropColor() == forms::colors::White ? "w " : "b ");
    }
    pages.push_back(shown);
    times.push_back(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Monotonic() - start_)
            .count()));
  }
  std::vector<std::string> pages;
  std::vector<int> times;

 private:
  ui::Clock& clock_;
  QuickView& screen_;
  std::chrono::steady_clock::time_point start_;
};

class QuickViewPrintTest : public QuickViewTest {
 protected:
  // The workbench's one print count, which a test may change.
  void TearDown() override { screens::PrintCopies = 1; }
  void Use(forms::Printing& printer) {
    forms::Services services = forms::Env();
    services.printing = &printer;
    scope_.emplace(services);
  }
  // The report of a failed print.
  void ExpectReport(const std::string& error) {
    env.dialogs.ExpectMessage(
        {"TORVE", "Error #: " + error, ui::Icon::Exclamation, ui::Buttons::OK});
  }

 private:
  std::optional<forms::ScopedServices> scope_;
};

TEST_F(QuickViewPrintTest, PrintScreenPrintsEachCopyOnWhiteTwoSecondsApart) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotAll);
  PageNotingPrinter printer(env.clock, screen);
  Use(printer);
  screens::PrintCopies = 2;
  ChooseMenu(screen.PrintScreen);
  EXPECT_EQ(printer.pages, std::vector<std::string>(2, "Aw Bw Cw "));
  // A wait ends on the clock's first tick past its time.
  ASSERT_EQ(printer.times.size(), 2u);
  EXPECT_GE(printer.times[0], 1000);
  EXPECT_LT(printer.times[0], 1100);
  EXPECT_GE(printer.times[1] - printer.times[0], 2000);
  EXPECT_LT(printer.times[1] - printer.times[0], 2100);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(screen.dataCharts[i].BackdropColor(), forms::colors::Black) << i;
  }
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(QuickViewPrintTest, PrintAllPrintsEveryPageAndEndsOnTheNext) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotAll);
  ClickPoint(screen.dataCharts[0], 1, 3);
  PageNotingPrinter printer(env.clock, screen);
  Use(printer);
  ChooseMenu(screen.PrintAll);
  EXPECT_EQ(printer.pages, (std::vector<std::string>{"Aw Bw Cw ", "Dw Ew Aw "}));
  EXPECT_EQ(ChartNames(screen), (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(screen.lblStatusShow.Caption(), "");
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(QuickViewPrintTest, FailuresEndWithTheReportAndTheViewerStays) {
  QuickView& screen = OpenFiveColumns();
  ExpectReport("11; - No chart on the page to print: choose the tags to plot first");
  ChooseMenu(screen.PrintAll);
  ChooseMenu(screen.PlotAll);
  env.printing.failing = true;
  ExpectReport(std::string("482; - ") + forms::testing::kFailingPrinterText);
  ChooseMenu(screen.PrintScreen);
  ExpectReport(std::string("482; - ") + forms::testing::kFailingPrinterText);
  ChooseMenu(screen.PrintAll);
  EXPECT_EQ(env.printing.failed.size(), 2u);
  EXPECT_TRUE(screen.IsLoaded());
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(QuickViewPrintTest, RightClickThenCopyCopiesThatChart) {
  QuickView& screen = OpenFiveColumns();
  ChooseMenu(screen.PlotAll);
  // Zoomed, chart 2 is taller than the others, so its picture tells it apart.
  ClickOutsidePlot(screen.dataCharts[2]);
  forms::testing::RightClick(screen.dataCharts[2]);
  EXPECT_EQ(screen.CopyChartKind, kDataCopyChart);
  EXPECT_EQ(screen.CopyChartIndex, 2);
  EXPECT_EQ(screen.LastPopupMenu(), &screen.mnuEdit);
  screen.mnuCopy.OnClick.Fire();  // as the pop-up chooses it
  ASSERT_FALSE(env.clipboard.image.IsEmpty());
  EXPECT_EQ(testing::PictureSize(env.clipboard.image), testing::PictureSize(screen.dataCharts[2]));
  EXPECT_NE(testing::PictureSize(screen.dataCharts[2]), testing::PictureSize(screen.dataCharts[0]));
}

}  // namespace
}  // namespace torve::identification
