/*
 * Prints the identification screen and copies its charts as pictures. A page is the screen itself
 * with the charts then loaded on it; PrintAllPages prints the current page, waits, and calls the
 * caller's next step to draw the following one, until the page count from PrintPageCount is
 * reached. The first page that fails ends the document, and its outcome is what gets reported.
 */
#include "torve/identification/IdentificationPrinting.h"

#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"

namespace torve::identification {

namespace {

// Each copy is followed by a pause long enough for the print spooler to take the page.
constexpr float kSecondsAfterCopy = 2.0f;
// After a page, before the next is drawn.
constexpr float kSecondsAfterPage = 1.0f;

}  // namespace

screens::PrintFailure NoChartFailure() {
  return {11, "No chart on the page to print: choose the tags to plot first"};
}

// Stops at the first missing index, so charts after a gap are left out. The pointers still belong
// to the control array and are good while its charts exist.
std::vector<forms::Chart*> PageCharts(forms::ControlArray<forms::Chart>& charts,
                                      int chartsPerPage) {
  std::vector<forms::Chart*> page;
  for (int k = 0; k < chartsPerPage && charts.Exists(k); ++k) page.push_back(&charts[k]);
  return page;
}

// Rounds up: 7 tags at 3 a page give (7 + 2) / 3 = 3 pages, 6 tags give 2, and no tags give 0. A
// page size of zero or less has no answer, which also keeps the division valid.
std::optional<int> PrintPageCount(int selectedTagCount, int chartsPerPage) {
  if (chartsPerPage <= 0) return std::nullopt;
  return (selectedTagCount + chartsPerPage - 1) / chartsPerPage;
}

bool PrintIdentScreen(forms::Form& form, const std::vector<forms::Chart*>& charts) {
  return screens::PrintScreenOrReport(form, charts, kSecondsAfterCopy);
}

bool PrintAllPages(forms::Form& form, forms::ControlArray<forms::Chart>& charts,
                   int selectedTagCount, int chartsPerPage, const std::function<void()>& next) {
  const std::optional<int> pages = PrintPageCount(selectedTagCount, chartsPerPage);
  if (!pages) {
    screens::ReportPrintFailure(NoChartFailure());
    return false;
  }
  // Comes after the early return, so the no-chart message is reported before the pointer changes.
  forms::HourglassPointer busy;
  const screens::PrintOutcome outcome = screens::PrintDocument([&] {
    for (int page = 0; page < *pages; ++page) {
      const screens::PrintOutcome printed =
          screens::PrintScreen(form, PageCharts(charts, chartsPerPage), kSecondsAfterCopy);
      if (!printed) return printed;
      screens::Wait(kSecondsAfterPage);
      // Runs after the last page as well, so the screen ends one step beyond the page printed
      // last.
      next();
    }
    return screens::PrintOutcome{};
  });
  screens::ReportPrintOutcome(outcome);
  return static_cast<bool>(outcome);
}

void CopyClickedChart(int kind, int index, forms::ControlArray<forms::Chart>& dataCharts,
                      forms::ControlArray<forms::Chart>* comparisonCharts) {
  forms::ControlArray<forms::Chart>* source = kind == kDataCopyChart         ? &dataCharts
                                              : kind == kComparisonCopyChart ? comparisonCharts
                                                                             : nullptr;
  // An unknown kind, a null comparison array or an index without a chart copies nothing and says
  // nothing.
  if (source != nullptr && source->Exists(index)) (*source)[index].CopyPicture();
}

}  // namespace torve::identification
