#pragma once
// The prediction-error statistics window: per CV its value, steady-state prediction and
// prediction error over five windows.

#include "torve/history/HistoryStatisticsWindow.h"

namespace torve::history {

class PredictionErrorWindow : public HistoryStatisticsWindow {
 public:
  PredictionErrorWindow(online::OnlineState& state, forms::Form& mainWindow);

 protected:
  std::vector<StatisticsRow> Rows() const override;
  // After the third row of each CV.
  bool PauseAfterRow(int r) const override { return r % 3 == 0; }
};

}  // namespace torve::history
