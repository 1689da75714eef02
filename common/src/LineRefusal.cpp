#include "torve/common/LineRefusal.h"

namespace torve::common {
namespace {

constexpr std::size_t ShownItemLength = 40;

}  // namespace

std::string ShownItem(std::string_view item) {
  if (item.size() <= ShownItemLength) return std::string(item);
  return std::string(item.substr(0, ShownItemLength)) + "...";
}

std::string LineRefusal::Text() const {
  return "File " + file.string() + ", Line " + std::to_string(line) + ": " + reason + " - Not Read";
}

}  // namespace torve::common
