#pragma once
// The trend window "TORVEON - TRENDS": a page of small charts of the displayed controller's
// recent history, CVs first, then MVs, then DVs, each CV and MV with its limits, newest point at
// the right. The history is read again at every layout of a page.

#include "torve/history/HistoryChartWindow.h"
#include "torve/history/TrendHistory.h"

namespace torve::history {

class RESULTS : public HistoryChartWindow {
 public:
  RESULTS(online::OnlineState& state, forms::Form& mainWindow);

  // The trends, per variable point 1 oldest to point ModelHorizon newest.
  TrendArrays Trends;
  // Reads the history database into the trends (see history::Hist_Data).
  void Hist_Data();

 protected:
  bool LoadData() override;
  int ChartCount() const override;
  void ReadPage() override { Hist_Data(); }
  int FillChart(int number, screens::ChartSettings& settings) override;
  std::string HorizonText() const override;
  void ClearOpenFlag() override;
};

}  // namespace torve::history
