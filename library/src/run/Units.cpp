#include "run/Units.h"

#include <algorithm>

namespace torve::library {

float LimitToReportRange(float v) { return std::clamp(v, -1.0E6f, 1.0E6f); }

}  // namespace torve::library
