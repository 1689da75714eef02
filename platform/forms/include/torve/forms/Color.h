#pragma once
// A colour as red, green and blue components 0..255.

#include <cstdint>

namespace torve::forms {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  bool operator==(const Color&) const = default;
};

inline constexpr Color RGB(int red, int green, int blue) {
  return Color{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
               static_cast<std::uint8_t>(blue)};
}

namespace colors {
inline constexpr Color Black = RGB(0, 0, 0);
inline constexpr Color White = RGB(255, 255, 255);
inline constexpr Color Red = RGB(255, 0, 0);
inline constexpr Color Green = RGB(0, 255, 0);
inline constexpr Color Blue = RGB(0, 0, 255);
inline constexpr Color Yellow = RGB(255, 255, 0);
inline constexpr Color Cyan = RGB(0, 255, 255);
inline constexpr Color Magenta = RGB(255, 0, 255);
// Face colour of buttons, fixed grid cells and dialog backgrounds.
inline constexpr Color ButtonFace = RGB(192, 192, 192);
}  // namespace colors

}  // namespace torve::forms
