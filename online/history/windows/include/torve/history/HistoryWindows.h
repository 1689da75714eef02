#pragma once
// The four history windows the main window opens from its Monitoring menu. Each is made when it
// opens; a closed one is let go only once its work (a page read or a fill still in a pause) has
// returned, so no window goes away under its own running handler.

#include <functional>
#include <memory>
#include <vector>

#include "torve/forms/Form.h"
#include "torve/history/PredictionErrorWindow.h"
#include "torve/history/PredictionWindow.h"
#include "torve/history/ServiceFactorWindow.h"
#include "torve/history/TrendWindow.h"
#include "torve/online/OnlineState.h"

namespace torve::history {

class HistoryWindows {
 public:
  HistoryWindows(online::OnlineState& state, forms::Form& mainWindow)
      : state_(state), mainWindow_(mainWindow) {}

  // Shows the window without waiting (the one already open, else a new one).
  void ShowTrends() { Open(trends_); }
  void ShowPredictions() { Open(predictions_); }
  void ShowServiceFactors() { Open(serviceFactors_); }
  void ShowPredictionErrors() { Open(predictionErrors_); }

  TrendWindow* Trends() { return trends_.get(); }
  PredictionWindow* Predictions() { return predictions_.get(); }
  ServiceFactorWindow* ServiceFactors() { return serviceFactors_.get(); }
  PredictionErrorWindow* PredictionErrors() { return predictionErrors_.get(); }

 private:
  struct Retired {
    std::unique_ptr<forms::Form> window;
    std::function<bool()> busy;
  };

  template <typename Window>
  void Open(std::unique_ptr<Window>& slot) {
    std::erase_if(retired_, [](const Retired& r) { return !r.busy(); });
    if (slot && slot->IsLoaded()) {
      slot->Show();
      return;
    }
    if (slot && slot->Busy()) {
      Window* window = slot.get();
      retired_.push_back({std::move(slot), [window] { return window->Busy(); }});
    }
    slot = std::make_unique<Window>(state_, mainWindow_);
    slot->Show();
  }

  online::OnlineState& state_;
  forms::Form& mainWindow_;
  std::unique_ptr<TrendWindow> trends_;
  std::unique_ptr<PredictionWindow> predictions_;
  std::unique_ptr<ServiceFactorWindow> serviceFactors_;
  std::unique_ptr<PredictionErrorWindow> predictionErrors_;
  std::vector<Retired> retired_;
};

}  // namespace torve::history
