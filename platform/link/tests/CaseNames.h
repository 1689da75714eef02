#pragma once
// Names the cases of a parameterised test by their position, so that CTest's test names do not
// depend on how the parameter prints.

#include <string>

namespace torve::link::testing {

inline constexpr auto kCaseByPosition = [](const auto& info) {
  return "Case" + std::to_string(info.index);
};

}  // namespace torve::link::testing
