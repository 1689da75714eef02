#pragma once
// The checks of a typed gain, time constant and dead time in the model editor.

#include <optional>
#include <string>

namespace torve::models {

// The value of `text` for grid column `col` (2 gain, 3 time constant, 4 dead time) when it is a
// number within the column's rule: -5000 <= K <= 5000; TAU >= 0 and DELAY >= 0 with
// DELAY + 4 x TAU <= 480, `partner` being the other time of the row. Nothing when refused.
std::optional<float> AcceptModelValue(int col, const std::string& text, float partner);

// The message shown for a refused `text` of column `col`: that it is no number, or the column's
// rule.
std::string ModelValueMessage(int col, const std::string& text);

// The format of column `col` as a check writes it back.
const char* ModelValueFormat(int col);

// The scale factor of the utilities: the number of `text` within -1000..1000, else nothing.
std::optional<float> AcceptScaleFactor(const std::string& text);

}  // namespace torve::models
