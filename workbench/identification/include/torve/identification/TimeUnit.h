#pragma once
// The "&Time Unit" answer: seconds between data points.

#include <optional>
#include <string>

namespace torve::identification {

inline constexpr int kDefaultDataInterval = 60;

// The answer as a whole number of seconds (rounded to the nearest, a half to the even number)
// when it is a number within 5..450; nothing for anything else, Cancel and an empty answer
// included.
std::optional<int> TimeUnitAnswer(const std::optional<std::string>& answer);

}  // namespace torve::identification
