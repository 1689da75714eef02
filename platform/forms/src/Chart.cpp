#include "torve/forms/Chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Widgets.h"
#include "torve/forms/ColorContrast.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"

namespace torve::forms {

// The lines of every series, drawn over the plot area as one path per series that breaks at each
// gap, so a long series with many gaps stays a single item however many pieces it has.
class GapLines : public QGraphicsItem {
 public:
  explicit GapLines(QChart* chart) : QGraphicsItem(chart), chart_(chart) { setZValue(10); }
  void SetOwner(Chart* owner) { owner_ = owner; }
  void SetAxes(QAbstractAxis* x, QValueAxis* y, QValueAxis* y2) {
    x_ = x;
    y_ = y;
    y2_ = y2;
    prepareGeometryChange();
    update();
  }
  QRectF boundingRect() const override { return chart_->plotArea(); }
  // Where (row, value) of series `col` lies, in chart coordinates.
  QPointF PositionOf(int col, int row, double value) const;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  QChart* chart_;
  Chart* owner_ = nullptr;
  QAbstractAxis* x_ = nullptr;
  QValueAxis* y_ = nullptr;
  QValueAxis* y2_ = nullptr;
};

// The chart's widget: builds its drawing from the chart's data before it paints.
class ChartView : public QChartView {
 public:
  ChartView() : QChartView(new QChart), lines_(new GapLines(chart())) {
    setRenderHint(QPainter::Antialiasing, false);
  }
  void SetOwner(Chart* owner) {
    owner_ = owner;
    lines_->SetOwner(owner);
  }
  void Build();
  const GapLines& Lines() const { return *lines_; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (owner_ != nullptr && owner_->dirty_) Build();
    QChartView::paintEvent(event);
  }
  // A title in lines fits one width only: a resized chart breaks it again for its new width.
  void resizeEvent(QResizeEvent* event) override {
    QChartView::resizeEvent(event);
    if (owner_ != nullptr && !owner_->dirty_) SetTitle();
  }

 private:
  void SetTitle();

  Chart* owner_ = nullptr;
  GapLines* lines_;
};

namespace {

constexpr Color kDefaultSeriesColors[] = {colors::Red, RGB(0, 192, 0), colors::Blue,
                                          colors::Magenta};

bool IsDark(Color c) {
  return c.red * 299 + c.green * 587 + c.blue * 114 < 128000;
}

Qt::Alignment LegendAlignment(int location) {
  switch (location) {
    case 0:
    case 1:
    case 8:
      return Qt::AlignTop;
    case 4:
    case 5:
    case 6:
      return Qt::AlignBottom;
    case 2:
    case 3:
      return Qt::AlignLeft;
    default:
      return Qt::AlignRight;
  }
}

// The decimals a number pattern shows: "###0.0000" 4, "####0" 0; optional ones ("#" after the
// point) count.
int DecimalsOf(const std::string& pattern) {
  const auto point = pattern.find('.');
  if (point == std::string::npos) return 0;
  return static_cast<int>(std::count_if(pattern.begin() + static_cast<long>(point) + 1,
                                        pattern.end(),
                                        [](char c) { return c == '0' || c == '#'; }));
}

// The pattern of value labels by the size of the values an axis spans: four decimals under 10,
// three under 100, two under 1000, else one.
std::string PatternByMagnitude(double largest) {
  if (largest < 10) return "###0.0000";
  if (largest < 100) return "###0.000";
  if (largest < 1000) return "###0.00";
  return "###0.0";
}

// Where the labels of a value axis stand and what they read.
struct ValueTicks {
  double minimum = 0;  // the labelled ends
  double maximum = 1;
  double step = 1;  // between neighbouring labels
  int decimals = 0;
};

// A nice step for `divisions` parts of `span`: 1, 2, 2.5 or 5 times a power of ten, at least
// `least`.
double NiceStep(double span, int divisions, double least) {
  const double raw = std::max(span / divisions, least);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= raw * (1 - 1e-9)) return factor * power;
  }
  return 10 * power;
}

