#pragma once
// The folder where the wizard's screen tests leave pictures of the windows they drew, to be looked
// at.

#include <filesystem>

namespace torve::wizard::testing {

inline const std::filesystem::path kScreens = TORVE_SCREENS_DIR;

}  // namespace torve::wizard::testing
