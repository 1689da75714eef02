#pragma once
// A process link that reads nothing and records the status of every output write; each write
// fails with `failure` while it is set.

#include <optional>
#include <vector>

#include "torve/online/OnlineState.h"

namespace torve::online::testing {

class RecordingLink : public ProcessLink {
 public:
  void Read_DDEFile() override {}
  std::optional<OutputFailure> WriteOutputs(int status) override {
    statuses.push_back(status);
    return failure;
  }
  std::vector<int> statuses;
  std::optional<OutputFailure> failure;
};

}  // namespace torve::online::testing
