#include "torve/forms/Canvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "Widgets.h"
#include "torve/forms/Control.h"

namespace torve::forms {

Canvas::Canvas(QWidget& surface) : surface_(&surface), image_(std::make_unique<QImage>()) {}

Canvas::Canvas(double widthTwips, double heightTwips)
    : fixedWidth_(std::max(1, ToPixels(widthTwips))),
      fixedHeight_(std::max(1, ToPixels(heightTwips))),
      image_(std::make_unique<QImage>()) {}

Canvas::~Canvas() = default;

int Canvas::SurfaceWidth() const {
  return surface_ != nullptr ? surface_->width() : fixedWidth_;
}
int Canvas::SurfaceHeight() const {
  return surface_ != nullptr ? surface_->height() : fixedHeight_;
}

void Canvas::Changed() {
  if (surface_ != nullptr) surface_->update();
}

void Canvas::Fit() {
  const QSize size = QSize(SurfaceWidth(), SurfaceHeight()).expandedTo(QSize(1, 1));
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

Picture Canvas::Snapshot() {
  Fit();
  return PictureAccess::Wrap(image_->copy(0, 0, SurfaceWidth(), SurfaceHeight()));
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
  return userScale_ ? scaleWidth_ : SurfaceWidth() * kTwipsPerPixel;
}

double Canvas::ScaleHeight() const {
  return userScale_ ? scaleHeight_ : SurfaceHeight() * kTwipsPerPixel;
}

double Canvas::ToPixelX(double x) const {
  if (!userScale_ || scaleWidth_ == 0) return x / kTwipsPerPixel;
  return (x - scaleLeft_) * SurfaceWidth() / scaleWidth_;
}

double Canvas::ToPixelY(double y) const {
  if (!userScale_ || scaleHeight_ == 0) return y / kTwipsPerPixel;
  return (y - scaleTop_) * SurfaceHeight() / scaleHeight_;
}

void Canvas::Cls() {
  Fit();
  image_->fill(Qt::transparent);
  CurrentX = ScaleLeft();
  CurrentY = ScaleTop();
  Changed();
}

void Canvas::Fill(Color color) {
  Fit();
  image_->fill(ToQColor(color));
  Changed();
}

void Canvas::SetPen(QPainter& painter, Color color) const {
  QPen pen(ToQColor(color));
  pen.setWidth(DrawWidth);
  pen.setStyle(Style == DrawStyle::Dash  ? Qt::DashLine
               : Style == DrawStyle::Dot ? Qt::DotLine
                                         : Qt::SolidLine);
  painter.setPen(pen);
  painter.setRenderHint(QPainter::Antialiasing, DrawWidth > 1);
}

void Canvas::Line(double x1, double y1, double x2, double y2, Color color) {
  Fit();
  QPainter painter(image_.get());
  SetPen(painter, color);
  painter.drawLine(QPointF(ToPixelX(x1), ToPixelY(y1)), QPointF(ToPixelX(x2), ToPixelY(y2)));
  CurrentX = x2;
  CurrentY = y2;
  Changed();
}

void Canvas::Box(double x1, double y1, double x2, double y2, Color color, bool filled) {
  Fit();
  QPainter painter(image_.get());
  const QRectF box =
      QRectF(QPointF(ToPixelX(x1), ToPixelY(y1)), QPointF(ToPixelX(x2), ToPixelY(y2))).normalized();
  if (filled) {
    painter.fillRect(box, ToQColor(color));
  } else {
    SetPen(painter, color);
    painter.drawRect(box);
  }
  CurrentX = x2;
  CurrentY = y2;
  Changed();
}

void Canvas::Circle(double x, double y, double radius, Color color) {
  Fit();
  QPainter painter(image_.get());
  SetPen(painter, color);
  const double rx = std::abs(ToPixelX(x + radius) - ToPixelX(x));
  const double ry = userScale_ ? rx : std::abs(ToPixelY(y + radius) - ToPixelY(y));
  painter.drawEllipse(QPointF(ToPixelX(x), ToPixelY(y)), rx, ry);
  CurrentX = x;
  CurrentY = y;
  Changed();
}

namespace {
QFont SurfaceFont(const QWidget* surface) {
  return surface != nullptr ? surface->font() : QFont();
}
}  // namespace

void Canvas::Print(const std::string& text) {
  Fit();
  QPainter painter(image_.get());
  const QFont font = SurfaceFont(surface_);
  painter.setFont(font);
  painter.setPen(ToQColor(ForeColor));
  const QFontMetricsF metrics(font);
  const QPointF at(ToPixelX(CurrentX), ToPixelY(CurrentY) + metrics.ascent());
  painter.drawText(at, ToQ(text));
  CurrentX = ScaleLeft();
  CurrentY += TextHeight(text);
  Changed();
}

double Canvas::TextWidth(const std::string& text) const {
  const double pixels = QFontMetricsF(SurfaceFont(surface_)).horizontalAdvance(ToQ(text));
  if (!userScale_ || SurfaceWidth() == 0) return pixels * kTwipsPerPixel;
  return pixels * scaleWidth_ / SurfaceWidth();
}

double Canvas::TextHeight(const std::string& /*text*/) const {
  const double pixels = QFontMetricsF(SurfaceFont(surface_)).height();
  if (!userScale_ || SurfaceHeight() == 0) return pixels * kTwipsPerPixel;
  return pixels * scaleHeight_ / SurfaceHeight();
}

}  // namespace torve::forms
