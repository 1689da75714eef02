#include "torve/forms/Canvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "Widgets.h"
#include "torve/forms/Control.h"

namespace torve::forms {

Canvas::Canvas(QWidget& surface) : surface_(surface), image_(std::make_unique<QImage>()) {}

Canvas::~Canvas() = default;

void Canvas::Fit() {
  const QSize size = surface_.size().expandedTo(QSize(1, 1));
  if (image_->size() == size) return;
  // The drawing grows with the surface and keeps what was drawn; a smaller surface crops it.
  QImage grown(size.expandedTo(image_->size()), QImage::Format_ARGB32_Premultiplied);
  grown.fill(Qt::transparent);
  if (!image_->isNull()) {
    QPainter painter(&grown);
    painter.drawImage(0, 0, *image_);
  }
  *image_ = grown;
}

const QImage& Canvas::Image() {
  Fit();
  return *image_;
}

void Canvas::Scale(double x1, double y1, double x2, double y2) {
  userScale_ = true;
  scaleLeft_ = x1;
  scaleTop_ = y1;
  scaleWidth_ = x2 - x1;
  scaleHeight_ = y2 - y1;
}

void Canvas::ScaleTwips() {
  userScale_ = false;
  scaleLeft_ = scaleTop_ = 0;
}

double Canvas::ScaleWidth() const {
  return userScale_ ? scaleWidth_ : surface_.width() * kTwipsPerPixel;
}

double Canvas::ScaleHeight() const {
  return userScale_ ? scaleHeight_ : surface_.height() * kTwipsPerPixel;
}

double Canvas::ToPixelX(double x) const {
  if (!userScale_ || scaleWidth_ == 0) return x / kTwipsPerPixel;
  return (x - scaleLeft_) * surface_.width() / scaleWidth_;
}

double Canvas::ToPixelY(double y) const {
  if (!userScale_ || scaleHeight_ == 0) return y / kTwipsPerPixel;
  return (y - scaleTop_) * surface_.height() / scaleHeight_;
}

void Canvas::Cls() {
  Fit();
  image_->fill(Qt::transparent);
  CurrentX = ScaleLeft();
  CurrentY = ScaleTop();
  surface_.update();
}

void Canvas::Line(double x1, double y1, double x2, double y2, Color color) {
  Fit();
  QPainter painter(image_.get());
  QPen pen(ToQColor(color));
  pen.setWidth(DrawWidth);
  pen.setStyle(Style == DrawStyle::Dash  ? Qt::DashLine
               : Style == DrawStyle::Dot ? Qt::DotLine
                                         : Qt::SolidLine);
  painter.setPen(pen);
  painter.drawLine(QPointF(ToPixelX(x1), ToPixelY(y1)), QPointF(ToPixelX(x2), ToPixelY(y2)));
  CurrentX = x2;
  CurrentY = y2;
  surface_.update();
}

void Canvas::Print(const std::string& text) {
  Fit();
  QPainter painter(image_.get());
  painter.setFont(surface_.font());
  painter.setPen(ToQColor(ForeColor));
  const QFontMetricsF metrics(surface_.font());
  const QPointF at(ToPixelX(CurrentX), ToPixelY(CurrentY) + metrics.ascent());
  painter.drawText(at, QString::fromStdString(text));
  CurrentX = ScaleLeft();
  CurrentY += TextHeight(text);
  surface_.update();
}

double Canvas::TextWidth(const std::string& text) const {
  const double pixels =
      QFontMetricsF(surface_.font()).horizontalAdvance(QString::fromStdString(text));
  if (!userScale_ || surface_.width() == 0) return pixels * kTwipsPerPixel;
  return pixels * scaleWidth_ / surface_.width();
}

double Canvas::TextHeight(const std::string& /*text*/) const {
  const double pixels = QFontMetricsF(surface_.font()).height();
  if (!userScale_ || surface_.height() == 0) return pixels * kTwipsPerPixel;
  return pixels * scaleHeight_ / surface_.height();
}

}  // namespace torve::forms
