#pragma once
// A left-button press and release sent to a desktop widget as the window system would send them.

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace torve::forms::testing {

inline void PressAndRelease(QWidget& widget, QPoint at) {
  const QPoint global = widget.mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
}

}  // namespace torve::forms::testing
