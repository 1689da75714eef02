#pragma once
// A font as screens name it: family, size in points and weight. A family the desktop does not have
// is drawn in the fallback family at the same size and weight.

#include <string>

namespace torve::forms {

struct Font {
  std::string name = "MS Sans Serif";
  double size = 8.25;
  bool bold = false;

  bool operator==(const Font&) const = default;
};

// The family a font is drawn in: its own when the desktop has it, else the fallback.
std::string ShownFamily(const Font& font);
// The family drawn for fonts whose own family is missing.
inline constexpr const char* kFallbackFamily = "DejaVu Sans";

}  // namespace torve::forms
