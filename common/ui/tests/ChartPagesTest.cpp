// Pages of small charts: layouts, paging, Display Format, enlarging and printing every page.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "torve/common/ui/ChartPages.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Form.h"
#include "torve/forms/Services.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens {
namespace {

using forms::testing::TestEnvironment;

// A ChartLayout is rows, columns and pages, in that order. A list stays close to square, with
// columns growing before rows: 3 charts take 2 by 2, 5 take 2 by 3, 7 take 3 by 3. The limit of 4
// by 5 holds 20 charts a page, so 21 need 2 pages and 80 need 4.
TEST(ChartPages, ListAndMatrixLayoutsHoldEveryChart) {
  const std::pair<int, ChartLayout> lists[] = {
      {2, {1, 2, 1}}, {3, {2, 2, 1}},  {4, {2, 2, 1}},  {5, {2, 3, 1}},  {6, {2, 3, 1}},
      {7, {3, 3, 1}}, {10, {3, 4, 1}}, {13, {4, 4, 1}}, {21, {4, 5, 2}}, {80, {4, 5, 4}},
  };
  for (const auto& [n, layout] : lists) EXPECT_EQ(ListLayout(n, 4, 5), layout) << n;
  struct Matrix {
    int inputs, outputs;
    ChartLayout layout;
  };
  // Inputs are rows and outputs are columns. A 5 by 5 matrix still fits one page, although a list
  // stops at 4 rows. Larger ones are tiled by pages of 4 by 5: 6 inputs need 2 pages down and 7
  // outputs 2 across, which makes 4 pages although 42 charts would fit on 3. For 40 by 40 it is 10
  // times 8, or 80.
  for (const Matrix& m : {Matrix{3, 2, {3, 2, 1}}, Matrix{5, 5, {5, 5, 1}}, Matrix{6, 7, {4, 5, 4}},
                          Matrix{40, 40, {4, 5, 80}}}) {
    EXPECT_EQ(MatrixLayout(m.inputs, m.outputs), m.layout) << m.inputs << "x" << m.outputs;
  }
  // Row and column count from 1 but the index from 0. Row 1 of column 2, with 3 rows, gives (2 -
  // 1) * 3 + (1 - 1) = 3.
  EXPECT_EQ(ChartIndexOf(1, 2, 3), 3);  // down the first column, then the second
  EXPECT_EQ(ChartIndexOf(3, 1, 3), 2);
}

TEST(ChartPages, EnlargedMeansWiderAndHigherThanTheThresholds) {
  struct Case {
    double width, height;
    bool enlarged;
  };
  // Both sides must pass their threshold, and reaching it is not enough: in a space of 100 by 100,
  // 86 by 84 counts as enlarged, while a width of 85 or a height of 83 fails.
  for (const Case& c : {Case{86, 84, true}, Case{85, 84, false}, Case{86, 83, false},
                        Case{90, 85, true}, Case{40, 40, false}}) {
    EXPECT_EQ(IsEnlarged(c.width, c.height, 100, 100), c.enlarged) << c.width << "x" << c.height;
  }
  EXPECT_EQ(ReadOutText("", 12, 3.5), "X,Y = 12, 3.5");
  // The name is trimmed and set directly before the X value, so "CV " and 7 read CV7.
  EXPECT_EQ(ReadOutText("CV ", 7, -0.125), "X,Y = CV7, -0.125");
  EXPECT_EQ(ReadOutColor(2), forms::colors::Red);
  EXPECT_EQ(ReadOutColor(9), forms::colors::Magenta);
}

TEST(ChartPages, DisplayFormatAnswersAreReadLikeNumbersAndHeldToTheLimits) {
  struct Case {
    std::optional<std::string> answer;
    int current;
    int rows;
    const char* warning;  // "" when none
  };
  // Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. An empty, cancelled, unreadable
  // or negative answer keeps the current count. When the current count is 0 as well, the result is
  // 4. Only an answer above the limit brings a warning, and it is cut to the limit.
  const Case cases[] = {
      {"3", 2, 3, ""},
      {" 2.5", 3, 2, ""},
      {"3.5", 2, 4, ""},
      {"", 2, 2, ""},
      {std::nullopt, 2, 2, ""},
      {"abc", 2, 2, ""},
      {"0", 0, 4, ""},
      {"-1", 3, 3, ""},
      {"9", 2, 4, "MAXIMUM NUMBER OF ROWS = 4"},
      {"99999", 2, 4, "MAXIMUM NUMBER OF ROWS = 4"},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    if (*c.warning != '\0') env.dialogs.ExpectMessageText(c.warning);
    // The limit is added to the text passed in, which is why that text ends at the equals sign.
    EXPECT_EQ(LayoutAnswer(c.answer, c.current, 4, 4, "MAXIMUM NUMBER OF ROWS ="), c.rows)
        << c.answer.value_or("(cancel)");
  }
}

class ChartScreen : public forms::Form {
 public:
  explicit ChartScreen(int count) : Form("ChartScreen"), count_(count) {
    Move(0, 0, kDesignWidthTwips, kDesignHeightTwips);
    MSChart1[0].Move(240, 315, 2000, 1500);
    MSChart1[0].SetBackdropColor(forms::colors::Black);
  }
  int count_;  // before the pages, which read it
  forms::ControlArray<forms::Chart> MSChart1{*this, "MSChart1"};
  std::vector<int> filled;  // chart numbers filled, in order
  // Declared last, so it is built after the chart array and the list it uses and destroyed before
  // them. The callback gets the control's index on the page and the number of the chart to show
  // there: on the second page of 21 charts, control 0 shows chart 20.
  ChartPages pages{*this, MSChart1,
                   ChartPageRules{count_, 4, 5, 0.86, nullptr, [this](int index, int number) {
                                    filled.push_back(number);
                                    MSChart1[index].SetTitle("V" + std::to_string(number));
                                  }}};
};

TEST(ChartPages, PagesWalkTheChartsAndWrapAround) {
  TestEnvironment env;
  ChartScreen screen(21);
  screen.Show();
  screen.pages.DisplayAll();
  EXPECT_EQ(screen.pages.Layout(), (ChartLayout{4, 5, 2}));
  EXPECT_EQ(screen.filled.size(), 20u);
  // Column-major: chart 4 heads the second column, right of chart 0.
  EXPECT_GT(screen.MSChart1[4].Left(), screen.MSChart1[0].Left());
  EXPECT_EQ(screen.MSChart1[4].Top(), screen.MSChart1[0].Top());
  EXPECT_GT(screen.MSChart1[1].Top(), screen.MSChart1[0].Top());
  // Cleared so that the list holds only what Next fills. The first page took charts 0 to 19, which
  // leaves chart 20 alone on the second.
  screen.filled.clear();
  screen.pages.Next();
  EXPECT_EQ(screen.filled, std::vector<int>{20});
  EXPECT_TRUE(screen.MSChart1[0].Visible());
  EXPECT_FALSE(screen.MSChart1[1].Visible());  // the last page holds one chart
  screen.pages.Next();
  EXPECT_EQ(screen.pages.FirstChart(), 0);

  // The empty second answer keeps the 5 columns. Two rows of 5 hold 10 charts, so 21 now need 3
  // pages.
  env.dialogs.ExpectInput("Enter # of Rows", "2");
  env.dialogs.ExpectInput("Enter # of Columns", "");
  screen.pages.DisplayFormat();
  EXPECT_EQ(screen.pages.Layout(), (ChartLayout{2, 5, 3}));
  EXPECT_TRUE(screen.pages.UserLayout());

  // Zoom works as a toggle: the first call enlarges control 3 and hides chart 0, and the second
  // brings both back.
  screen.pages.Zoom(3);
  EXPECT_TRUE(IsEnlarged(screen.MSChart1[3].Width(), screen.MSChart1[3].Height(),
                         screen.ScaleWidth(), screen.ScaleHeight()));
  EXPECT_FALSE(screen.MSChart1[0].Visible());
  screen.pages.Zoom(3);
  EXPECT_FALSE(IsEnlarged(screen.MSChart1[3].Width(), screen.MSChart1[3].Height(),
                          screen.ScaleWidth(), screen.ScaleHeight()));
  EXPECT_TRUE(screen.MSChart1[0].Visible());
}

// Notes, at each print, the page and the backdrop of its first chart.
class NotingPrinter : public forms::Printing {
 public:
  explicit NotingPrinter(ChartScreen& screen) : screen_(screen) {}
  // Throws before it notes anything, so notes grows only by prints that went through. A note such
  // as 20w means that the page starting at chart 20 was printed on white.
  void PrintForm(const forms::Form&) override {
    if (fail) throw std::runtime_error("no paper");
    notes.push_back(std::to_string(screen_.pages.FirstChart()) +
                    (screen_.MSChart1[0].BackdropColor() == forms::colors::White ? "w" : "b"));
  }
  std::vector<std::string> notes;
  bool fail = false;

