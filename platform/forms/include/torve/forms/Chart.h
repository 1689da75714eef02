#pragma once
// A two-dimensional line chart with the data model of a data-grid chart: RowCount rows
// (points) by ColumnCount columns (series), both numbered from 1, a label per row and per column,
// a category axis (X) and two value axes (Y, and Y2 for the series put on it). Values at or below
// GapMark are not drawn: the line breaks there.
//
// Events: Click on every left click; PointSelected(series, point) when the click is on a drawn
// point (which becomes the current Column and Row); ChartSelected when the click is outside the
// plot area; DblClick on every double click and PlotActivated(mouse flags) when it is inside the
// plot area (flags: 1 left button, + 4 with Shift); MouseUp for every button.

#include <string>
#include <utility>
#include <vector>

#include "torve/forms/Control.h"

namespace torve::forms {

class ChartView;
class GapLines;

enum class AxisId { X = 0, Y = 1, Y2 = 2 };

// A value axis spans minimum..maximum with a label at either end and at each division, or its
// values on nice steps when it scales itself; a range too narrow for each division to span one
// unit of the labels' last digit (a series that never changes) is widened about its middle until
// it does. Each label reads the value it marks, to its pattern's decimals (a value that rounds to
// zero reads 0, not -0). The axis reaches a twentieth of its range beyond either end, so that a
// line at an end (a limit, a step's level) is drawn inside the plot.
struct AxisSettings {
  bool autoScale = true;
  double minimum = 0;
  double maximum = 100;
  // A number pattern such as "###0.0000": as many decimals as it has after the point; without
  // one, by the size of the values: four decimals under 10, three under 100, two under 1000,
  // else one.
  std::string labelFormat;
  int majorDivisions = 5;
  // Category axis: rows per label and per tick.
  int divisionsPerLabel = 1;
  int divisionsPerTick = 1;
  bool labelTick = true;

  bool operator==(const AxisSettings&) const = default;
};

// The mouse flags of PlotActivated.
namespace mouse_flags {
inline constexpr int Left = 1;
inline constexpr int Shift = 4;
}  // namespace mouse_flags

class Chart : public Control {
 public:
  static constexpr double kDefaultGapMark = -999999;

  Chart(Container& container, std::string name, int index = -1);
  ~Chart() override;

  int ColumnCount() const { return columns_; }
  void SetColumnCount(int columns);
  int RowCount() const { return rows_; }
  void SetRowCount(int rows);
  double Value(int row, int col) const;
  void SetValue(int row, int col, double value);
  // The values of one series, rows 1..RowCount.
  std::vector<double> Series(int col) const;
  std::string RowLabel(int row) const;
  void SetRowLabel(int row, const std::string& label);
  std::string ColumnLabel(int col) const;
  void SetColumnLabel(int col, const std::string& label);

  // The current point (set by a point pick, or from code) and its value.
  int Row() const { return row_; }
  void SetRow(int row);
  int Column() const { return column_; }
  void SetColumn(int col);
  double Data() const { return Value(row_, column_); }

  const AxisSettings& Axis(AxisId axis) const { return axes_[static_cast<int>(axis)]; }
  void SetAxis(AxisId axis, const AxisSettings& settings);
  bool OnSecondaryAxis(int col) const;
  void SetOnSecondaryAxis(int col, bool secondary);
  // A limit or target line is drawn under the other series, so that a value lying on its limit
  // shows over the line.
  bool IsLimitLine(int col) const;
  void SetLimitLine(int col, bool limit);

  std::string Title() const { return title_; }
  void SetTitle(const std::string& title);
  bool TitleVisible() const { return titleVisible_; }
  void SetTitleVisible(bool visible);
  // The title's colour; it is drawn mixed toward black or white as far as it takes to read on the
  // backdrop (ReadableOn).
  Color TitleColor() const { return titleColor_; }
  void SetTitleColor(Color color);
  bool LegendVisible() const { return legendVisible_; }
  void SetLegendVisible(bool visible);
  // Legend location codes: 0 top, 1 top left, 2 and 3 left, 4 bottom left, 5 bottom,
  // 6 bottom right, 7 right, 8 top right.
  int LegendLocation() const { return legendLocation_; }
  void SetLegendLocation(int location);
  Color SeriesColor(int col) const;
  void SetSeriesColor(int col, Color color);
  Color BackdropColor() const { return backdrop_; }
  void SetBackdropColor(Color color);
  double GapMark() const { return gapMark_; }
  void SetGapMark(double mark);

  // Takes the model's backdrop, series count, colours and axes, secondary axes, limit lines, title
  // and legend settings and gap mark; no data.
  void CopyDesignFrom(const Control& model) override;

  // Puts the chart on the clipboard as a picture.
  void CopyPicture();
  // Builds the drawing from the data now (it is otherwise built when the chart is next painted).
  void Refresh() override;

  // What the user's mouse does, for the desktop and the test harness alike.
  void ClickPoint(int series, int point);
  void ClickOutsidePlot();
  void DblClickPlot(int mouseFlags);

  Event<int, int> OnPointSelected;  // series, point
  Event<> OnChartSelected;
  Event<int> OnPlotActivated;  // mouse flags

 protected:
  void HandleMouse(MouseAction action, int button, int shiftState, int pixelX, int pixelY) override;

 private:
  friend class ChartView;
  friend class GapLines;
  bool IsGap(double value) const { return value <= gapMark_ || value != value; }
  // The series in the order they are drawn: limit lines first, each group by number.
  std::vector<int> DrawingOrder() const;
  void CheckCell(int row, int col) const;
  void CheckColumn(int col) const;
  void Changed();

  ChartView* view_;
  int rows_ = 0;
  int columns_ = 1;
  std::vector<double> values_;  // row-major, rows_ x columns_
  std::vector<std::string> rowLabels_;
  std::vector<std::string> columnLabels_;
  std::vector<Color> seriesColors_;
  std::vector<bool> secondary_;
  std::vector<bool> limitLines_;
  AxisSettings axes_[3];
  std::string title_;
  bool titleVisible_ = true;
  Color titleColor_ = colors::Black;
  bool legendVisible_ = false;
  int legendLocation_ = 7;
  Color backdrop_ = colors::White;
  double gapMark_ = kDefaultGapMark;
  int row_ = 1;
  int column_ = 1;
  bool dirty_ = true;
};

// The printf form of a number pattern: "###0.0000" gives "%.4f", "####0" gives "%.0f"; optional
// decimals ("#" after the point) count as decimals.
std::string PrintfFormatOf(const std::string& pattern);

}  // namespace torve::forms