// The labels of a value axis. A set range keeps its ends and its divisions; an automatic one spans
// the values it carries on nice steps. Either is first widened, about its middle, until each
// division spans at least one unit of the labels' last digit, so that neighbouring labels differ
// (a series that never changes gives an empty range). The labels read the values they mark, to
// the decimals of the axis's pattern, or without one by the size of its values.
ValueTicks TicksOf(const AxisSettings& settings, double low, double high) {
  const int divisions = std::max(1, settings.autoScale ? 5 : settings.majorDivisions);
  double minimum = settings.autoScale ? low : settings.minimum;
  double maximum = settings.autoScale ? high : settings.maximum;
  if (!(minimum <= maximum)) {
    minimum = 0;
    maximum = 0;
  }
  const std::string pattern =
      settings.labelFormat.empty()
          ? PatternByMagnitude(std::max(std::fabs(minimum), std::fabs(maximum)))
          : settings.labelFormat;
  ValueTicks ticks;
  ticks.decimals = DecimalsOf(pattern);
  const double unit = std::pow(10.0, -ticks.decimals);
  const double least = divisions * unit;
  if (maximum - minimum < least * (1 - 1e-9)) {
    // On whole units of the last digit, so that each label reads its value.
    const double middle = (minimum + maximum) / 2;
    minimum = std::round((middle - least / 2) / unit) * unit;
    maximum = minimum + least;
  }
  if (settings.autoScale) {
    const double step = NiceStep(maximum - minimum, divisions, unit);
    const double first = std::floor(minimum / step + 1e-9) * step;
    const double last = std::ceil(maximum / step - 1e-9) * step;
    const int steps = std::max(1, static_cast<int>(std::lround((last - first) / step)));
    ticks.minimum = first;
    ticks.maximum = first + steps * step;
    ticks.step = step;
  } else {
    ticks.minimum = minimum;
    ticks.maximum = maximum;
    ticks.step = (maximum - minimum) / divisions;
  }
  return ticks;
}

// The room a value axis leaves beyond either end of its labels, as a share of their range: a line
// at the range's end is drawn inside the plot, not on the frame that hides it.
constexpr double kEndRoom = 0.05;

// The value written with `decimals` decimals; a value that rounds to zero reads 0, never -0.
QString ValueLabel(double value, int decimals) {
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;
  return QString::number(value, 'f', decimals);
}

// Builds a value axis from its settings (an automatic axis spans the values `low`..`high` it
// carries): a label at each of its ticks, reading the tick's value to the pattern's decimals, and
// room beyond its ends. The axis reserves the width of its widest label, so no label is cut.
QValueAxis* MakeValueAxis(const AxisSettings& settings, double low, double high, Color text) {
  const ValueTicks ticks = TicksOf(settings, low, high);
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setTruncateLabels(false);
  const double room = (ticks.maximum - ticks.minimum) * kEndRoom;
  axis->setRange(ticks.minimum - room, ticks.maximum + room);
  axis->setStartValue(ticks.minimum - room);
  const int steps = static_cast<int>(std::lround((ticks.maximum - ticks.minimum) / ticks.step));
  for (int k = 0; k <= steps; ++k) {
    const double at = ticks.minimum + k * ticks.step;
    axis->append(ValueLabel(at, ticks.decimals), at);
  }
  axis->setLabelsColor(ToQColor(text));
  axis->setGridLineColor(QColor(128, 128, 128));
  return axis;
}

}  // namespace

QPointF GapLines::PositionOf(int col, int row, double value) const {
  const QRectF plot = chart_->plotArea();
  const auto* x = static_cast<const QCategoryAxis*>(x_);
  const QValueAxis* y = owner_->secondary_[static_cast<std::size_t>(col - 1)] ? y2_ : y_;
  const double xSpan = x->max() - x->min();
  const double ySpan = y->max() - y->min();
  const double px = plot.left() + (xSpan > 0 ? (row - x->min()) / xSpan : 0.5) * plot.width();
  const double py = plot.bottom() - (ySpan > 0 ? (value - y->min()) / ySpan : 0.5) * plot.height();
  return {px, py};
}

