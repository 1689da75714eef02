#include "torve/common/LineRefusal.h"

namespace torve::common {

std::string LineRefusal::Text() const {
  return "File " + file.string() + ", Line " + std::to_string(line) + ": " + reason + " - Not Read";
}

}  // namespace torve::common
