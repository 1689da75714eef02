#pragma once
// The prediction window "TORVEON - PredictionWindow": the latest predicted path of every MV, then
// every CV, with its limits over the horizon, step 1 at the left, from the solution file's
// trajectories as the result reader left them.

#include "torve/history/HistoryChartWindow.h"

namespace torve::history {

class PredictionWindow : public HistoryChartWindow {
 public:
  PredictionWindow(online::OnlineState& state, forms::Form& mainWindow);

 protected:
  int ChartCount() const override;
  int FillChart(int number, screens::ChartSettings& settings) override;
  void ClearOpenFlag() override;
};

}  // namespace torve::history
