#include "torve/common/ui/Series.h"

#include <algorithm>

namespace torve::screens {

float SeriesMax(std::int16_t n) {
  float largest = ScratchSeries[1];
  for (int i = 2; i <= std::min<int>(n, 40); ++i) largest = std::max(largest, ScratchSeries[i]);
  return largest;
}

float SeriesMin(std::int16_t n) {
  float smallest = ScratchSeries[1];
  for (int i = 2; i <= std::min<int>(n, 40); ++i) smallest = std::min(smallest, ScratchSeries[i]);
  return smallest;
}

}  // namespace torve::screens
