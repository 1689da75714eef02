/*
 * Checks the online helper functions: saving a picture of a form, reporting print and copy
 * failures, and scaling and drawing charts. Prompts and message boxes go to the scripted dialogs
 * of the test environment, where each expected text is registered before the call that shows it.
 * Two tests exchange a single service through ScopedServices. The chart tests write to PlotBuffer
 * by point and series, both counted from 1, and read the result from ScaleOnlineChart or, after
 * DrawChart, from the chart itself.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <cerrno>
#include <system_error>

#include "ControllerFixture.h"
#include "FlagSpy.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/console/OnlineFormHelpers.h"
#include "torve/forms/Chart.h"
#include "torve/forms/DesktopServices.h"
#include "torve/forms/Services.h"

namespace torve::console {
namespace {

using forms::AxisId;

class HelpersTest : public online::testing::ControllerFixture {
 protected:
  // The controller is loaded as the displayed one because the picture helper takes the folder PU01
  // from the state, not from an argument.
  HelpersTest() { state.Display.Load(context); }

  // A window whose picture is saved.
  struct ImageForm : forms::Form {
    ImageForm() : Form("IMAGES") { Move(0, 0, 3000, 2000); }
  } form;
};

TEST(OnlineFitting, ScreensUpTo12500TwipsAreSmall) {
  EXPECT_TRUE(screens::IsSmallScreen(12500));
  EXPECT_FALSE(screens::IsSmallScreen(12501));
}

// The folder keeps its trailing slash, since the prompt has to match to the character.
std::string Prompt(const online::OnlineState& state) {
  return "Screen Image will be Saved in Sub Directory - \r\n" +
         (state.StartUp().OnlineDir / "PU01/").string() +
         " With .BMP Extension - Enter File Name: ";
}

// Trailing blanks of the answer are dropped, the blank inside it stays and .BMP is added, so "shot
// 1  " becomes "shot 1.BMP".
TEST_F(HelpersTest, ScreenImageGoesIntoTheControllersFolder) {
  std::filesystem::create_directories(state.StartUp().OnlineDir / "PU01");
  env.dialogs.ExpectInput(Prompt(state), "shot 1  ");
  EXPECT_TRUE(SaveScreenImage(form, state));
  EXPECT_TRUE(std::filesystem::exists(state.StartUp().OnlineDir / "PU01" / "shot 1.BMP"));
  EXPECT_EQ(env.dialogs.Shown().back().title, "TORVEON");
}

TEST_F(HelpersTest, AnEmptyNameWritesNothingAndLeavesThePointer) {
  std::filesystem::create_directories(state.StartUp().OnlineDir / "PU01");
  const auto files = [this] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(state.StartUp().OnlineDir / "PU01"))
      found.push_back(entry.path());
    return found;
  };
  const auto before = files();
  // A name of blanks alone and a prompt that returns no answer are treated alike: the result is
  // false, with no message box and no file.
  env.dialogs.ExpectInput(Prompt(state), "   ");
  EXPECT_FALSE(SaveScreenImage(form, state));
  env.dialogs.ExpectInput(Prompt(state), std::nullopt);
  EXPECT_FALSE(SaveScreenImage(form, state));
  EXPECT_FALSE(forms::IsHourglass());
  EXPECT_EQ(files(), before);
}

TEST_F(HelpersTest, NamesWithFolderPartsAndFailedSavesAreReported) {
  std::filesystem::create_directories(state.StartUp().OnlineDir / "PU01");
  // A folder part could put the picture outside the controller's folder. The backslash is refused
  // as well, although some platforms take it as an ordinary character in a name.
  const char* refused[] = {"../x", "..", "sub/x", "a\\b"};
  for (const char* name : refused) {
    env.dialogs.ExpectInput(Prompt(state), name);
    env.dialogs.ExpectMessage(
        {"TORVEON", std::string("Invalid File Name: ") + name + "\r\nEnter A Name Without A Folder",
         ui::Icon::Exclamation, ui::Buttons::OK});
    EXPECT_FALSE(SaveScreenImage(form, state)) << name;
  }
  // This is where "../x" would have ended up.
  EXPECT_FALSE(std::filesystem::exists(state.StartUp().OnlineDir / "x.BMP"));

  // Without the folder the write itself fails. The reason is fetched from the standard library and
  // not spelled out, because its wording depends on the platform.
  std::filesystem::remove_all(state.StartUp().OnlineDir / "PU01");
  env.dialogs.ExpectInput(Prompt(state), "x");
  env.dialogs.ExpectMessage({"TORVEON",
                             "Screen Image Could Not Be Saved: " +
                                 (state.StartUp().OnlineDir / "PU01" / "x.BMP").string() + ": " +
                                 std::generic_category().message(ENOENT),
                             ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_FALSE(SaveScreenImage(form, state));
}

TEST(OnlinePrintError, NamesTheErrorNumberAndDescription) {
  forms::testing::TestEnvironment env;
  env.dialogs.ExpectMessage(
      {"TORVEON", "Unable to Print, Error # 482: no printer", ui::Icon::Stop, ui::Buttons::OK});
  ShowPrintError(screens::kPrinterErrorNumber, "no printer");
}

// On the desktop's printer with neither a printer nor a file chosen, the box says how to choose one
// instead of reporting a printer fault.
TEST(OnlinePrintError, WithNoPrinterSetUpSaysHowToChooseOne) {
  forms::testing::TestEnvironment env;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName("");
  // Only the printing service is replaced, so the box still reaches env.dialogs. The printer and
  // its wrapper are declared before the scope because the services point to them, and so they are
  // destroyed after it.
  forms::QtPrinting printing(printer);
  forms::Services services = forms::Env();
  services.printing = &printing;
  const forms::ScopedServices scope(services);
  env.dialogs.ExpectMessage({"TORVEON",
                             "No printer is set up.\r\nChoose a printer, or Print to File (PDF), "
                             "in Printer Setup on the File menu, then print again.",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  ShowPrintError(screens::kPrinterErrorNumber, "no printer is set up");
}

// InUse has its own text and the Stop icon. The other kinds listed share the text that names both
// paths, source first.
TEST(OnlineCopyMessages, AnOpenFileIsCriticalAnythingElseNamesBothPaths) {
  const std::string names = "Incorrect File Name(s): /a/src.dll & /b/dst.dll";
  const struct {
    fs::ErrorKind kind;
    ui::Message message;
  } cases[] = {
      {fs::ErrorKind::InUse,
       {"TORVEON", "Cannot Copy An Open File. Close It And Try Again", ui::Icon::Stop,
        ui::Buttons::OK}},
      {fs::ErrorKind::NotFound, {"TORVEON", names, ui::Icon::Exclamation, ui::Buttons::OK}},
      {fs::ErrorKind::PermissionDenied, {"TORVEON", names, ui::Icon::Exclamation, ui::Buttons::OK}},
      {fs::ErrorKind::BadName, {"TORVEON", names, ui::Icon::Exclamation, ui::Buttons::OK}},
      {fs::ErrorKind::SameFile, {"TORVEON", names, ui::Icon::Exclamation, ui::Buttons::OK}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnlineCopyFailureMessage(c.kind, "/a/src.dll", "/b/dst.dll"), c.message)
        << static_cast<int>(c.kind);
  }
}

TEST_F(HelpersTest, CopyReplacesTheTargetOrReportsWithMessageOpenSet) {
  const std::filesystem::path folder = state.StartUp().OnlineDir / "PU01";
  PutFile(".src", {"new"});
  PutFile(".dst", {"old"});
  // An existing target is overwritten without a question.
  CopyFileChecked(state, folder / "PU01.src", folder / "PU01.dst");
  EXPECT_EQ(FileLines(".dst"), std::vector<std::string>{"new"});

  // The spy passes the box on to env.dialogs and records the Message flag while the box is open. A
  // single -1 in its list means one box, shown with the flag set; afterwards the flag has to be 0
  // again.
  testing::FlagSpy spy(env.dialogs, state.Dialogs, online::Dialog::Message);
  forms::Services services = forms::Env();
  services.dialogs = &spy;
  const forms::ScopedServices scope(services);
  const std::filesystem::path missing = folder / "none.dll";
  const std::filesystem::path target = state.StartUp().OnlineDir / "nofolder" / "x.dll";
  env.dialogs.ExpectMessage(
      {"TORVEON", "Incorrect File Name(s): " + missing.string() + " & " + target.string(),
       ui::Icon::Exclamation, ui::Buttons::OK});
  CopyFileChecked(state, missing, target);
  EXPECT_EQ(spy.flagsSeen, std::vector<int>{-1});
  EXPECT_EQ(state.Dialogs.Flag(online::Dialog::Message), 0);
}

// ---------------------------------------------------------------- charts

class ChartTest : public ::testing::Test {
 protected:
  struct ChartForm : forms::Form {
    ChartForm() : Form("CHARTS") {}
    forms::Chart MSChart1{*this, "MSChart1"};
  };
  void Fill(int points, int series, float value) {
    for (int k = 1; k <= points; ++k) {
      for (int s = 1; s <= series; ++s) settings.PlotBuffer(k, s) = value;
    }
  }

  // Declared ahead of the form, so the environment exists when the form is built and still exists
  // when the form is destroyed.
  forms::testing::TestEnvironment env;
  screens::ChartSettings settings;
  ChartForm form;
  forms::Chart& chart = form.MSChart1;
};

// A range without width is widened to 0.025, half on either side: 5 + 0.0125 and 5 - 0.0125. The
// maximum is under 10, hence four decimals in the labels. DrawChart takes the number of series
// before the number of points.
TEST_F(ChartTest, EqualValuesWidenToTheLeastSpanWithFourDecimals) {
  Fill(5, 2, 5);
  console::DrawChart(settings, 2, 5, chart, 1);
  EXPECT_DOUBLE_EQ(chart.Axis(AxisId::Y).maximum, 5.0125);
  EXPECT_DOUBLE_EQ(chart.Axis(AxisId::Y).minimum, 4.9875);
  EXPECT_EQ(chart.Axis(AxisId::Y).labelFormat, "###0.0000");
  EXPECT_FALSE(chart.Axis(AxisId::Y).autoScale);
  EXPECT_EQ(chart.ColumnCount(), 2);
  EXPECT_EQ(chart.RowCount(), 5);
}

// The size without its sign decides: four decimals under 10, three from 10, two from 100 and one
// from 1000. The rounding pattern drops trailing zeros through its # places, while the label
// pattern prints a fixed number of decimals.
TEST(OnlineChartPatterns, OnlyTheMaximumsSizeChoosesThem) {
  const struct {
    double maximum;
    std::string round, label;
  } cases[] = {
      {-1500, "###0.0", "###0.0"},       {9.99, "###0.0###", "###0.0000"},
      {-9.99, "###0.0###", "###0.0000"}, {10, "###0.0##", "###0.000"},
      {99.9, "###0.0##", "###0.000"},    {100, "###0.0#", "###0.00"},
      {-999.9, "###0.0#", "###0.00"},    {1000, "###0.0", "###0.0"},
  };
  for (const auto& c : cases) {
    const OnlineChartPatterns patterns = PatternsForMaximum(c.maximum);
    EXPECT_EQ(patterns.round, c.round) << c.maximum;
    EXPECT_EQ(patterns.label, c.label) << c.maximum;
  }
}

// The minimum follows the maximum's pattern even when it is far larger in size. With a maximum of
// 9.87654 the minimum -500.12347 becomes -500.1235, although its own size would give it two
// decimals.
TEST_F(ChartTest, AxisEndsAreRoundedThroughTheMaximumsPattern) {
  const struct {
    float maximum, minimum;
    double axisMaximum, axisMinimum;
  } cases[] = {
      {9.87654f, -500.12347f, 9.8765, -500.1235},
      {12.34567f, 1, 12.346, 1},
      {123.456f, -900.456f, 123.46, -900.46},
      {1234.56f, 0, 1234.6, 0},
  };
  for (const auto& c : cases) {
    settings.PlotBuffer(1, 1) = c.maximum;
    settings.PlotBuffer(2, 1) = c.minimum;
    const OnlineChartScale scale = ScaleOnlineChart(settings, 1, 2);
    EXPECT_EQ(scale.labelPattern, PatternsForMaximum(c.maximum).label) << c.maximum;
    EXPECT_NEAR(scale.axisMaximum, c.axisMaximum, 1e-9) << c.maximum;
    EXPECT_NEAR(scale.axisMinimum, c.axisMinimum, 1e-9) << c.maximum;
  }
}

TEST_F(ChartTest, ValuesAtOrBelowTheMissingMarkLeaveTheRangeEmpty) {
  // -1500 and -2000 are missing values by the mark, like -999.99.
  settings.PlotBuffer(1, 1) = -1500;
  settings.PlotBuffer(2, 1) = -2000;
  // With no value left the range is 0 to 0, which is then widened by 0.0125 each way.
  const OnlineChartScale scale = ScaleOnlineChart(settings, 1, 2);
  EXPECT_DOUBLE_EQ(scale.axisMaximum, 0.0125);
  EXPECT_DOUBLE_EQ(scale.axisMinimum, -0.0125);
}

// Row 1 is missing and stays out of the axis, yet the chart still receives it as -999.99. Row 4
// lies just above the mark, so it counts as a value and becomes the minimum.
TEST_F(ChartTest, MissingValuesStayOutOfTheRangeButAreDrawn) {
  Fill(4, 1, -999.99f);
  settings.PlotBuffer(2, 1) = 3;
  settings.PlotBuffer(3, 1) = 4;
  settings.PlotBuffer(4, 1) = -999.98f;  // above the missing mark: a value
  console::DrawChart(settings, 1, 4, chart, 1);
  EXPECT_DOUBLE_EQ(chart.Axis(AxisId::Y).maximum, 4);
  EXPECT_DOUBLE_EQ(chart.Axis(AxisId::Y).minimum, -999.98);
  EXPECT_DOUBLE_EQ(chart.Value(1, 1), -999.99);
}

TEST_F(ChartTest, AllMissingGivesTheLeastSpanAroundZero) {
  Fill(10, 3, -999.99f);
  console::DrawChart(settings, 3, 10, chart, 1);
  EXPECT_DOUBLE_EQ(chart.Axis(AxisId::Y).maximum, 0.0125);
  EXPECT_DOUBLE_EQ(chart.Axis(AxisId::Y).minimum, -0.0125);
}

// Labels count on from the first point, which is 10 here, so row 31 reads 10 + 30 = 40.
TEST_F(ChartTest, EveryThirtiethRowIsLabelledFromTheFirstPoint) {
  Fill(31, 1, 1);
  console::DrawChart(settings, 1, 31, chart, 10);
  for (int row = 1; row <= 31; ++row) {
    const std::string expected = row == 1 ? "10" : row == 31 ? "40" : "";
    EXPECT_EQ(chart.RowLabel(row), expected) << row;
  }
  EXPECT_EQ(chart.Axis(AxisId::X).divisionsPerLabel, 30);
  EXPECT_EQ(chart.Axis(AxisId::X).divisionsPerTick, 30);
  EXPECT_FALSE(chart.Axis(AxisId::X).autoScale);

  // At 30 points DrawChart leaves the axis spacing as it finds it. The 7 set by hand shows this,
  // because the earlier 30 could not be told from a newly written one. The tick spacing follows
  // the label spacing and reads 7 too.
  forms::AxisSettings categories = chart.Axis(AxisId::X);
  categories.divisionsPerLabel = 7;
  chart.SetAxis(AxisId::X, categories);
  console::DrawChart(settings, 1, 30, chart, 1);
  EXPECT_EQ(chart.RowLabel(1), "1");
  for (int row = 2; row <= 30; ++row) EXPECT_EQ(chart.RowLabel(row), "") << row;
  EXPECT_EQ(chart.Axis(AxisId::X).divisionsPerLabel, 7);  // 30 points: left alone
  EXPECT_EQ(chart.Axis(AxisId::X).divisionsPerTick, 7);
}

// A spacing of 0 means that the axis is left alone. The limits 30, 500 and 1000 belong to the
// shorter chart: 500 points still get 30, and 501 get 60. The buffer is not filled, as the number
// of points alone decides.
TEST_F(ChartTest, LongerChartsGetWiderLabelSpacing) {
  const std::pair<int, int> cases[] = {{30, 0},     {31, 30},     {500, 30},   {501, 60},
                                       {1000, 60},  {1001, 120},  {2501, 360}, {5001, 480},
                                       {7501, 720}, {10001, 960}, {2881, 360}};
  for (const auto& [points, divisions] : cases) {
    EXPECT_EQ(ScaleOnlineChart(settings, 1, points).divisionsPerLabel, divisions) << points;
  }
}

TEST_F(ChartTest, DataIsRoundedToThreeDecimalsAndSettingsApplied) {
  settings.PlotBuffer(1, 1) = 1.23456f;
  settings.PlotBuffer(2, 1) = -2.0004f;
  settings.ChartTitle = "TI-100";
  settings.ChartSeriesLabels[1] = "PV";
  settings.ChartLegendVisible = true;
  settings.ChartLegendLocation = 5;
  settings.ChartTitleVisible = false;
  console::DrawChart(settings, 1, 2, chart, 1);
  EXPECT_DOUBLE_EQ(chart.Value(1, 1), 1.235);
  EXPECT_DOUBLE_EQ(chart.Value(2, 1), -2.0);
  EXPECT_EQ(chart.Title(), "TI-100");
  EXPECT_EQ(chart.ColumnLabel(1), "PV");
  EXPECT_TRUE(chart.LegendVisible());
  EXPECT_EQ(chart.LegendLocation(), 5);
  EXPECT_FALSE(chart.TitleVisible());

  // Three codes have a chart colour of their own; a code outside them, here 0x123456, comes out
  // green.
  const std::pair<std::int32_t, forms::Color> colours[] = {{0xEE0000, forms::RGB(96, 128, 255)},
                                                           {0xEEEE00, forms::RGB(0, 255, 255)},
                                                           {0xEE, forms::RGB(255, 0, 0)},
                                                           {0x123456, forms::RGB(0, 255, 0)}};
  for (const auto& [code, colour] : colours) {
    settings.ChartTitleColor = code;
    console::DrawChart(settings, 1, 2, chart, 1);
    EXPECT_EQ(chart.TitleColor(), colour) << code;
  }
}

}  // namespace
}  // namespace torve::console
