// The horizon on which no run is made: the horizon every program takes (480 minutes at most) must
// cover 1 to 2880 steps of the control interval, as the library's horizon does.

#include <gtest/gtest.h>

#include <string>

#include "torve/common/RunFinding.h"

namespace torve::common {
namespace {

TEST(HorizonRunFinding, AHorizonOfNoStepOrBeyondTheTablesIsFound) {
  const struct {
    int horizon;
    int interval;
    const char* reason;  // nullptr: a run is made
  } cases[] = {
      {0, 60, "The Model Horizon, 0 Minutes, Is Not 1 To 2880 Steps Of 60 Seconds"},
      {1, 60, nullptr},
      {1, 120, "The Model Horizon, 1 Minutes, Is Not 1 To 2880 Steps Of 120 Seconds"},
      {480, 10, nullptr},
      {480, 9, "The Model Horizon, 480 Minutes, Is Not 1 To 2880 Steps Of 9 Seconds"},
      // Above 480 minutes the horizon is cut to 480, as every program takes it.
      {600, 10, nullptr},
      {600, 9, "The Model Horizon, 480 Minutes, Is Not 1 To 2880 Steps Of 9 Seconds"},
  };
  for (const auto& c : cases) {
    const auto finding = HorizonRunFinding("M.tv2", c.horizon, c.interval);
    const std::string shown = std::to_string(c.horizon) + " at " + std::to_string(c.interval);
    if (c.reason == nullptr) {
      EXPECT_FALSE(finding.has_value()) << shown << ": " << finding->reason;
      continue;
    }
    ASSERT_TRUE(finding.has_value()) << shown;
    EXPECT_EQ(finding->Text(), "File M.tv2: " + std::string(c.reason) + " - Not Run") << shown;
  }
}

}  // namespace
}  // namespace torve::common