 private:
  ChartScreen& screen_;
};

TEST(ChartPages, PrintAllPrintsEveryPageOnWhiteAndEndsWhereItStarted) {
  TestEnvironment env;
  ChartScreen screen(21);
  NotingPrinter printer(screen);
  // Copies the services in force and replaces only the printer, so the others stay as they are
  // while scope lives.
  forms::Services services = forms::Env();
  services.printing = &printer;
  forms::ScopedServices scope(services);
  screen.Show();
  screen.pages.DisplayAll();
  // Starting from the second page makes the order visible: printing begins with the page shown,
  // wraps around to chart 0, and then goes back to chart 20.
  screen.pages.Next();
  EXPECT_TRUE(screen.pages.PrintAll());
  EXPECT_EQ(printer.notes, (std::vector<std::string>{"20w", "0w"}));
  EXPECT_EQ(screen.pages.FirstChart(), 20);
  EXPECT_EQ(screen.MSChart1[0].BackdropColor(), forms::colors::Black);
  EXPECT_FALSE(forms::IsHourglass());

  // A printer that throws must not leave the charts white or the hourglass on; PrintAll turns the
  // exception into false.
  printer.fail = true;
  EXPECT_FALSE(screen.pages.PrintAll());
  EXPECT_EQ(screen.MSChart1[0].BackdropColor(), forms::colors::Black);
  EXPECT_FALSE(forms::IsHourglass());
}

}  // namespace
}  // namespace torve::screens
