#pragma once
// Placing a window in the middle of an area of the screen.

#include "torve/forms/Form.h"

namespace torve::workbench {

// Sizes `form` to `width` x `height` twips and centres it on `area`.
inline void CentreForm(forms::Form& form, double width, double height,
                       const forms::ScreenArea& area) {
  form.Move(area.left + (area.width - width) / 2, area.top + (area.height - height) / 2, width,
            height);
}

}  // namespace torve::workbench
