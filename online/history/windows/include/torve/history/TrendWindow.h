#pragma once
// The trend window "TORVEON - TRENDS": a page of small charts of the displayed controller's
// recent history, CVs first, then MVs, then DVs, each CV and MV with its limits, newest point at
// the right. The history is read again at every layout of a page; points no record filled are not
// drawn, and while the history holds fewer than the two records a line needs the page says so.

#include "torve/history/HistoryChartWindow.h"
#include "torve/history/TrendHistory.h"

namespace torve::history {

class TrendWindow : public HistoryChartWindow {
 public:
  TrendWindow(online::OnlineState& state, forms::Form& mainWindow);

  // The trends, per variable point 1 oldest to point ModelHorizon newest.
  TrendArrays Trends;
  // Shown above the charts while the history holds no record, or one, to draw a line through.
  forms::Label lblNoRecords{*this, "lblNoRecords"};
  // Reads the history database into the trends (see history::Hist_Data).
  void Hist_Data();

 protected:
  bool LoadData() override;
  int ChartCount() const override;
  void ReadPage() override { Hist_Data(); }
  int FillChart(int number, screens::ChartSettings& settings) override;
  void ClearOpenFlag() override;

 private:
  // The series of chart `number` into the plot buffer; returns how many.
  int FillSeries(int number, screens::ChartSettings& settings);

  history::TrendSpan recorded_;  // the points records filled
};

}  // namespace torve::history
