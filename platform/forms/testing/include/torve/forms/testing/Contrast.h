#pragma once
// How well a text colour reads on its background, for tests of what screens show.

#include <QPalette>
#include <QWidget>

#include "torve/forms/Color.h"
#include "torve/forms/ColorContrast.h"

namespace torve::forms::testing {

using forms::ContrastRatio;
using forms::kReadableContrast;

// The contrast of the text `widget` draws, in its present state, with what its text lies on: its
// own background where it fills one, else that of the nearest widget holding it that does.
inline double DrawnTextContrast(const QWidget& widget) {
  const auto colorOf = [](const QWidget& w, QPalette::ColorRole role) {
    const QColor c = w.palette().color(w.isEnabled() ? QPalette::Active : QPalette::Disabled, role);
    return RGB(c.red(), c.green(), c.blue());
  };
  const QWidget* filled = &widget;
  while (filled->parentWidget() != nullptr && !filled->autoFillBackground()) {
    filled = filled->parentWidget();
  }
  return ContrastRatio(colorOf(widget, widget.foregroundRole()),
                       colorOf(*filled, filled->backgroundRole()));
}

}  // namespace torve::forms::testing
