#include "torve/workbench/ShellState.h"

#include "torve/common/Text.h"

namespace torve::workbench {

bool ShellState::HasActiveController() const {
  return !common::TrimRight(ActiveController()).empty();
}

std::filesystem::path ShellState::ActiveControllerFolder() const {
  return OfflineDir / common::TrimRight(ActiveController());
}

}  // namespace torve::workbench
