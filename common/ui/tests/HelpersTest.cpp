/*
 * Tests small helpers shared by the screens: extremes of a series, limit texts, system records,
 * and the commands for printing, help, printer setup and copying. The plain functions run from
 * tables of inputs and results. The commands run on a small form inside a test environment, whose
 * clock, printer, dialogs and clipboard show what was done. ScratchSeries and PrintCopies are
 * shared by the whole program, so a test sets them before the call that reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "torve/common/ui/ChartDrawing.h"
#include "torve/common/ui/LimitValue.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Series.h"
#include "torve/common/ui/SystemInfo.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens {
namespace {

using forms::testing::TestEnvironment;
using namespace std::chrono_literals;

TEST(Series, LargestAndSmallestOfTheFirstNValues) {
  struct Case {
    std::vector<float> values;  // elements 1..
    std::int16_t n;
    float max, min;
  };
  // A count of 0 still looks at element 1, so it gives 3 for both the largest and the smallest.
  const std::vector<Case> cases = {
      {{3, -1, 7, 2}, 4, 7, -1}, {{3, -1, 7, 2}, 2, 3, -1}, {{3, -1, 7, 2}, 1, 3, 3},
      {{3, -1, 7, 2}, 0, 3, 3},  {{-5, -5}, 2, -5, -5},
  };
  for (const Case& c : cases) {
    // The 100 in element 0 and after the values would turn up as the maximum if the scan left
    // elements 1 to n.
    ScratchSeries.fill(100);
    for (std::size_t i = 0; i < c.values.size(); ++i) ScratchSeries[i + 1] = c.values[i];
    EXPECT_EQ(SeriesMax(c.n), c.max) << c.n;
    EXPECT_EQ(SeriesMin(c.n), c.min) << c.n;
  }
  ScratchSeries.fill(1);
  // The only 9 sits in the last element that may be read, so a count of 500 must be cut to 40 and
  // not to less.
  ScratchSeries[40] = 9;
  EXPECT_EQ(SeriesMax(500), 9);  // never past element 40
}

// The markers need their sign and capitals: "+inf" and "INF" give 0, like other text that is no
// number. Numbers too large for a float stop at the largest one instead of becoming infinite.
TEST(LimitValue, MarkersNumbersAndAnythingElse) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"+INF", 1000000},
      {"-INF", -1000000},
      {"12.5", 12.5f},
      {" -3 ", -3},
      {"2e3", 2000},
      {"", 0},
      {"+inf", 0},
      {"INF", 0},
      {"abc", 0},
      {"1e300", 3.4028235e38f},
      {"-1e300", -3.4028235e38f},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLimitValue(c.text), c.value) << c.text;
}

TEST(SystemInfo, KeyboardTypeNames) {
  // Codes 0 and 8 have no name and give empty text rather than an error.
  const std::pair<int, std::string> keyboards[] = {
      {1, "IBM\xAE PC/XT\xAE ( ) or compatible (83-key) keyboard"},
      {4, "IBM enhanced (101- or 102-key) keyboard"},
      {7, "Japanese keyboard"},
      {0, ""},
      {8, ""}};
  for (const auto& [code, name] : keyboards) EXPECT_EQ(KeyboardTypeName(code), name) << code;
  KeyboardInfo keyboard;
  GetKeyboardTypeName(keyboard);
  EXPECT_EQ(keyboard.KeyboardType, KeyboardTypeName(4));
  EXPECT_EQ(keyboard.FunctionKeys, "12");
}

TEST(SystemInfo, RecordsAreFilledFromTheSystemsValues) {
  // Filled by hand, so the results do not depend on the machine that runs the test.
  sys::SystemInfo system;
  system.userName = "operator";
  system.computerName = "plant-ws1";
  system.osProductName = "Debian GNU/Linux 12 (bookworm)";
  system.osName = "Linux";
  system.osRelease = "6.1.0-18-amd64";
  system.majorVersion = 6;
  system.minorVersion = 1;
  system.build = 0;

  UserComputerInfo user;
  GetUserAndComputerName(user, system);
  EXPECT_EQ(user.UserName, "operator");
  EXPECT_EQ(user.ComputerName, "plant-ws1");
  WindowsRegistrationInfo registration;
  // The system values carry no owner, so this text must be cleared; if it stayed, a reused record
  // would show old data.
  registration.RegisteredOwner = "stale";
  GetWindowsRegistration(registration, system);
  EXPECT_EQ(registration.RegisteredOwner, "");
  EXPECT_EQ(registration.ProductName, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(registration.Version, "Linux");
  EXPECT_EQ(registration.VersionNumber, "6.1.0-18-amd64");
  OsVersionInfo os;
  GetOsVersion(os, system);
  EXPECT_EQ(os.MajorVersion, 6u);
  EXPECT_EQ(os.MinorVersion, 1u);
  EXPECT_EQ(os.BuildNumber, 0u);
}

class HelpersChartScreen : public forms::Form {
 public:
  HelpersChartScreen() : Form("CHARTS") {
    SetCaption("Results");
    TORVE_BIND(Grid1, MouseUp);
    TORVE_BIND(mnuCopy, Click);
  }
  forms::Chart MSChart1{*this, "MSChart1"};
  forms::Grid Grid1{*this, "Grid1"};
  // Declared before mnuCopy, which takes it as its parent.
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  void Grid1_MouseUp(int button, int, float, float) { PopupGridMenu(*this, mnuEdit, button); }
  void mnuCopy_Click() { CopyGrid(Grid1); }
};

TEST(ScreenCommands, PrintScreenPrintsEachCopyAndChartsOnWhite) {
  struct Case {
    bool withChart;
    std::int16_t copies;
    std::optional<float> secondsAfterCopy;
    std::chrono::milliseconds waited;
  };
  // Without a chart the wait is one second for each copy. With a chart it is two for each copy and
  // one more, which gives 3 and 5. A time passed in replaces the one second, so two copies at 2
  // seconds take 4.
  const Case cases[] = {{false, 1, {}, 1s},
                        {false, 2, {}, 2s},
                        {true, 1, {}, 3s},
                        {true, 2, {}, 5s},
                        {false, 2, 2.0f, 4s}};
  for (const Case& c : cases) {
    TestEnvironment env;
    HelpersChartScreen screen;
    screen.Show();
    PrintCopies = c.copies;
    std::vector<forms::Color> backdropAtPrint;
    std::vector<forms::Chart*> charts;
    if (c.withChart) charts.push_back(&screen.MSChart1);
    const auto start = env.clock.Now();
    PrintScreen(screen, charts, c.secondsAfterCopy);
    // Put back before the checks, so the count does not carry over into later tests.
    PrintCopies = 1;
    EXPECT_EQ(env.printing.printed, std::vector<std::string>(c.copies, "Results"));
    // Each wait ends at the first tick past its time.
    EXPECT_GT(env.clock.Now() - start, c.waited);
    EXPECT_LT(env.clock.Now() - start, c.waited + 100ms);
    // A chart that is not passed in keeps its white backdrop. One that is passed in ends black
    // although it began white, so PrintScreen sets black afterwards and does not restore the
    // earlier colour.
    EXPECT_EQ(screen.MSChart1.BackdropColor(),
              c.withChart ? forms::colors::Black : forms::colors::White);
    EXPECT_FALSE(forms::IsHourglass());
  }
}

TEST(ScreenCommands, HelpSetupAndGridCopy) {
  TestEnvironment env;
  HelpersChartScreen screen;
  screen.Show();
  ShowHelpTopic(screen, 62, "torve.hlp");
  EXPECT_EQ(screen.HelpContextID, 62);
  ASSERT_EQ(env.media.helpTopics.size(), 1u);
  EXPECT_EQ(env.media.helpTopics[0].second, 62);

  env.dialogs.ExpectPrinterSetup(false);
  ShowPrinterSetup();  // cancelled: silent

  screen.Grid1.SetTextMatrix(0, 0, "a");
  screen.Grid1.SetTextMatrix(1, 1, "d");
  forms::testing::ClickCell(screen.Grid1, 1, 1, forms::mouse::Right);
  EXPECT_EQ(screen.LastPopupMenu(), &screen.mnuEdit);
  forms::testing::ChooseMenu(screen.mnuCopy);
  // Tabs part the cells and a single carriage return parts the rows, with none after the last. The
  // two empty cells leave only their separators.
  EXPECT_EQ(env.clipboard.text, "a\t\r\td");
}

}  // namespace
}  // namespace torve::screens
