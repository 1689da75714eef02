// The crossing of text, fonts, pointers and stacking between the program and the desktop, and
// how cell text is aligned.
#include <QFontDatabase>
#include <cctype>
#include <utility>

#include "Widgets.h"
#include "torve/forms/Alignment.h"
#include "torve/textio/Encoding.h"

namespace torve::forms {

QString ToQ(std::string_view cp1252) {
  return QString::fromStdString(textio::Cp1252ToUtf8(cp1252));
}

std::string FromQ(const QString& text) {
  return textio::Utf8ToCp1252(text.toStdString());
}

int CharCodeOf(QChar c) {
  if (c.unicode() == 0) return 0;
  const std::string byte = FromQ(QString(c));
  if (byte.size() != 1 || (byte[0] == '?' && c != QChar('?'))) return 0;
  return static_cast<unsigned char>(byte[0]);
}

namespace {

// The Windows faces the screens name, each with a face of the same character widths, so that texts
// sized for the Windows face fit their controls. A family the desktop has is drawn as it is; a
// Windows face it lacks in the face of its widths when that is installed; anything else in the
// fallback family.
constexpr std::pair<const char*, const char*> kSameWidthFaces[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"}};

}  // namespace

std::string ShownFamily(const Font& font) {
  const QString family = ToQ(font.name);
  if (QFontDatabase::hasFamily(family)) return font.name;
  for (const auto& [face, sameWidths] : kSameWidthFaces) {
    if (family.compare(face, Qt::CaseInsensitive) == 0 && QFontDatabase::hasFamily(sameWidths)) {
      return sameWidths;
    }
  }
  return kFallbackFamily;
}

QFont ToQFont(const Font& font) {
  QFont shown(ToQ(ShownFamily(font)));
  shown.setPointSizeF(font.size > 0 ? font.size : 8.25);
  shown.setBold(font.bold);
  return shown;
}

bool LooksNumeric(std::string_view text) {
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at - start;
  };
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = digitsFrom(i);
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits += digitsFrom(i);
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digitsFrom(i) == 0) return false;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size();
}

void ShowPointer(QWidget& widget, MousePointer pointer) {
  switch (pointer) {
    case MousePointer::Default:
      widget.unsetCursor();
      break;
    case MousePointer::IBeam:
      widget.setCursor(Qt::IBeamCursor);
      break;
    case MousePointer::Hourglass:
      widget.setCursor(Qt::WaitCursor);
      break;
    case MousePointer::Arrow:
      widget.setCursor(Qt::ArrowCursor);
      break;
  }
}

void Stack(QWidget& widget, int position) {
  if (position == 0) {
    widget.raise();
  } else {
    widget.lower();
  }
}

}  // namespace torve::forms
