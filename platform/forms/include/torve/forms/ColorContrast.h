#pragma once
// How well a text colour reads on its background, as the web's readability guidelines (WCAG 2)
// measure it, and the colour a text is drawn in so that it reads.

#include "torve/forms/Color.h"

namespace torve::forms {

// The contrast ratio of two colours: 1 for one colour on itself, 21 for black on white.
double ContrastRatio(Color a, Color b);

// What readable text needs (level AA): 4.5 for body text, 3 for large text (18 points, or 14
// points bold).
inline constexpr double kReadableContrast = 4.5;
inline constexpr double kLargeTextContrast = 3.0;

// `text` as it is drawn on `background`: itself where it reads there (kReadableContrast), else
// mixed toward black or white, whichever reads better on the background, just far enough to read.
Color ReadableOn(Color text, Color background);

}  // namespace torve::forms
