/*
 * Sets up HistoryStatisticsWindow for service factors by handing it a design and a list of rows;
 * the base window does the database work and draws the grid.
 */
#include "torve/history/ServiceFactorWindow.h"

#include "torve/history/HistoryTexts.h"

namespace torve::history {
namespace {

// The number pattern keeps at least two decimals and at most three, so 0.5 shows as 0.50.
const StatisticsWindowDesign kServiceFactorsDesign{"ServiceFactorWindow",
                                                   ServiceFactorsCaption,
                                                   ServiceFactorsTitle,
                                                   9720,
                                                   6435,
                                                   480,
                                                   1200,
                                                   2115,
                                                   360,
                                                   forms::RGB(128, 128, 128),
                                                   forms::RGB(0, 128, 0),
                                                   "Print Sc&reen",
                                                   "&Printer Setup...",
                                                   "Print To &File...",
                                                   "###0.00#",
                                                   false};

}  // namespace

ServiceFactorWindow::ServiceFactorWindow(online::OnlineState& state, forms::Form& mainWindow)
    : HistoryStatisticsWindow(state, mainWindow, kServiceFactorsDesign) {}

// Built afresh from the displayed controller's tags on each call. The base window matches figures
// to labels by position, so the order must not vary between calls.
std::vector<StatisticsRow> ServiceFactorWindow::Rows() const {
  return ServiceFactorRows(state.Displayed().Tags);
}

}  // namespace torve::history
