#pragma once
// Pages of small charts: n charts laid out in rows x columns, a page at a time, with the commands
// chart screens share (Next, Display All, Display Format, enlarge and restore, the read-out of a
// picked point, printing every page). The chart index of (row, column) runs down the columns:
// (column - 1) x rows + (row - 1). The screen fills each chart; ChartPages places, shows, hides
// and pages them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/ui/ScreenCommands.h"
#include "torve/forms/Chart.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/ui/Dialogs.h"

namespace torve::screens {

struct ChartLayout {
  int rows = 0;
  int cols = 0;
  int pages = 0;

  bool operator==(const ChartLayout&) const = default;
};

// The smallest number of pages of rows x cols charts that holds n.
int PagesFor(int n, int rows, int cols);
// One list of n charts: rows = the nearest integer to the square root of n (at most maxRows), cols
// the fewest that hold n with those rows (at most maxCols).
ChartLayout ListLayout(int n, int maxRows, int maxCols);
// A matrix of inputs x outputs, inputs down the rows (all of them up to 5, else 4 a page) and
// outputs across (at most 5); pages = pages of rows x pages of columns.
ChartLayout MatrixLayout(int inputs, int outputs);
// The chart index of (row, col), both from 1, on a page of `rows` rows.
inline int ChartIndexOf(int row, int col, int rows) {
  return (col - 1) * rows + (row - 1);
}
// Whether a chart of the given size is the enlarged one: wider than 0.85 and higher than 0.83 of
// the window's inner size.
bool IsEnlarged(double chartWidth, double chartHeight, double innerWidth, double innerHeight);
// The read-out of point `point` of a series labelled `label`: "X,Y = " label point ", " value
// ("X,Y = 12, 3.5").
std::string ReadOutText(const std::string& label, int point, double value);
// The read-out's back colour for series 1..4: cyan, red, blue, else magenta.
forms::Color ReadOutColor(int series);
// A Display Format answer: the number at the start of `answer` (0 when none), rounded to the
// nearest integer (ties to even); an empty answer or Cancel keeps `current`; 0 or less gives
// `current` (or `fallback` when `current` is 0); above `limit` shows `warning` + " " + limit
// (with `icon`, titled `title`) and gives `limit`.
int LayoutAnswer(const std::optional<std::string>& answer, int current, int fallback, int limit,
                 const std::string& warning, const std::string& title = "TORVE",
                 ui::Icon icon = ui::Icon::None);

struct ChartPageRules {
  int count = 0;    // charts in all (n)
  int maxRows = 4;  // Display Format limits
  int maxCols = 5;
  double heightShare = 0.86;  // of the inner height, shared by the rows of a page
  // The default layout for `count` charts (ListLayout unless set).
  std::function<ChartLayout(int count)> defaultLayout;
  // Fills chart `index` of the page with chart number `number` (0-based over all n).
  std::function<void(int index, int number)> fill;
  // The program's title on the Display Format boxes, and the icon of its limit warnings.
  std::string title = "TORVE";
  ui::Icon warningIcon = ui::Icon::None;
};

class ChartPages {
 public:
  ChartPages(forms::Form& form, forms::ControlArray<forms::Chart>& charts, ChartPageRules rules);

  const ChartLayout& Layout() const { return layout_; }
  int FirstChart() const { return first_; }
  bool UserLayout() const { return userLayout_; }

  // The layout for the rules' count (kept when the engineer set one) and its page count.
  void ComputeLayout();
  // Places the charts of the current page under chart 0 and fills them.
  void Show();
  // Hides charts 0 .. rows x cols - 1 (their contents stay).
  void Hide(int rows, int cols);
  void DisplayAll();
  // The next page; after the last, the first.
  void Next();
  // Asks rows and columns ("Enter # of Rows", "Enter # of Columns", title "TORVE") and shows the
  // page from the same first chart in the new layout.
  void DisplayFormat();
  // Enlarges chart `index` over most of the window, or puts the enlarged chart back.
  void Zoom(int index);
  // Prints the current page `PrintCopies` times with white backdrops, then every other page, all
  // as one document (PrintDocument), and ends on the page it started from. A print that failed ends
  // it (the rest is not printed; the backdrops and the pointer are restored) and is returned.
  PrintOutcome PrintAll();
  // The charts of the current page.
  std::vector<forms::Chart*> PageCharts();

 private:
  void EnsureChart(int index);

  forms::Form& form_;
  forms::ControlArray<forms::Chart>& charts_;
  ChartPageRules rules_;
  ChartLayout layout_;
  int first_ = 0;
  bool userLayout_ = false;
};

}  // namespace torve::screens
