/*
 * Charts the predictions of the displayed controller, one chart for each MV and then one for each
 * CV. It supplies the base chart window with the number of charts and the content of each, taken
 * straight from state.Displayed() without opening the history database.
 */
#include "torve/history/PredictionWindow.h"

#include "torve/console/WindowsOverMainWindow.h"
#include "torve/history/HistoryTexts.h"

namespace torve::history {
namespace {

const ChartWindowDesign kPredictionsDesign{"PredictionWindow",
                                           PredictionsCaption,
                                           8880,
                                           6240,
                                           "File1",
                                           "Print A&ll",
                                           "Print To &File...",
                                           "Exit1",
                                           "&Zoom...",
                                           " ___ Prediction",
                                           " ___Lo Limit",
                                           forms::RGB(0, 0, 255),
                                           "LblStatusShow",
                                           "Label9",
                                           "TORVE",
                                           "UNITS",
                                           "UNIT"};

}  // namespace

PredictionWindow::PredictionWindow(online::OnlineState& state, forms::Form& mainWindow)
    : HistoryChartWindow(state, mainWindow, kPredictionsDesign) {}

// Has to agree with the numbering in FillChart: a larger count would take j there past the last
// CV. DVs get no chart.
int PredictionWindow::ChartCount() const {
  return state.Displayed().Tags.NumMV + state.Displayed().Tags.NumCV;
}

// Returns the number of series copied: value, high limit and low limit, in columns 1 to 3.
int PredictionWindow::FillChart(int number, screens::ChartSettings& settings) {
  const common::TagTable& tags = state.Displayed().Tags;
  const online::Predictions& p = state.Displayed().Prediction;
  // number counts from 0, the tables from 1. With 2 MVs and 2 CVs, number 1 is MV 2, and number 2
  // gives v = 3 and so j = 1, the first CV.
  const int v = number + 1;
  if (v <= tags.NumMV) {
    CopyRow(p.PredMvValue, v, 1, settings);
    CopyRow(p.PredMvHighLimit, v, 2, settings);
    CopyRow(p.PredMvLowLimit, v, 3, settings);
    settings.ChartTitle = tags.InputNames[v];
    settings.ChartTitleColor = MvTitleColor;
    return 3;
  }
  const int j = v - tags.NumMV;
  CopyRow(p.PredCvValue, j, 1, settings);
  CopyRow(p.PredCvHighLimit, j, 2, settings);
  CopyRow(p.PredCvLowLimit, j, 3, settings);
  settings.ChartTitle = tags.OutputNames[j];
  settings.ChartTitleColor = CvTitleColor;
  return 3;
}

void PredictionWindow::ClearOpenFlag() {
  console::NoteClosedOverMainWindow(state.Dialogs, online::Dialog::Predictions);
}

}  // namespace torve::history