void GapLines::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (owner_ == nullptr || x_ == nullptr || y_ == nullptr) return;
  const Chart& c = *owner_;
  painter->save();
  painter->setClipRect(chart_->plotArea());
  // The limit lines first: the data series are drawn over them.
  for (int col : c.DrawingOrder()) {
    QPainterPath path;
    bool joined = false;
    for (int row = 1; row <= c.rows_; ++row) {
      const double value = c.values_[static_cast<std::size_t>(row - 1) * c.columns_ + (col - 1)];
      if (c.IsGap(value)) {
        joined = false;
        continue;
      }
      const QPointF at = PositionOf(col, row, value);
      if (joined) {
        path.lineTo(at);
      } else {
        path.moveTo(at);
      }
      joined = true;
    }
    QPen pen(ToQColor(c.SeriesColor(col)));
    pen.setWidth(1);
    painter->setPen(pen);
    painter->drawPath(path);
  }
  painter->restore();
}

std::string PrintfFormatOf(const std::string& pattern) {
  return "%." + std::to_string(DecimalsOf(pattern)) + "f";
}

namespace {

// A title wider than `room` pixels broken into lines at blanks, each as wide as fits (a word wider
// than the room gets a line of its own), so that the chart shows it whole instead of cutting it.
QString TitleInLines(const QString& title, const QFont& font, int room) {
  const QFontMetrics metrics(font);
  if (room <= 0 || metrics.horizontalAdvance(title) <= room) return title;
  QStringList lines;
  QString line;
  for (const QString& word : title.split(' ', Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
      lines << line.toHtmlEscaped();
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty()) lines << line.toHtmlEscaped();
  return lines.join("<br>");
}

// The width the chart gives its title: its own width less the margins of its background and of
// its plot area, and the margin of the text's frame on either side.
int TitleRoom(QChart& chart) {
  constexpr int kTextFrameMargins = 16;
  qreal left = 0;
  qreal top = 0;
  qreal right = 0;
  qreal bottom = 0;
  chart.layout()->getContentsMargins(&left, &top, &right, &bottom);
  const QMargins plot = chart.margins();
  return static_cast<int>(chart.size().width() - left - right) - plot.left() - plot.right() -
         kTextFrameMargins;
}

}  // namespace

void ChartView::SetTitle() {
  const Chart& c = *owner_;
  QChart& chart = *this->chart();
  chart.setTitle(c.titleVisible_ ? TitleInLines(ToQ(c.title_), chart.titleFont(), TitleRoom(chart))
                                 : QString());
}

void ChartView::Build() {
  Chart& c = *owner_;
  c.dirty_ = false;
  QChart* chart = this->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  const Color text = IsDark(c.backdrop_) ? colors::White : colors::Black;
  chart->setBackgroundBrush(ToQColor(c.backdrop_));
  chart->setBackgroundRoundness(0);
  SetTitle();
  chart->setTitleBrush(ToQColor(ReadableOn(c.titleColor_, c.backdrop_)));
  chart->legend()->setVisible(c.legendVisible_);
  chart->legend()->setAlignment(LegendAlignment(c.legendLocation_));
  chart->legend()->setLabelColor(ToQColor(text));

  // Category axis: a label every divisionsPerLabel rows, from row 1; rows without a label text
  // get distinct blank texts, as the axis wants every label to differ.
  auto* xAxis = new QCategoryAxis;
  xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  xAxis->setLabelsColor(ToQColor(text));
  xAxis->setGridLineColor(QColor(128, 128, 128));
  const int rows = std::max(1, c.rows_);
  xAxis->setRange(rows == 1 ? 0.5 : 1, rows == 1 ? 1.5 : rows);
  const AxisSettings& xs = c.axes_[0];
  const int step = xs.autoScale ? std::max(1, rows / 10) : std::max(1, xs.divisionsPerLabel);
  int blanks = 0;
  for (int row = 1; row <= c.rows_; row += step) {
    std::string label = c.rowLabels_[static_cast<std::size_t>(row - 1)];
    if (label.empty() || !xs.labelTick)
      label = std::string(static_cast<std::size_t>(++blanks), ' ');
    xAxis->append(ToQ(label), row);
  }
  chart->addAxis(xAxis, Qt::AlignBottom);

  double low[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  double high[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  bool anySecondary = false;
  for (int col = 1; col <= c.columns_; ++col) {
    const bool secondary = c.secondary_[static_cast<std::size_t>(col - 1)];
    anySecondary = anySecondary || secondary;
    for (int row = 1; row <= c.rows_; ++row) {
      const double value = c.values_[static_cast<std::size_t>(row - 1) * c.columns_ + (col - 1)];
      if (c.IsGap(value)) continue;
      low[secondary] = std::min(low[secondary], value);
      high[secondary] = std::max(high[secondary], value);
    }
  }
  QValueAxis* yAxis = MakeValueAxis(c.axes_[1], low[0], high[0], text);
  chart->addAxis(yAxis, Qt::AlignLeft);
  QValueAxis* y2Axis = nullptr;
  if (anySecondary) {
    y2Axis = MakeValueAxis(c.axes_[2], low[1], high[1], text);
    chart->addAxis(y2Axis, Qt::AlignRight);
  }
  // One empty series per column carries its legend entry; the lines are drawn by GapLines.
  for (int col = 1; col <= c.columns_; ++col) {
    auto* series = new QLineSeries;
    series->setName(ToQ(c.ColumnLabel(col)));
    QPen pen(ToQColor(c.SeriesColor(col)));
    pen.setWidth(1);
    series->setPen(pen);
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(c.secondary_[static_cast<std::size_t>(col - 1)] ? y2Axis : yAxis);
  }
  lines_->SetAxes(xAxis, yAxis, y2Axis);
  // Lay the axes, title and legend out now, not at some later event: a chart rebuilt while it is
  // painted or printed (a print turns the backdrop white) would otherwise draw no legend.
  for (QGraphicsLayout* layout : {chart->layout(), chart->legend()->layout()}) {
    if (layout == nullptr) continue;
    layout->invalidate();
    layout->activate();
  }
}

Chart::Chart(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new ChartView),
      view_(static_cast<ChartView*>(Widget())) {
  view_->SetOwner(this);
  Events().Add("PointSelected", OnPointSelected);
  Events().Add("ChartSelected", OnChartSelected);
  Events().Add("PlotActivated", OnPlotActivated);
  SetColumnCount(1);
}

Chart::~Chart() {
  view_->SetOwner(nullptr);
}

void Chart::Changed() {
  dirty_ = true;
  // The drawing is the view's viewport, which an update of the view itself does not repaint.
  view_->viewport()->update();
}

void Chart::CheckColumn(int col) const {
  if (col < 1 || col > columns_) {
    throw std::out_of_range("chart " + Name() + " has no series " + std::to_string(col));
  }
}

void Chart::CheckCell(int row, int col) const {
  CheckColumn(col);
  if (row < 1 || row > rows_) {
    throw std::out_of_range("chart " + Name() + " has no row " + std::to_string(row));
  }
}

void Chart::SetColumnCount(int columns) {
  if (columns < 1) throw std::out_of_range("chart " + Name() + " needs at least one series");
  std::vector<double> values(static_cast<std::size_t>(rows_) * columns, 0.0);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < std::min(columns, columns_); ++c) {
      values[static_cast<std::size_t>(r) * columns + c] =
          values_[static_cast<std::size_t>(r) * columns_ + c];
    }
  }
  values_ = std::move(values);
  columns_ = columns;
  columnLabels_.resize(static_cast<std::size_t>(columns));
  secondary_.resize(static_cast<std::size_t>(columns), false);
  limitLines_.resize(static_cast<std::size_t>(columns), false);
  for (int c = static_cast<int>(seriesColors_.size()); c < columns; ++c) {
    seriesColors_.push_back(kDefaultSeriesColors[c % 4]);
  }
  column_ = std::min(column_, columns_);
  Changed();
}

void Chart::SetRowCount(int rows) {
  if (rows < 0) throw std::out_of_range("chart " + Name() + " cannot have negative rows");
  values_.resize(static_cast<std::size_t>(rows) * columns_, 0.0);
  rowLabels_.resize(static_cast<std::size_t>(rows));
  rows_ = rows;
  row_ = std::clamp(row_, 1, std::max(1, rows_));
  Changed();
}

double Chart::Value(int row, int col) const {
  CheckCell(row, col);
  return values_[static_cast<std::size_t>(row - 1) * columns_ + (col - 1)];
}

void Chart::SetValue(int row, int col, double value) {
  CheckCell(row, col);
  values_[static_cast<std::size_t>(row - 1) * columns_ + (col - 1)] = value;
  Changed();
}

std::vector<double> Chart::Series(int col) const {
  CheckColumn(col);
  std::vector<double> series;
  series.reserve(static_cast<std::size_t>(rows_));
  for (int row = 1; row <= rows_; ++row) series.push_back(Value(row, col));
  return series;
}

std::string Chart::RowLabel(int row) const {
  CheckCell(row, 1);
  return rowLabels_[static_cast<std::size_t>(row - 1)];
}

void Chart::SetRowLabel(int row, const std::string& label) {
  CheckCell(row, 1);
  rowLabels_[static_cast<std::size_t>(row - 1)] = label;
  Changed();
}

std::string Chart::ColumnLabel(int col) const {
  CheckColumn(col);
  return columnLabels_[static_cast<std::size_t>(col - 1)];
}

void Chart::SetColumnLabel(int col, const std::string& label) {
  CheckColumn(col);
  columnLabels_[static_cast<std::size_t>(col - 1)] = label;
  Changed();
}

void Chart::SetRow(int row) {
  CheckCell(row, column_);
  row_ = row;
}

void Chart::SetColumn(int col) {
  CheckColumn(col);
  column_ = col;
}

void Chart::SetAxis(AxisId axis, const AxisSettings& settings) {
  axes_[static_cast<int>(axis)] = settings;
  Changed();
}

bool Chart::OnSecondaryAxis(int col) const {
  CheckColumn(col);
  return secondary_[static_cast<std::size_t>(col - 1)];
}

void Chart::SetOnSecondaryAxis(int col, bool secondary) {
  CheckColumn(col);
  secondary_[static_cast<std::size_t>(col - 1)] = secondary;
  Changed();
}

bool Chart::IsLimitLine(int col) const {
  CheckColumn(col);
  return limitLines_[static_cast<std::size_t>(col - 1)];
}

void Chart::SetLimitLine(int col, bool limit) {
  CheckColumn(col);
  limitLines_[static_cast<std::size_t>(col - 1)] = limit;
  Changed();
}

std::vector<int> Chart::DrawingOrder() const {
  std::vector<int> order;
  for (const bool limits : {true, false}) {
    for (int col = 1; col <= columns_; ++col) {
      if (limitLines_[static_cast<std::size_t>(col - 1)] == limits) order.push_back(col);
    }
  }
  return order;
}

void Chart::SetTitle(const std::string& title) {
  title_ = title;
  Changed();
}

void Chart::SetTitleVisible(bool visible) {
  titleVisible_ = visible;
  Changed();
}

void Chart::SetTitleColor(Color color) {
  titleColor_ = color;
  Changed();
}

void Chart::SetLegendVisible(bool visible) {
  legendVisible_ = visible;
  Changed();
}

void Chart::SetLegendLocation(int location) {
  legendLocation_ = location;
  Changed();
}

Color Chart::SeriesColor(int col) const {
  CheckColumn(col);
  return seriesColors_[static_cast<std::size_t>(col - 1)];
}

void Chart::SetSeriesColor(int col, Color color) {
  CheckColumn(col);
  seriesColors_[static_cast<std::size_t>(col - 1)] = color;
  Changed();
}

void Chart::SetBackdropColor(Color color) {
  backdrop_ = color;
  Changed();
}

void Chart::SetGapMark(double mark) {
  gapMark_ = mark;
  Changed();
}

void Chart::CopyDesignFrom(const Control& model) {
  Control::CopyDesignFrom(model);
  const auto* chart = dynamic_cast<const Chart*>(&model);
  if (chart == nullptr) return;
  SetColumnCount(chart->columns_);
  seriesColors_ = chart->seriesColors_;
  secondary_ = chart->secondary_;
  limitLines_ = chart->limitLines_;
  std::copy(std::begin(chart->axes_), std::end(chart->axes_), std::begin(axes_));
  titleVisible_ = chart->titleVisible_;
  titleColor_ = chart->titleColor_;
  legendVisible_ = chart->legendVisible_;
  legendLocation_ = chart->legendLocation_;
  backdrop_ = chart->backdrop_;
  gapMark_ = chart->gapMark_;
  Changed();
}

void Chart::Refresh() {
  if (dirty_) view_->Build();
}

void Chart::CopyPicture() {
  Refresh();
  Env().Clipboard().SetImage(PictureAccess::Wrap(view_->grab().toImage()));
}

void Chart::ClickPoint(int series, int point) {
  CheckCell(point, series);
  if (!IsReachable()) return;
  OnClick.Fire();
  column_ = series;
  row_ = point;
  OnPointSelected.Fire(series, point);
}

void Chart::ClickOutsidePlot() {
  if (!IsReachable()) return;
  OnClick.Fire();
  OnChartSelected.Fire();
}

void Chart::DblClickPlot(int mouseFlags) {
  if (!IsReachable()) return;
  OnDblClick.Fire();
  OnPlotActivated.Fire(mouseFlags);
}

void Chart::HandleMouse(MouseAction action, int button, int shiftState, int pixelX, int pixelY) {
  Refresh();
  const QPointF at(pixelX, pixelY);
  const QPointF inScene = view_->mapToScene(at.toPoint());
  const bool inPlot = view_->chart()->plotArea().contains(inScene);
  const float x = static_cast<float>(pixelX * kTwipsPerPixel);
  const float y = static_cast<float>(pixelY * kTwipsPerPixel);
  switch (action) {
    case MouseAction::Press:
      OnMouseDown.Fire(button, shiftState, x, y);
      if (button != mouse::Left) return;
      if (!inPlot) {
        ClickOutsidePlot();
        return;
      }
      {
        // The drawn point nearest the pointer, if it lies within a few pixels.
        int bestSeries = 0;
        int bestRow = 0;
        double best = 6.0 * 6.0;
        for (int col = 1; col <= columns_; ++col) {
          for (int row = 1; row <= rows_; ++row) {
            const double value = values_[static_cast<std::size_t>(row - 1) * columns_ + (col - 1)];
            if (IsGap(value)) continue;
            const QPointF shown =
                view_->chart()->mapToScene(view_->Lines().PositionOf(col, row, value));
            const double dx = shown.x() - inScene.x();
            const double dy = shown.y() - inScene.y();
            if (dx * dx + dy * dy < best) {
              best = dx * dx + dy * dy;
              bestSeries = col;
              bestRow = row;
            }
          }
        }
        if (bestSeries >= 1 && bestSeries <= columns_) {
          ClickPoint(bestSeries, bestRow);
        } else {
          OnClick.Fire();
        }
      }
      return;
    case MouseAction::Release:
      OnMouseUp.Fire(button, shiftState, x, y);
      return;
    case MouseAction::DoubleClick:
      if (inPlot) {
        int flags = mouse_flags::Left;
        if (shiftState & shift::Shift) flags += mouse_flags::Shift;
        DblClickPlot(flags);
      } else {
        OnDblClick.Fire();
      }
      return;
  }
}

}  // namespace torve::forms
