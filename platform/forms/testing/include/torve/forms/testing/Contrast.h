#pragma once
// How well a text colour reads on its background, for tests of what screens show.

#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "torve/forms/Color.h"

namespace torve::forms::testing {

// The contrast ratio of two colours as the web's readability guidelines (WCAG 2) define it: 1 for
// one colour on itself, 21 for black on white. Body text wants at least 4.5.
inline double ContrastRatio(Color a, Color b) {
  const auto luminance = [](Color c) {
    const auto linear = [](int component) {
      const double v = component / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline constexpr double kReadableContrast = 4.5;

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
