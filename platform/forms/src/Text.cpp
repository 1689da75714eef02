// The crossing of text, fonts and pointers between the program and the desktop.
#include <QFontDatabase>

#include "Widgets.h"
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

std::string ShownFamily(const Font& font) {
  const QString family = ToQ(font.name);
  return QFontDatabase::hasFamily(family) ? font.name : kFallbackFamily;
}

QFont ToQFont(const Font& font) {
  QFont shown(ToQ(ShownFamily(font)));
  shown.setPointSizeF(font.size > 0 ? font.size : 8.25);
  shown.setBold(font.bold);
  return shown;
}

Qt::CursorShape ToCursorShape(MousePointer pointer) {
  switch (pointer) {
    case MousePointer::IBeam:
      return Qt::IBeamCursor;
    case MousePointer::Hourglass:
      return Qt::WaitCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace torve::forms
