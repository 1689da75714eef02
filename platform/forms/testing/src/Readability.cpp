/*
 * Checks that the texts of a form can be read, and counts the pixels a chart series leaves in its
 * plot. UnreadableTexts goes through the visible controls: labels and check boxes are tested for
 * contrast, charts also for axis labels that are cut, repeated or wrong and for lines touching the
 * edge of their axis. The helpers append a sentence for each fault to one shared vector, so an
 * empty result means nothing was found. Charts are refreshed before they are measured, because the
 * helpers read positions and colours from the chart as it is laid out.
 */
#include "torve/forms/testing/Readability.h"

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QMainWindow>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "torve/forms/Chart.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/Label.h"
#include "torve/forms/testing/Contrast.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms::testing {
namespace {

// Large text reads with less contrast: 18 points, or 14 points bold.
double NeededContrast(const QFont& font) {
  // Qt gives -1 here for a font sized in pixels, which then counts as small text and has to meet
  // the higher contrast.
  const double points = font.pointSizeF();
  const bool large = points >= 18 || (points >= 14 && font.bold());
  return large ? kLargeTextContrast : kReadableContrast;
}

Color Of(const QColor& c) {
  return RGB(c.red(), c.green(), c.blue());
}

void Check(std::vector<std::string>& found, const std::string& where, const QColor& text,
           const QColor& background, const QFont& font) {
  const double ratio = ContrastRatio(Of(text), Of(background));
  if (ratio >= NeededContrast(font)) return;
  std::ostringstream what;
  // With std::fixed this means two decimals. The test above uses the unrounded ratio, so a value a
  // hair under the limit can be printed as the limit itself.
  what.precision(2);
  what << where << ": contrast " << std::fixed << ratio << " (" << text.name().toStdString()
       << " on " << background.name().toStdString() << ")";
  found.push_back(what.str());
}

void CheckChartTexts(std::vector<std::string>& found, const std::string& name, QChart& chart) {
  // Chart texts are judged by the colours set on the chart, not by drawn pixels, and all against
  // the colour of the background brush.
  const QColor backdrop = chart.backgroundBrush().color();
  if (!chart.title().isEmpty()) {
    Check(found, name + " title", chart.titleBrush().color(), backdrop, chart.titleFont());
  }
  for (const QAbstractAxis* axis : chart.axes()) {
    if (axis->isVisible() && axis->labelsVisible()) {
      Check(found, name + " axis labels", axis->labelsColor(), backdrop, axis->labelsFont());
    }
  }
  if (chart.legend()->isVisible()) {
    Check(found, name + " legend", chart.legend()->labelColor(), backdrop, chart.legend()->font());
  }
}

// Each line of `chart` lies strictly inside its value axis.
void CheckLinesInside(std::vector<std::string>& found, const Chart& chart, QChart& drawn) {
  for (const QAbstractAxis* a : drawn.axes(Qt::Vertical)) {
    const auto* axis = qobject_cast<const QValueAxis*>(a);
    if (axis == nullptr) continue;
    // The side an axis stands on tells which lines belong to it: right for the secondary axis,
    // otherwise the primary one.
    const bool secondary = a->alignment() == Qt::AlignRight;
    for (int col = 1; col <= chart.ColumnCount(); ++col) {
      if (chart.OnSecondaryAxis(col) != secondary) continue;
      for (const double value : chart.Series(col)) {
        // NaN is the one value that differs from itself, so the second test skips it. Values at or
        // below the gap mark are no points of the line.
        if (value <= chart.GapMark() || value != value) continue;
        // Touching the limit counts as a fault too: on an axis 0..10 a value of exactly 10 is
        // reported.
        if (value <= axis->min() || value >= axis->max()) {
          found.push_back(chart.DesktopName() + " line " + std::to_string(col) + " at " +
                          std::to_string(value) + " on the edge of its axis " +
                          std::to_string(axis->min()) + ".." + std::to_string(axis->max()));
          // One report per line is enough, so the rest of its values are passed over.
          break;
        }
      }
    }
  }
}

// A label the chart shows beside its plot, with the height in scene coordinates of its middle.
struct ShownLabel {
  double middle;
  QString text;
};

// The labels the chart shows beside its plot on one side (left: the primary value axis, right: the
// secondary one), top to bottom, as drawn.
std::vector<ShownLabel> ValueAxisLabels(QChartView& view, bool right) {
  QChart& chart = *view.chart();
  const QRectF plot = chart.mapRectToScene(chart.plotArea());
  std::vector<ShownLabel> labels;
  // The labels are found by searching the scene for text items, so legend entries, hidden items
  // and blank texts have to be sorted out first.
  for (QGraphicsItem* item : view.scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (text == nullptr || !text->isVisible() || chart.legend()->isAncestorOf(text) ||
        text->toPlainText().trimmed().isEmpty()) {
      continue;
    }
    const QRectF at = text->sceneBoundingRect();
    const double middle = at.center().y();
    // A label at the end of an axis is centred on the plot's edge, so half its height may stick
    // out. With the plot's top at 50 and a label 16 high, middles from 42 down are kept. This
    // drops a title higher up.
    if (middle < plot.top() - at.height() / 2 || middle > plot.bottom() + at.height() / 2) continue;
    // A label must lie wholly beside the plot on the wanted side; one that reaches into the plot
    // belongs to neither side.
    if (right ? at.left() < plot.right() : at.right() > plot.left()) continue;
    labels.push_back({middle, text->toPlainText()});
  }
  // Scene y grows downwards, so ascending order is top to bottom. CheckValueLabels relies on it to
  // compare neighbours.
  std::sort(labels.begin(), labels.end(),
            [](const auto& a, const auto& b) { return a.middle < b.middle; });
  return labels;
}

// The decimals value labels show by the size of the values: four under 10, three under 100, two
// under 1000, else one.
int DecimalsByMagnitude(double largest) {
  if (largest < 10) return 4;
  if (largest < 100) return 3;
  if (largest < 1000) return 2;
  return 1;
}

// Each label of a value axis reads the value at its place on the axis, to the decimals labels of
// values of that size show (one more where the largest label is a rounded-up power of ten).
void CheckLabelValues(std::vector<std::string>& found, const std::string& axisName,
                      const std::vector<ShownLabel>& labels, const QValueAxis& axis,
                      const QRectF& plot) {
  double largest = 0;
  for (const ShownLabel& label : labels) {
    // A text that is no number converts to 0 and so cannot raise the largest value.
    largest = std::max(largest, std::fabs(label.text.toDouble()));
  }
  // The exception for powers of ten covers a value such as 9.99996: shown with four decimals it
  // reads 10.0000, while a largest value of 10 asks for three.
  const int decimals = DecimalsByMagnitude(largest);
  const double perPixel = (axis.max() - axis.min()) / plot.height();
  for (const ShownLabel& label : labels) {
    const QString text = label.text.trimmed();
    bool isNumber = false;
    const double shown = text.toDouble(&isNumber);
    const qsizetype point = text.indexOf('.');
    const int labelDecimals = point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
    // The value is measured up from the plot's bottom: on an axis 0..100 with a plot 200 high, a
    // pixel is worth 0.5, and a label 50 above the bottom marks 25.
    const double marked = axis.min() + (plot.bottom() - label.middle) * perPixel;
    // Allows for rounding in the last decimal shown plus two pixels of placement: with one decimal
    // and 0.5 per pixel that is 0.05 + 1 = 1.05.
    const double tolerance = 0.5 * std::pow(10.0, -labelDecimals) + 2 * perPixel;
    std::ostringstream what;
    what << axisName << text.toStdString() << "\" ";
    // This test comes first because a failed conversion leaves 0 in shown, which the later tests
    // would take for a real value. Each label gets one fault at most from this chain.
    if (!isNumber) {
      found.push_back(what.str() + "is no number");
    } else if (text.startsWith('-') && shown == 0) {
      found.push_back(what.str() + "reads minus zero");
    } else if (labelDecimals != decimals &&
               !(labelDecimals == decimals + 1 && largest == std::pow(10.0, 4 - decimals))) {
      what << "has " << labelDecimals << " decimals where values of " << largest << " show "
           << decimals;
      found.push_back(what.str());
    } else if (std::fabs(shown - marked) > tolerance) {
      what.precision(8);
      what << "marks " << marked;
      found.push_back(what.str());
    }
  }
}

// Each label of the value axes reads whole and reads the value it marks, and no two neighbours
// read alike.
void CheckValueLabels(std::vector<std::string>& found, const std::string& name, QChartView& view) {
  QChart& chart = *view.chart();
  const QRectF plot = chart.mapRectToScene(chart.plotArea());
  for (const bool right : {false, true}) {
    const std::vector<ShownLabel> labels = ValueAxisLabels(view, right);
    const std::string axisName = name + (right ? " right" : " left") + " axis label \"";
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const QString& text = labels[i].text;
      // 0x2026 is the single-character ellipsis. A cut number is also reported by CheckLabelValues
      // as no number if its side has a value axis.
      if (text.contains("...") || text.contains(QChar(0x2026))) {
        found.push_back(axisName + text.toStdString() + "\" cut short");
      } else if (i > 0 && text == labels[i - 1].text) {
        found.push_back(axisName + text.toStdString() + "\" twice");
      }
    }
    for (const QAbstractAxis* a : chart.axes(Qt::Vertical)) {
      const auto* axis = qobject_cast<const QValueAxis*>(a);
      // Labels were collected by side, so they are compared with the value axis standing on that
      // same side.
      if (axis != nullptr && (a->alignment() == Qt::AlignRight) == right) {
        CheckLabelValues(found, axisName, labels, *axis, plot);
      }
    }
  }
}

}  // namespace

