/*
 * Stands in for a progress display in the readers' tests. Calls made through the Progress
 * interface end up in public fields, which a test reads once the reader has returned. Nothing is
 * drawn and nothing waits.
 */
#pragma once
// A progress display that records what it was shown and how long it paused.

#include <string>
#include <vector>

#include "torve/identification/Progress.h"

namespace torve::identification::testing {

class RecordingProgress : public Progress {
 public:
  void SetLabel(const std::string& text) override { labels.push_back(text); }
  // A reset also clears the step count, so barValue holds the steps since the latest reset.
  void ResetBar(int maximum) override {
    barMaximum = maximum;
    barValue = 0;
  }
  void Step() override { ++barValue; }
  void Hide() override { hidden = true; }
  void SetStatus(const std::string& text) override { status.push_back(text); }
  void SetBusy(bool busy) override { this->busy = busy; }
  // Adds up the requested seconds instead of sleeping, so a test can check the total without
  // taking that long.
  void Pause(float seconds) override { paused += seconds; }

  std::vector<std::string> labels;
  std::vector<std::string> status;
  int barMaximum = 0;
  int barValue = 0;
  bool hidden = false;
  bool busy = false;
  double paused = 0;
};

}  // namespace torve::identification::testing
