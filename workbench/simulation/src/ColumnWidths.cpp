/*
 * Widens grid columns to fit their longest cell text, with the scaled design width as the minimum,
 * and returns the summed width.
 */
#include "torve/simulation/ColumnWidths.h"

#include <algorithm>
#include <cmath>

#include "torve/common/ui/ScreenScale.h"

namespace torve::simulation {
namespace {

// Room around a cell's text.
constexpr double kCellPadding = 180;

}  // namespace

double FitColumns(forms::Form& form, forms::Grid& grid, std::span<const double> designWidths) {
  // Text is measured on the form's drawing surface, so that surface must take the grid's font
  // first; widths measured in another font would not match the cells.
  form.Drawing().SetFont(grid.Font());
  double total = 0;
  for (std::size_t col = 0; col < designWidths.size(); ++col) {
    const int c = static_cast<int>(col);
    double width = std::nearbyint(designWidths[col] * screens::ScreenScaleX);
    for (int row = 0; row < grid.Rows(); ++row) {
      width = std::max(width,
                       std::ceil(form.Drawing().TextWidth(grid.TextMatrix(row, c))) + kCellPadding);
    }
    grid.SetColWidth(c, width);
    total += width;
  }
  return total;
}

}  // namespace torve::simulation
