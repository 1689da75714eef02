#pragma once
// What a copied chart is told apart by: the size in pixels of its picture.

#include <cmath>
#include <utility>

#include "torve/forms/Chart.h"
#include "torve/forms/Picture.h"

namespace torve::identification::testing {

inline std::pair<int, int> PictureSize(const forms::Picture& picture) {
  return {picture.Width(), picture.Height()};
}

inline std::pair<int, int> PictureSize(const forms::Chart& chart) {
  return {static_cast<int>(std::lround(chart.Width() / forms::kTwipsPerPixel)),
          static_cast<int>(std::lround(chart.Height() / forms::kTwipsPerPixel))};
}

}  // namespace torve::identification::testing
