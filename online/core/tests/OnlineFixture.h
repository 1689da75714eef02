#pragma once
// The common ground of the online core's tests: a temporary online and offline folder, the test
// doubles of the window services, and an online state pointing at the folders, with the link
// control's decisions on the link switch and period in place as the program puts them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditDisplayed.h"
#include "TestFiles.h"
#include "torve/console/linkcontrol/LinkControlDecisions.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/OnlineState.h"

namespace torve::online::testing {

// 2026-03-05 08:00:00 UTC, the tests' start time.
ui::WallTime TestStart();

class OnlineFixture : public ::testing::Test {
 protected:
  OnlineFixture();

  // Writes the queue file from the header, current controller and entry lines given (CR LF).
  void PutQueue(const std::vector<std::string>& lines);
  // The queue file's lines.
  std::vector<std::string> QueueLines() const;
  // Seconds of virtual time since the test began.
  double Elapsed() const;
  // Creates `relative` (below the online folder) with `bytes` once `seconds` of virtual time
  // have passed.
  void PutLater(double seconds, const std::string& relative, const std::string& bytes);

  fs::testing::TempFolder temp;
  forms::testing::TestEnvironment env{TestStart()};
  OnlineState state;
  console::linkcontrol::LinkControlDecisions linkDecisions{state.LinkControl};
};

}  // namespace torve::online::testing
