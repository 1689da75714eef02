#pragma once
// What a copied chart is told apart by: the size in pixels of its picture.

#include <QWidget>
#include <utility>

#include "torve/forms/Chart.h"
#include "torve/forms/Picture.h"
#include "torve/forms/testing/Harness.h"

namespace torve::identification::testing {

inline std::pair<int, int> PictureSize(const forms::Picture& picture) {
  return {picture.Width(), picture.Height()};
}

// A chart's picture is as large as the chart shows on the desktop.
inline std::pair<int, int> PictureSize(const forms::Chart& chart) {
  const QWidget* widget = forms::testing::DesktopWidgetOf(chart);
  return {widget->width(), widget->height()};
}

}  // namespace torve::identification::testing
