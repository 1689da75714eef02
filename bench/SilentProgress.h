#pragma once
// A progress display for the identification benchmarks: it shows nothing and does not pause.

#include <string>

#include "torve/identification/Progress.h"

namespace torve::identification::bench {

class SilentProgress : public Progress {
 public:
  void SetLabel(const std::string&) override {}
  void ResetBar(int) override {}
  void Step() override {}
  void Hide() override {}
  void SetStatus(const std::string&) override {}
  void SetBusy(bool) override {}
  void Pause(float) override {}
};

}  // namespace torve::identification::bench
