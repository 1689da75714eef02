#include "torve/workbench/WorkflowPictures.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace torve::workbench {
namespace {

constexpr int kWidth = 150;
constexpr int kHeight = 100;

// A trend through `points` values (0 bottom .. 1 top) across the picture's width.
QPainterPath Trend(const std::vector<double>& values) {
  QPainterPath path;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = 10 + (kWidth - 20) * static_cast<double>(i) / (values.size() - 1);
    const double y = kHeight - 12 - (kHeight - 24) * values[i];
    if (i == 0) {
      path.moveTo(x, y);
    } else {
      path.lineTo(x, y);
    }
  }
  return path;
}

std::vector<double> StepResponse(double dead, double tau, int points) {
  std::vector<double> values;
  for (int i = 0; i < points; ++i) {
    const double t = static_cast<double>(i) / (points - 1);
    values.push_back(t < dead ? 0.1 : 0.1 + 0.75 * (1 - std::exp(-(t - dead) / tau)));
  }
  return values;
}

void Draw(QPainter& p, WorkflowPicture picture) {
  const QPen trend(QColor(255, 220, 0), 3);
  const QPen limit(QColor(255, 80, 80), 2, Qt::DashLine);
  const QPen data(QColor(120, 200, 255), 2);
  switch (picture) {
    case WorkflowPicture::ControllerName:
      p.setPen(QPen(Qt::white, 2));
      for (int row = 0; row < 4; ++row) {
        p.drawRect(25, 14 + row * 19, 100, 14);
        p.fillRect(27, 16 + row * 19, 30, 11, row == 1 ? QColor(0, 200, 0) : QColor(90, 90, 160));
      }
      break;
    case WorkflowPicture::Goals:
      p.setPen(limit);
      p.drawLine(10, 30, 140, 30);
      p.drawLine(10, 70, 140, 70);
      p.setPen(trend);
      p.drawPath(Trend({0.95, 0.8, 0.62, 0.55, 0.5, 0.52, 0.5, 0.49, 0.5}));
      break;
    case WorkflowPicture::Identification:
      p.setPen(data);
      for (int i = 0; i < 26; ++i) {
        const double x = 10 + i * 5;
        const double y = 60 - 28 * std::sin(i * 0.45) + ((i * 37) % 11) - 5;
        p.drawPoint(QPointF(x, y));
        p.drawEllipse(QPointF(x, y), 1.5, 1.5);
      }
      p.setPen(trend);
      p.drawPath(Trend({0.5, 0.72, 0.84, 0.78, 0.55, 0.3, 0.18, 0.24, 0.45, 0.68}));
      break;
    case WorkflowPicture::Models:
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(10, 88, 140, 88);
      p.drawLine(10, 88, 10, 10);
      p.setPen(trend);
      p.drawPath(Trend(StepResponse(0.15, 0.2, 30)));
      p.setPen(data);
      p.drawPath(Trend(StepResponse(0.05, 0.35, 30)));
      break;
    case WorkflowPicture::Tuning:
      p.setPen(QPen(Qt::white, 2));
      for (int k = 0; k < 3; ++k) {
        const int x = 35 + k * 40;
        p.drawLine(x, 15, x, 85);
        p.fillRect(x - 10, 25 + k * 18, 20, 10, QColor(0, 200, 0));
      }
      break;
    case WorkflowPicture::Simulation:
      p.setPen(limit);
      p.drawLine(10, 35, 140, 35);
      p.setPen(trend);
      p.drawPath(Trend({0.2, 0.22, 0.4, 0.55, 0.62, 0.66, 0.67, 0.67, 0.67}));
      p.setPen(QPen(QColor(0, 220, 0), 2));
      p.drawPath(Trend({0.3, 0.3, 0.6, 0.6, 0.5, 0.5, 0.45, 0.45, 0.45}));
      break;
    case WorkflowPicture::Online:
      p.setPen(QPen(Qt::white, 2));
      p.drawRect(20, 30, 40, 55);
      p.drawRect(90, 15, 40, 70);
      p.drawLine(60, 55, 90, 55);
      p.fillRect(25, 35, 10, 10, QColor(0, 220, 0));
      p.fillRect(95, 20, 10, 10, QColor(0, 220, 0));
      break;
    case WorkflowPicture::Wizard: {
      p.setPen(QPen(QColor(255, 220, 0), 2));
      QPainterPath star;
      for (int k = 0; k < 10; ++k) {
        const double r = k % 2 == 0 ? 38 : 15;
        const double a = -M_PI / 2 + k * M_PI / 5;
        const QPointF point(75 + r * std::cos(a), 52 + r * std::sin(a));
        if (k == 0) {
          star.moveTo(point);
        } else {
          star.lineTo(point);
        }
      }
      star.closeSubpath();
      p.drawPath(star);
      break;
    }
  }
}

}  // namespace

void ShowWorkflowPicture(forms::Image& image, WorkflowPicture picture) {
  QPixmap pixmap(kWidth, kHeight);
  pixmap.fill(QColor(0, 0, 96));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Draw(painter, picture);
  painter.end();
  auto* label = static_cast<QLabel*>(image.Widget());
  label->setPixmap(pixmap);
  label->setScaledContents(true);
}

}  // namespace torve::workbench