// Counts exact matches with the series colour, so pixels blended at a line's edges are left out,
// and anything else in the plot drawn in that colour is counted. A chart without a chart view
// gives 0.
int DrawnPixelsOf(Chart& chart, int series) {
  auto* view = qobject_cast<QChartView*>(DesktopWidgetOf(chart));
  if (view == nullptr) return 0;
  chart.Refresh();
  const QImage image = view->grab().toImage();
  const QRect plot =
      view->mapFromScene(view->chart()->mapRectToScene(view->chart()->plotArea())).boundingRect();
  const Color color = chart.SeriesColor(series);
  const QRgb wanted = qRgb(color.red, color.green, color.blue);
  // The grabbed image is in device pixels but the plot rectangle is in view coordinates: at a
  // ratio of 2, x = 100 reads image column 200. One pixel is sampled per view coordinate, so the
  // count does not grow with the ratio.
  const double scale = image.devicePixelRatio();
  int count = 0;
  for (int y = plot.top(); y <= plot.bottom(); ++y) {
    for (int x = plot.left(); x <= plot.right(); ++x) {
      const QPoint pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
      // The mask drops the alpha byte, so the colours are compared by red, green and blue alone.
      if (image.valid(pixel) && (image.pixel(pixel) & 0xFFFFFF) == (wanted & 0xFFFFFF)) ++count;
    }
  }
  return count;
}

