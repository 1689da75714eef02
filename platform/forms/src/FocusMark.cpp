#include "FocusMark.h"

#include <QPalette>

namespace torve::forms {

void FocusMark::Follow(QWidget* widget) {
  if (widget == nullptr) {
    if (frame_ != nullptr) frame_->setWidget(nullptr);
    return;
  }
  if (frame_ == nullptr) {
    frame_ = new QFocusFrame(widget->parentWidget());
    // The frame is drawn in its text colour: the highlight of the desktop's palette.
    QPalette palette = frame_->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::Highlight));
    frame_->setPalette(palette);
  }
  frame_->setWidget(widget);
}

}  // namespace torve::forms
