#include "torve/forms/Chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Widgets.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"

namespace torve::forms {

// The chart's widget: builds its drawing from the chart's data before it paints.
class ChartView : public QChartView {
 public:
  ChartView() : QChartView(new QChart) { setRenderHint(QPainter::Antialiasing, false); }
  void SetOwner(Chart* owner) { owner_ = owner; }
  void Build();

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (owner_ != nullptr && owner_->dirty_) Build();
    QChartView::paintEvent(event);
  }

 private:
  Chart* owner_ = nullptr;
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

// Builds a value axis from its settings; an automatic axis spans the values it carries.
QValueAxis* MakeValueAxis(const AxisSettings& settings, double low, double high, Color text) {
  auto* axis = new QValueAxis;
  if (settings.autoScale) {
    if (!(low <= high)) {
      low = 0;
      high = 1;
    } else if (low == high) {
      low -= 0.5;
      high += 0.5;
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
  } else {
    axis->setRange(settings.minimum, settings.maximum);
    axis->setTickCount(std::max(2, settings.majorDivisions + 1));
  }
  if (!settings.labelFormat.empty()) {
    axis->setLabelFormat(QString::fromStdString(PrintfFormatOf(settings.labelFormat)));
  }
  axis->setLabelsColor(ToQColor(text));
  axis->setGridLineColor(QColor(128, 128, 128));
  return axis;
}

}  // namespace

std::vector<std::vector<std::pair<int, double>>> SplitAtGaps(const std::vector<double>& values,
                                                             double gapMark) {
  std::vector<std::vector<std::pair<int, double>>> pieces;
  bool inPiece = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] <= gapMark || std::isnan(values[i])) {
      inPiece = false;
      continue;
    }
    if (!inPiece) pieces.emplace_back();
    inPiece = true;
    pieces.back().emplace_back(static_cast<int>(i) + 1, values[i]);
  }
  return pieces;
}

std::string PrintfFormatOf(const std::string& pattern) {
  const auto point = pattern.find('.');
  if (point == std::string::npos) return "%.0f";
  const auto decimals = std::count_if(pattern.begin() + static_cast<long>(point) + 1, pattern.end(),
                                      [](char c) { return c == '0' || c == '#'; });
  return "%." + std::to_string(decimals) + "f";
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
  chart->setTitle(c.titleVisible_ ? ToQ(c.title_) : QString());
  chart->setTitleBrush(ToQColor(c.titleColor_));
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
  std::vector<std::vector<QLineSeries*>> drawn(static_cast<std::size_t>(c.columns_));
  for (int col = 1; col <= c.columns_; ++col) {
    const bool secondary = c.secondary_[static_cast<std::size_t>(col - 1)];
    anySecondary = anySecondary || secondary;
    const auto pieces = SplitAtGaps(c.Series(col), c.gapMark_);
    QPen pen(ToQColor(c.SeriesColor(col)));
    pen.setWidth(1);
    if (pieces.empty()) {
      // An empty series still shows in the legend.
      auto* series = new QLineSeries;
      series->setName(ToQ(c.ColumnLabel(col)));
      series->setPen(pen);
      chart->addSeries(series);
      drawn[static_cast<std::size_t>(col - 1)].push_back(series);
    }
    for (const auto& piece : pieces) {
      auto* series = new QLineSeries;
      series->setName(ToQ(c.ColumnLabel(col)));
      series->setProperty("column", col);
      series->setPen(pen);
      for (const auto& [row, value] : piece) {
        series->append(row, value);
        low[secondary] = std::min(low[secondary], value);
        high[secondary] = std::max(high[secondary], value);
      }
      chart->addSeries(series);
      drawn[static_cast<std::size_t>(col - 1)].push_back(series);
    }
  }
  QValueAxis* yAxis = MakeValueAxis(c.axes_[1], low[0], high[0], text);
  chart->addAxis(yAxis, Qt::AlignLeft);
  QValueAxis* y2Axis = nullptr;
  if (anySecondary) {
    y2Axis = MakeValueAxis(c.axes_[2], low[1], high[1], text);
    chart->addAxis(y2Axis, Qt::AlignRight);
  }
  for (int col = 1; col <= c.columns_; ++col) {
    const bool secondary = c.secondary_[static_cast<std::size_t>(col - 1)];
    bool first = true;
    for (QLineSeries* series : drawn[static_cast<std::size_t>(col - 1)]) {
      series->attachAxis(xAxis);
      series->attachAxis(secondary ? y2Axis : yAxis);
      // One legend entry per series, not per drawn piece.
      for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(first);
      first = false;
    }
  }
  // Lay the axes, title and legend out now, not at some later event.
  if (QGraphicsLayout* layout = chart->layout()) {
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
  view_->update();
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
        for (QAbstractSeries* drawn : view_->chart()->series()) {
          auto* line = static_cast<QLineSeries*>(drawn);
          const int col = line->property("column").toInt();
          for (const QPointF& p : line->points()) {
            const QPointF shown = view_->chart()->mapToPosition(p, line);
            const double dx = shown.x() - inScene.x();
            const double dy = shown.y() - inScene.y();
            if (dx * dx + dy * dy < best) {
              best = dx * dx + dy * dy;
              bestSeries = col;
              bestRow = static_cast<int>(p.x());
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
