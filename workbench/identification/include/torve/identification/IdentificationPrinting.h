#pragma once
// The print menu of the identification screens and the data viewer: the window printed as shown,
// its data charts on white while it prints, every page of chosen tags in turn, and the copy of the
// chart last clicked with the right mouse button. A print that fails ends with one error report on
// every screen, so that no failure leaves the command untrapped.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/ui/ScreenCommands.h"
#include "torve/forms/Chart.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"

namespace torve::identification {

// What the right mouse button last clicked (`CopyChartKind`): nothing yet, a data chart, or the
// comparison chart shown in place of the data charts.
inline constexpr int kNoCopyChart = 0;
inline constexpr int kDataCopyChart = 1;
inline constexpr int kComparisonCopyChart = 2;

// "Print A&ll" with no chart on the page.
screens::PrintFailure NoChartFailure();

// The charts of the page on screen: data charts 0 .. chartsPerPage - 1.
std::vector<forms::Chart*> PageCharts(forms::ControlArray<forms::Chart>& charts, int chartsPerPage);

// The pages "Print A&ll" prints: the chosen tags over the charts of a page, rounded up (seven
// tags on three charts give three pages); none when the page holds no chart.
std::optional<int> PrintPageCount(int selectedTagCount, int chartsPerPage);

// "Print Sc&reen": `charts` on white, 1 s for their repaint, the window `PrintCopies` times with
// 2 s after each copy, the charts black again. Without charts only the copies and their waits.
// A failure is reported; returns whether every copy printed.
bool PrintIdentScreen(forms::Form& form, const std::vector<forms::Chart*>& charts);

// "Print A&ll": every page of chosen tags from the page on screen, each printed as "Print
// &Screen" prints it, then 1 s and `next` (the screen's "&Next"), so that the screen ends on the
// page after the last one printed. No chart on the page, or a failed print, is reported and
// the pages not yet printed are left out. Returns whether every page printed.
bool PrintAllPages(forms::Form& form, forms::ControlArray<forms::Chart>& charts,
                   int selectedTagCount, int chartsPerPage, const std::function<void()>& next);

// "&Copy as Enhanced Metafile": the chart last clicked with the right mouse button puts its
// picture on the clipboard: data chart `index` for kind kDataCopyChart, comparison chart `index`
// for kComparisonCopyChart (when the screen has one); nothing otherwise.
void CopyClickedChart(int kind, int index, forms::ControlArray<forms::Chart>& dataCharts,
                      forms::ControlArray<forms::Chart>* comparisonCharts = nullptr);

}  // namespace torve::identification
