#pragma once
// A process link that reads nothing and records the status of every output write.

#include <vector>

#include "torve/online/OnlineState.h"

namespace torve::online::testing {

class RecordingLink : public ProcessLink {
 public:
  void Read_DDEFile() override {}
  void WriteOutputs(int status) override { statuses.push_back(status); }
  std::vector<int> statuses;
};

}  // namespace torve::online::testing
