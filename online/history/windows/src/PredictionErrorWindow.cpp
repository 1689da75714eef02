/*
 * Gives HistoryStatisticsWindow the texts, sizes, colours and row list for prediction errors;
 * loading, filling and printing are left to that base window.
 */
#include "torve/history/PredictionErrorWindow.h"

#include "torve/history/HistoryTexts.h"

namespace torve::history {
namespace {

// The number pattern asks for two decimals and allows up to four, so 1.5 shows as 1.50.
const StatisticsWindowDesign kPredictionErrorsDesign{"PredictionErrorWindow",
                                                     PredictionErrorsCaption,
                                                     PredictionErrorsTitle,
                                                     9705,
                                                     7035,
                                                     210,
                                                     1230,
                                                     2370,
                                                     705,
                                                     forms::RGB(212, 208, 200),
                                                     forms::RGB(0, 128, 128),
                                                     "Print Sc&reen",
                                                     "&Print Setup",
                                                     "Print To &File",
                                                     "###0.00##",
                                                     true};

}  // namespace

PredictionErrorWindow::PredictionErrorWindow(online::OnlineState& state, forms::Form& mainWindow)
    : HistoryStatisticsWindow(state, mainWindow, kPredictionErrorsDesign) {}

// The base window calls this once to label the grid and again to compute the figures, so both
// calls have to give the same rows in the same order.
std::vector<StatisticsRow> PredictionErrorWindow::Rows() const {
  return PredictionErrorRows(state.Displayed().Tags);
}

}  // namespace torve::history
