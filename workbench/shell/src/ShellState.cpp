#include "torve/workbench/ShellState.h"

namespace torve::workbench {
namespace {

std::string WithoutTrailingBlanks(const std::string& name) {
  const auto last = name.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

}  // namespace

bool ShellState::HasActiveController() const {
  return !WithoutTrailingBlanks(ActiveController()).empty();
}

std::filesystem::path ShellState::ActiveControllerFolder() const {
  return OfflineDir / WithoutTrailingBlanks(ActiveController());
}

}  // namespace torve::workbench
