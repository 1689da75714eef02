/*
 * Checks how TimeUnitAnswer turns an optional text answer into whole seconds, or into nothing when
 * it is cancelled, not a number or out of range.
 */
#include <gtest/gtest.h>

#include "torve/identification/TimeUnit.h"

namespace torve::identification {
namespace {

TEST(TimeUnitTest, TakesWholeSecondsWithinFiveTo450) {
  // Fractions are rounded before the range applies: 450.4 passes as 450, but 4.5 does not reach 5.
  const std::pair<std::optional<std::string>, std::optional<int>> cases[] = {
      {"5", 5},
      {"450", 450},
      {"60", 60},
      {" 30 ", 30},
      {"4.6", 5},
      {"450.4", 450},
      {"4", std::nullopt},
      {"451", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"abc", std::nullopt},
      {"4.5", std::nullopt},
      {"12x", std::nullopt}};
  for (const auto& [answer, expected] : cases) {
    EXPECT_EQ(TimeUnitAnswer(answer), expected) << answer.value_or("<cancel>");
  }
}

}  // namespace
}  // namespace torve::identification
