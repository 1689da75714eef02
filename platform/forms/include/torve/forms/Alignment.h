#pragma once
// Horizontal alignment of the text of labels and grid cells. General (the grid's default) puts
// numbers on the right and other text on the left.

#include <string_view>

namespace torve::forms {

enum class Alignment { Left, Right, Center, General };

// True for a plain decimal number: blanks around, an optional sign, digits with at most one
// decimal point, an optional exponent ("12.5", "-3", "1E+07"); "+INF", "ON" and "" are text.
bool LooksNumeric(std::string_view text);

}  // namespace torve::forms
