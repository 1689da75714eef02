#pragma once
// Horizontal alignment of the text of labels and grid cells.

namespace torve::forms {

enum class Alignment { Left, Right, Center };

}  // namespace torve::forms
