#pragma once
// The form of the replacing writers' temporary names, shared by their writers and the removal of
// left-behind files (internal).

#include <cstddef>
#include <string_view>

namespace torve::fs {

inline constexpr std::string_view TempNamePrefix = ".~";
inline constexpr std::size_t TempNameDigits = 16;
inline constexpr std::string_view TempNameSuffix = ".tmp";

}  // namespace torve::fs