std::vector<std::string> UnreadableTexts(const Form& form) {
  QMainWindow* window = DesktopWindowOf(form);
  if (window == nullptr) return {form.Name() + ": no window on the desktop"};
  std::vector<std::string> found;
  for (Control* control : form.Controls()) {
    QWidget* widget = DesktopWidgetOf(*control);
    // Visibility is asked relative to the window, so the check also works while the window itself
    // is not shown.
    if (widget == nullptr || !widget->isVisibleTo(window)) continue;
    if (auto* chart = dynamic_cast<Chart*>(control)) {
      auto* view = qobject_cast<QChartView*>(widget);
      if (view == nullptr) continue;
      chart->Refresh();
      CheckChartTexts(found, chart->DesktopName(), *view->chart());
      CheckValueLabels(found, chart->DesktopName(), *view);
      CheckLinesInside(found, *chart, *view->chart());
    } else if (dynamic_cast<const Label*>(control) != nullptr ||
               dynamic_cast<const CheckBox*>(control) != nullptr) {
      auto* label = qobject_cast<QLabel*>(widget);
      auto* box = qobject_cast<QAbstractButton*>(widget);
      // A widget that is neither a QLabel nor a button yields an empty caption and is skipped, as
      // is a control with a blank one.
      const QString caption = label != nullptr ? label->text() : box != nullptr ? box->text() : "";
      if (caption.trimmed().isEmpty()) continue;
      const double ratio = DrawnTextContrast(*widget);
      if (ratio < NeededContrast(widget->font())) {
        std::ostringstream what;
        what.precision(2);
        what << control->DesktopName() << " \"" << caption.toStdString() << "\": contrast "
             << std::fixed << ratio;
        found.push_back(what.str());
      }
    }
  }
  return found;
}

}  // namespace torve::forms::testing
