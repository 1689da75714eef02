#pragma once
// The mark around the control that has the focus (internal): a frame in the desktop's highlight
// colour just outside the control's widget, drawn whatever the widget's own style shows of its
// focus, so that the keyboard's place can always be seen.

#include <QFocusFrame>
#include <QPointer>
#include <QWidget>

namespace torve::forms {

class FocusMark {
 public:
  // Puts the mark around `widget`; null takes it away.
  void Follow(QWidget* widget);

 private:
  // The frame lives among the marked widget's siblings; it goes when they go.
  QPointer<QFocusFrame> frame_;
};

}  // namespace torve::forms
