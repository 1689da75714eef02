/*
 * Measures how well two colours can be told apart and, when a text colour is too close to its
 * background, moves it toward black or white until it reads. Luminance feeds ContrastRatio, which
 * judges both the given text colour and each candidate from Mix; no state is kept.
 */
#include "torve/forms/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace torve::forms {
namespace {

double Luminance(Color c) {
  const auto linear = [](int component) {
    const double v = component / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

Color Mix(Color from, Color to, double share) {
  const auto part = [share](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * share));
  };
  return RGB(part(from.red, to.red), part(from.green, to.green), part(from.blue, to.blue));
}

}  // namespace

double ContrastRatio(Color a, Color b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Lighter over darker, so the order of the arguments does not matter: black with white gives
  // 1.05 / 0.05 = 21, equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color ReadableOn(Color text, Color background) {
  if (ContrastRatio(text, background) >= kReadableContrast) return text;
  const Color toward =
      ContrastRatio(colors::Black, background) >= ContrastRatio(colors::White, background)
          ? colors::Black
          : colors::White;
  // The least share of the mix that reads, in steps of a twentieth.
  for (int step = 1; step < 20; ++step) {
    const Color mixed = Mix(text, toward, step / 20.0);
    if (ContrastRatio(mixed, background) >= kReadableContrast) return mixed;
  }
  return toward;
}

}  // namespace torve::forms
