#include "torve/common/ui/ChartPages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/textio/FormatPattern.h"

namespace torve::screens {
namespace {

constexpr double kPageWidthShare = 0.95;
constexpr double kRestoreHeightShare = 0.87;
constexpr double kEnlargedWidthShare = 0.90;
constexpr double kEnlargedHeightShare = 0.85;

// The nearest integer, ties to the even one.
int RoundEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace

int PagesFor(int n, int rows, int cols) {
  const int perPage = rows * cols;
  if (perPage <= 0) return 0;
  int pages = RoundEven(static_cast<double>(n) / perPage);
  if (perPage * pages < n) ++pages;
  return pages;
}

ChartLayout ListLayout(int n, int maxRows, int maxCols) {
  ChartLayout layout;
  layout.rows = std::min(std::max(1, RoundEven(std::sqrt(static_cast<double>(n)))), maxRows);
  layout.cols = RoundEven(static_cast<double>(n) / layout.rows);
  if (layout.rows * layout.cols < n) ++layout.cols;
  layout.cols = std::min(std::max(1, layout.cols), maxCols);
  layout.pages = PagesFor(n, layout.rows, layout.cols);
  return layout;
}

ChartLayout MatrixLayout(int inputs, int outputs) {
  ChartLayout layout;
  layout.rows = inputs > 5 ? 4 : std::max(1, inputs);
  layout.cols = std::clamp(outputs, 1, 5);
  layout.pages = PagesFor(inputs, layout.rows, 1) * PagesFor(outputs, 1, layout.cols);
  return layout;
}

bool IsEnlarged(double chartWidth, double chartHeight, double innerWidth, double innerHeight) {
  return chartWidth > 0.85 * innerWidth && chartHeight > 0.83 * innerHeight;
}

std::string ReadOutText(const std::string& label, int point, double value) {
  std::string trimmed = label;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  return "X,Y = " + trimmed + textio::FormatNumber(static_cast<long long>(point), "###0") + ", " +
         textio::FormatNumber(value, "#####0.0##");
}

forms::Color ReadOutColor(int series) {
  switch (series) {
    case 1:
      return forms::colors::Cyan;
    case 2:
      return forms::colors::Red;
    case 3:
      return forms::colors::Blue;
    default:
      return forms::colors::Magenta;
  }
}

int LayoutAnswer(const std::optional<std::string>& answer, int current, int fallback, int limit,
                 const std::string& warning, const std::string& title, ui::Icon icon) {
  if (!answer || answer->empty()) return current;
  const double number = std::strtod(answer->c_str(), nullptr);  // 0 when it starts with none
  // Held in 16 bits: a number beyond that range counts as the largest or smallest.
  int value =
      RoundEven(std::clamp(number, static_cast<double>(INT16_MIN), static_cast<double>(INT16_MAX)));
  if (value <= 0) value = current > 0 ? current : fallback;
  if (value > limit) {
    ui::MsgBox(forms::Env().Dialogs(), warning + " " + std::to_string(limit), ui::Buttons::OK, icon,
               title);
    value = limit;
  }
  return value;
}

ChartPages::ChartPages(forms::Form& form, forms::ControlArray<forms::Chart>& charts,
                       ChartPageRules rules)
    : form_(form), charts_(charts), rules_(std::move(rules)) {
  if (!rules_.defaultLayout) {
    rules_.defaultLayout = [this](int n) { return ListLayout(n, rules_.maxRows, rules_.maxCols); };
  }
}

void ChartPages::ComputeLayout() {
  if (!userLayout_) layout_ = rules_.defaultLayout(rules_.count);
  layout_.pages = PagesFor(rules_.count, layout_.rows, layout_.cols);
}

void ChartPages::EnsureChart(int index) {
  if (!charts_.Exists(index)) charts_.Load(index);
}

void ChartPages::Show() {
  if (layout_.rows < 1 || layout_.cols < 1) return;
  const double w = form_.ScaleWidth() * kPageWidthShare / layout_.cols;
  const double h = form_.ScaleHeight() * rules_.heightShare / layout_.rows;
  forms::Chart& first = charts_[0];
  first.Move(first.Left(), first.Top(), w, h);
  first.SetVisible(true);
  int index = 0;
  for (int col = 1; col <= layout_.cols; ++col) {
    for (int row = 1; row <= layout_.rows; ++row) {
      if (col == 1 && row == 1) continue;
      EnsureChart(++index);
      forms::Chart& chart = charts_[index];
      if (row == 1) {
        chart.Move(charts_[index - layout_.rows].Left() + w, first.Top(), w, h);
      } else {
        const forms::Chart& above = charts_[index - 1];
        chart.Move(above.Left(), above.Top() + h, w, h);
      }
    }
  }
  const int perPage = layout_.rows * layout_.cols;
  for (int j = 0; j < perPage && first_ + j < rules_.count; ++j) {
    if (rules_.fill) rules_.fill(j, first_ + j);
    charts_[j].SetVisible(true);
  }
}

void ChartPages::Hide(int rows, int cols) {
  for (int index = 0; index < std::max(1, rows * cols); ++index) {
    if (charts_.Exists(index)) charts_[index].SetVisible(false);
  }
}

void ChartPages::DisplayAll() {
  forms::HourglassPointer busy;
  first_ = 0;
  Hide(layout_.rows, layout_.cols);
  ComputeLayout();
  Show();
}

void ChartPages::Next() {
  forms::HourglassPointer busy;
  const int perPage = layout_.rows * layout_.cols;
  if (perPage >= rules_.count) return;
  Hide(layout_.rows, layout_.cols);
  first_ = first_ + perPage < rules_.count ? first_ + perPage : 0;
  Show();
}

void ChartPages::DisplayFormat() {
  const ChartLayout before = layout_;
  auto& dialogs = forms::Env().Dialogs();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  const int rows = LayoutAnswer(
      dialogs.AskText("Enter # of Rows", rules_.title, " " + std::to_string(before.rows)),
      before.rows, rules_.maxRows, rules_.maxRows, "MAXIMUM NUMBER OF ROWS = ", rules_.title,
      rules_.warningIcon);
  const int cols = LayoutAnswer(
      dialogs.AskText("Enter # of Columns", rules_.title, " " + std::to_string(before.cols)),
      before.cols, rules_.maxCols, rules_.maxCols, "MAXIMUM NUMBER OF COLUMNS = ", rules_.title,
      rules_.warningIcon);
#pragma GCC diagnostic pop
  forms::HourglassPointer busy;
  userLayout_ = true;
  layout_.rows = rows;
  layout_.cols = cols;
  ComputeLayout();
  Hide(before.rows, before.cols);
  Show();
}

void ChartPages::Zoom(int index) {
  if (layout_.rows <= 1 && layout_.cols <= 1) return;
  forms::HourglassPointer busy;
  forms::Chart& chart = charts_[index];
  const double innerWidth = form_.ScaleWidth();
  const double innerHeight = form_.ScaleHeight();
  forms::Chart& first = charts_[0];
  if (!IsEnlarged(chart.Width(), chart.Height(), innerWidth, innerHeight)) {
    Hide(layout_.rows, layout_.cols);
    chart.Move(first.Left(), first.Top(), innerWidth * kEnlargedWidthShare,
               innerHeight * kEnlargedHeightShare);
    chart.SetLegendVisible(false);
    chart.SetTitleVisible(true);
    chart.SetVisible(true);
    return;
  }
  const double w = innerWidth * kPageWidthShare / layout_.cols;
  const double h = innerHeight * kRestoreHeightShare / layout_.rows;
  first.Move(first.Left(), first.Top(), w, h);
  chart.SetLegendVisible(false);
  chart.Move(chart.Left(), chart.Top(), w, h);
  chart.SetTitleVisible(true);
  for (int i = 1; i < layout_.rows * layout_.cols && charts_.Exists(i); ++i) {
    forms::Chart& placed = charts_[i];
    if (i % layout_.rows == 0) {
      placed.Move(charts_[i - layout_.rows].Left() + w, placed.Top(), placed.Width(),
                  placed.Height());
    } else {
      placed.Move(charts_[i - 1].Left(), charts_[i - 1].Top() + h, placed.Width(), placed.Height());
    }
  }
  for (int i = 0; i < layout_.rows * layout_.cols && charts_.Exists(i); ++i) {
    charts_[i].SetVisible(first_ + i < rules_.count);
  }
}

std::vector<forms::Chart*> ChartPages::PageCharts() {
  std::vector<forms::Chart*> page;
  for (int i = 0; i < layout_.rows * layout_.cols && charts_.Exists(i); ++i) {
    page.push_back(&charts_[i]);
  }
  return page;
}

PrintOutcome ChartPages::PrintAll() {
  return PrintDocument([this] {
    for (int page = 0; page < std::max(1, layout_.pages); ++page) {
      if (PrintOutcome outcome = PrintScreen(form_, PageCharts()); !outcome) return outcome;
      Wait(1);
      Next();
    }
    return PrintOutcome{};
  });
}

}  // namespace torve::screens
