#pragma once
// Column widths of the result grids: each column its design width on the screen's scale, or wider
// where a text of the column needs it, so that no heading, name or number is cut.

#include <span>

#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"

namespace torve::simulation {

// Sets the widths of the columns of `grid` (in design twips, times ScreenScaleX and rounded) and
// widens a column to its widest text measured in `grid`'s font on `form`'s drawing. Returns the
// sum of the widths set.
double FitColumns(forms::Form& form, forms::Grid& grid, std::span<const double> designWidths);

}  // namespace torve::simulation
