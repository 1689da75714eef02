#pragma once
// What the identification dialogs share in laying out their grids: the dialog font and column
// widths scaled from design twips.

#include "torve/forms/Font.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"

namespace torve::identification {

// Tahoma 8.25 bold, or a condensed face where the desktop lacks Tahoma.
forms::Font DialogFont();

// Design twips scaled by ScreenScaleX, rounded to whole twips.
double Twips(double designTwips);

// The column's design width, widened where the desktop's font draws one of its texts wider, so
// that no text is cut.
void FitColumn(forms::Form& form, forms::Grid& grid, int col, double designTwips);

}  // namespace torve::identification
