#pragma once
// Checks that what a form shows can be read and seen.

#include <string>
#include <vector>

#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"

namespace torve::forms::testing {

// What the visible charts and labels of the form show that cannot be read or seen, each as
// "<control>: <what>": a chart's title, axis labels or legend in a colour with less contrast on the
// chart's backdrop than readable text needs (WCAG 2 AA: 4.5:1, 3:1 for large text), a label's or
// check box's caption likewise on what it lies on, a line of a chart that lies on the top or
// bottom edge of its value axis, where the plot's frame hides it, and a label of a value axis cut
// short, reading as its neighbour does, reading minus zero, with other decimals than values of its
// size show (four under 10, three under 100, two under 1000, else one) or not reading the value
// it marks to those decimals. The form's window must be on the desktop.
std::vector<std::string> UnreadableTexts(const Form& form);

// The pixels of the plot area of `chart` (shown) drawn in the colour of series `series`.
int DrawnPixelsOf(Chart& chart, int series);

}  // namespace torve::forms::testing
