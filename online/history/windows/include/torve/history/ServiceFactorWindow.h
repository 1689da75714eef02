#pragma once
// The service-factor statistics window: the controller's total service factor, each MV's
// setpoint and share of time in computer control, each CV's and DV's value, over five windows.

#include "torve/history/HistoryStatisticsWindow.h"

namespace torve::history {

class ServiceFactorWindow : public HistoryStatisticsWindow {
 public:
  ServiceFactorWindow(online::OnlineState& state, forms::Form& mainWindow);

 protected:
  std::vector<StatisticsRow> Rows() const override;
  // After every second row.
  bool PauseAfterRow(int r) const override { return r % 2 == 0; }
  // "Total SF" keeps the grid's default alignment.
  bool LeftAlignedLabel(int r) const override { return r >= 2; }
};

}  // namespace torve::history
