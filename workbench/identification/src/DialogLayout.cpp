#include "DialogLayout.h"

#include <algorithm>
#include <cmath>

#include "torve/common/ui/ScreenScale.h"

namespace torve::identification {

// Tahoma is a narrow face; where the desktop lacks it, the condensed fallback keeps the grids'
// texts within the columns' widths.
forms::Font DialogFont() {
  const forms::Font tahoma{"Tahoma", 8.25, true};
  return forms::ShownFamily(tahoma) == tahoma.name
             ? tahoma
             : forms::Font{"DejaVu Sans Condensed", 8.25, true};
}

double Twips(double designTwips) {
  return std::round(designTwips * screens::ScreenScaleX);
}

void FitColumn(forms::Form& form, forms::Grid& grid, int col, double designTwips) {
  double width = Twips(designTwips);
  for (int row = 0; row < grid.Rows(); ++row) {
    width = std::max(width, std::ceil(form.Drawing().TextWidth(grid.TextMatrix(row, col)) +
                                      8 * screens::TwipsPerPixel));
  }
  grid.SetColWidth(col, width);
}

}  // namespace torve::identification
