// What a screen shows can be read: a grid column widens to its widest text, a chart's title wider
// than the chart goes onto more lines, a chart's legend and axis labels stand out from its backdrop
// and differ from one another, a frame hides what lies under it, a framed caption is drawn whole,
// and a form disabled while another window is in front keeps the look of its controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QMainWindow>
#include <QSet>
#include <QValueAxis>
#include <cmath>
#include <string>

#include "DesktopWidgets.h"
#include "torve/forms/Chart.h"
#include "torve/forms/ColorContrast.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Contrast.h"
#include "torve/forms/testing/Harness.h"
#include "torve/forms/testing/Readability.h"

namespace torve::forms {
namespace {

class Shown : public Form {
 public:
  Shown() : Form("Shown") {
    Grid1.Move(0, 0, 6000, 1500);
    Grid1.SetRows(3);
    Grid1.SetCols(3);
    Chart1.Move(0, 1600, 3000, 2000);
  }
  Grid Grid1{*this, "Grid1"};
  Chart Chart1{*this, "Chart1"};
};

TEST(Readable, ColumnsWidenToTheirWidestTextAndNeverNarrow) {
  testing::TestEnvironment env;
  Shown form;
  form.Show();
  form.Grid1.SetColWidth(1, 600);
  form.Grid1.SetColWidth(2, 3000);
  form.Grid1.SetTextMatrix(0, 1, "SS");
  form.Grid1.SetTextMatrix(2, 1, "120.012345");
  form.Grid1.SetTextMatrix(1, 2, "1.0");
  EXPECT_TRUE(form.Grid1.IsTextCut(2, 1));
  EXPECT_FALSE(form.Grid1.IsTextCut(0, 1));
  form.Grid1.WidenColumnsToText();
  EXPECT_FALSE(form.Grid1.IsTextCut(2, 1));
  EXPECT_GE(form.Grid1.ColWidth(1), form.Grid1.TextWidthAt(2, 1));
  EXPECT_EQ(form.Grid1.ColWidth(2), 3000);
}

TEST(Readable, ATitleWiderThanItsChartGoesOntoMoreLines) {
  testing::TestEnvironment env;
  Shown form;
  const std::string title =
      "Comparison of RAW, VALIDATED and MODEL FIT DATA:  Chi-Sq = 12.345/23.456,  R-Sq = "
      "0.987/0.876";
  form.Chart1.SetTitle(title);
  form.Show();
  form.Chart1.Refresh();
  QChartView* view = testing::ChartViewOf(form);
  ASSERT_NE(view, nullptr);
  const QString shown = view->chart()->title();
  const QStringList lines = shown.split("<br>");
  EXPECT_GT(lines.size(), 1);
  const QFontMetrics metrics(view->chart()->titleFont());
  for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), view->width());
  std::string words = lines.join(' ').toStdString();
  EXPECT_EQ(words,
            "Comparison of RAW, VALIDATED and MODEL FIT DATA: Chi-Sq = 12.345/23.456, R-Sq = "
            "0.987/0.876");
}

// The text the chart draws for its title once it has been painted and laid out: the chart cuts a
// title that does not fit the room it lays out for it.
QString DrawnTitle(QChartView& view) {
  view.grab();
  QApplication::processEvents();  // the chart's layout, as the event loop runs it before a paint
  for (QGraphicsItem* item : view.scene()->items()) {
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr) {
      if (text->toPlainText().startsWith("Comparison")) return text->toPlainText();
    }
  }
  return {};
}

// Chart widths in twips: as wide as the fit comparison's chart, and narrower.
class DrawnTitleWidths : public ::testing::TestWithParam<double> {};

TEST_P(DrawnTitleWidths, ATitleIsDrawnWholeAndStaysWholeWhenTheChartIsResized) {
  testing::TestEnvironment env;
  Shown form;
  form.Chart1.Move(0, 1600, 9000, 6000);
  form.Show();
  QChartView* view = testing::ChartViewOf(form);
  ASSERT_NE(view, nullptr);
  const QString title =
      "Comparison of RAW, VALIDATED and MODEL FIT DATA:  Chi-Sq = 12.345/23.456,  R-Sq = "
      "0.987/0.876";
  form.Chart1.SetTitle(title.toStdString());
  EXPECT_EQ(DrawnTitle(*view).simplified().toStdString(), title.simplified().toStdString());
  form.Chart1.Move(0, 1600, GetParam(), 6000);
  EXPECT_EQ(DrawnTitle(*view).simplified().toStdString(), title.simplified().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Readable, DrawnTitleWidths, ::testing::Values(9000.0, 7000.0, 5000.0));

// How many pixels of `rect` in `image` have a grey level of at least `low` and at most `high`.
int PixelsBetween(const QImage& image, const QRect& rect, int low, int high) {
  int count = 0;
  const QRect inside = rect.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const int grey = qGray(image.pixel(x, y));
      if (grey >= low && grey <= high) ++count;
    }
  }
  return count;
}

// A print turns the backdrops of the charts white and back to black without redrawing them first:
// the legend names each series in text that stands out from the backdrop it is drawn on.
TEST(Readable, ALegendNamesItsSeriesInTextThatStandsOutFromTheBackdrop) {
  testing::TestEnvironment env;
  Shown form;
  form.Move(0, 0, 9000, 6000);
  form.Chart1.Move(0, 0, 8000, 4000);
  form.Chart1.SetColumnCount(2);
  form.Chart1.SetRowCount(5);
  form.Chart1.SetColumnLabel(1, "FIC100");
  form.Chart1.SetColumnLabel(2, "TI400");
  form.Chart1.SetLegendVisible(true);
  form.Chart1.SetBackdropColor(colors::Black);
  form.Show();
  form.Chart1.Refresh();
  QApplication::processEvents();
  QChartView* view = testing::ChartViewOf(form);
  ASSERT_NE(view, nullptr);
  // The series' markers (red, green) are mid-grey; the names are near white or near black.
  const struct {
    Color backdrop;
    int low, high;
  } cases[] = {{colors::White, 0, 64}, {colors::Black, 192, 255}, {colors::White, 0, 64}};
  for (const auto& c : cases) {
    form.Chart1.SetBackdropColor(c.backdrop);
    const QImage image = view->grab().toImage();
    const QLegend* legend = view->chart()->legend();
    const QRect shown = view->mapFromScene(legend->mapRectToScene(legend->rect())).boundingRect();
    EXPECT_GT(PixelsBetween(image, shown, c.low, c.high), 20)
        << "backdrop " << c.backdrop.red << " legend " << shown.x() << "," << shown.y() << " "
        << shown.width() << "x" << shown.height();
  }
}

// The labels the chart draws beside its value axis, top to bottom.
QStringList ValueAxisLabels(QChartView& view) {
  view.grab();
  const QRectF plot = view.chart()->plotArea();
  QList<std::pair<qreal, QString>> labels;
  for (QGraphicsItem* item : view.scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (text == nullptr || !text->isVisible() || text->toPlainText().trimmed().isEmpty()) continue;
    const QRectF at = text->sceneBoundingRect();
    if (at.right() <= plot.left() + 1 && at.center().y() <= plot.bottom() + 2) {
      labels.append({at.center().y(), text->toPlainText()});
    }
  }
  std::sort(labels.begin(), labels.end());
  QStringList texts;
  for (const auto& label : labels) texts << label.second;
  return texts;
}

struct AxisCase {
  const char* what;
  double value;    // of every point
  double minimum;  // the axis range the screen sets
  double maximum;
  const char* pattern;
};

void PrintTo(const AxisCase& c, std::ostream* os) {
  *os << c.what;
}

class FlatSeriesAxes : public ::testing::TestWithParam<AxisCase> {};

// A series that never changes gets an axis whose labels tell the values apart, with the series
// inside it; an axis that is wide enough for its labels keeps the range it was given.
TEST_P(FlatSeriesAxes, LabelTheValueAxisWithDistinctValuesAroundTheSeries) {
  const AxisCase& c = GetParam();
  testing::TestEnvironment env;
  Shown form;
  form.Move(0, 0, 9000, 6000);
  form.Chart1.Move(0, 0, 8000, 4000);
  form.Chart1.SetRowCount(20);
  for (int row = 1; row <= 20; ++row) form.Chart1.SetValue(row, 1, c.value);
  AxisSettings axis;
  axis.autoScale = false;
  axis.minimum = c.minimum;
  axis.maximum = c.maximum;
  axis.labelFormat = c.pattern;
  axis.majorDivisions = 5;
  form.Chart1.SetAxis(AxisId::Y, axis);
  form.Show();
  form.Chart1.Refresh();
  QChartView* view = testing::ChartViewOf(form);
  ASSERT_NE(view, nullptr);
  const QStringList labels = ValueAxisLabels(*view);
  ASSERT_EQ(labels.size(), 6) << labels.join(" ").toStdString();
  EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
      << labels.join(" ").toStdString();
  auto* shown = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).front());
  ASSERT_NE(shown, nullptr);
  EXPECT_LT(shown->min(), c.value);
  EXPECT_GT(shown->max(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Readable, FlatSeriesAxes,
    ::testing::Values(AxisCase{"zero, empty range", 0, 0, 0, "###0.0000"},
                      AxisCase{"negative, empty range", -3.5, -3.5, -3.5, "###0.000"},
                      AxisCase{"no pattern, empty range", 42, 42, 42, ""},
                      AxisCase{"range under the pattern's last digit", 500, 499.99975, 500.00025,
                               "###0.00"},
                      AxisCase{"whole numbers, range of one", 7, 6.5, 7.5, "####0"}),
    [](const ::testing::TestParamInfo<AxisCase>& info) {
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return name;
    });

TEST(Readable, AnAxisWideEnoughForItsLabelsKeepsItsRange) {
  testing::TestEnvironment env;
  Shown form;
  form.Move(0, 0, 9000, 6000);
  form.Chart1.Move(0, 0, 8000, 4000);
  form.Chart1.SetRowCount(3);
  for (int row = 1; row <= 3; ++row) form.Chart1.SetValue(row, 1, 50);
  AxisSettings axis;
  axis.autoScale = false;
  axis.minimum = 0;
  axis.maximum = 100;
  axis.labelFormat = "###0.0";
  form.Chart1.SetAxis(AxisId::Y, axis);
  form.Show();
  form.Chart1.Refresh();
  QChartView* view = testing::ChartViewOf(form);
  ASSERT_NE(view, nullptr);
  auto* shown = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).front());
  ASSERT_NE(shown, nullptr);
  // Its labels stay on 0, 100 and the divisions between; the axis reaches a twentieth beyond.
  EXPECT_EQ(ValueAxisLabels(*view), QStringList({"100.0", "80.0", "60.0", "40.0", "20.0", "0.0"}));
  EXPECT_EQ(shown->min(), -5);
  EXPECT_EQ(shown->max(), 105);
}

// A chart of one series swinging from `low` to `high`, its value axis as a screen sets it.
struct LabelCase {
  const char* what;
  double low;
  double high;
  bool autoScale;
  double minimum;  // the range a screen sets, when it does
  double maximum;
  const char* pattern;
  int divisions;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
  *os << c.what;
}

class AxisLabelValues : public ::testing::TestWithParam<LabelCase> {};

// Every label of a value axis reads the value it marks, to the decimals of its pattern or of the
// values' size, and a set range wide enough for one unit of the labels' last digit a division is
// kept as it is: a small signal is drawn over the plot's height, not flattened on a wider axis.
TEST_P(AxisLabelValues, EachLabelReadsTheValueItMarksAndASetRangeIsKept) {
  const LabelCase& c = GetParam();
  testing::TestEnvironment env;
  Shown form;
  // As high as a chart of the data viewer with two on the page, which has ten divisions.
  form.Move(0, 0, 9000, 8000);
  form.Chart1.Move(0, 0, 8000, 6000);
  form.Chart1.SetRowCount(21);
  for (int row = 1; row <= 21; ++row) {
    form.Chart1.SetValue(row, 1, c.low + (c.high - c.low) * (row - 1) / 20);
  }
  AxisSettings axis;
  axis.autoScale = c.autoScale;
  axis.minimum = c.minimum;
  axis.maximum = c.maximum;
  axis.labelFormat = c.pattern;
  axis.majorDivisions = c.divisions;
  form.Chart1.SetAxis(AxisId::Y, axis);
  form.Show();
  form.Chart1.Refresh();
  EXPECT_EQ(testing::UnreadableTexts(form), std::vector<std::string>{});
  if (c.autoScale) return;
  QChartView* view = testing::ChartViewOf(form);
  ASSERT_NE(view, nullptr);
  auto* shown = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).front());
  ASSERT_NE(shown, nullptr);
  const double room = (c.maximum - c.minimum) / 20;
  EXPECT_NEAR(shown->min(), c.minimum - room, 1e-9 * std::max(1.0, std::fabs(c.minimum)));
  EXPECT_NEAR(shown->max(), c.maximum + room, 1e-9 * std::max(1.0, std::fabs(c.maximum)));
}

INSTANTIATE_TEST_SUITE_P(
    Readable, AxisLabelValues,
    ::testing::Values(
        LabelCase{"range_6_without_pattern", 27, 33, false, 27, 33, "", 5},
        LabelCase{"range_6_ten_divisions", 27, 33, false, 26.9, 33.1, "", 10},
        LabelCase{"range_6_with_pattern", 27, 33, false, 27, 33, "###0.000", 5},
        LabelCase{"range_0_85_without_pattern", 0.15, 1.0, false, 0.15, 1.0, "", 5},
        LabelCase{"range_0_85_with_pattern", 0.15, 1.0, false, 0.15, 1.0, "###0.0000", 5},
        LabelCase{"range_0_00006_in_a_span_of_0_1", 0.00012, 0.00018, false, -0.04985, 0.05015, "",
                  10},
        LabelCase{"range_0_00006_in_a_span_of_0_0005", 0.00012, 0.00018, false, -0.0001, 0.0004,
                  "###0.0000", 5},
        LabelCase{"span_0_025_across_zero", -0.003, 0.002, false, -0.013, 0.012, "###0.0000", 5},
        LabelCase{"range_6_scaled_by_the_chart", 27, 33, true, 0, 0, "", 5},
        LabelCase{"range_0_85_scaled_by_the_chart", 0.15, 1.0, true, 0, 0, "", 5},
        LabelCase{"range_0_00006_scaled_by_the_chart", 0.00012, 0.00018, true, 0, 0, "", 5}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.what); });

// A frame is drawn in its back colour over what lies under it.
// A text colour that does not read on its background is drawn darker on a light one and lighter on
// a dark one, just far enough to read, keeping its hue; one that reads stays as it is.
TEST(Readable, ATextIsDrawnInAColourThatReadsOnItsBackground) {
  struct Case {
    Color text;
    Color background;
  };
  const Case cases[] = {{colors::Cyan, colors::White},
                        {colors::Green, colors::White},
                        {colors::Red, colors::White},
                        {colors::Magenta, colors::White},
                        {colors::Blue, colors::Black},
                        {RGB(192, 0, 0), colors::ButtonFace},
                        {colors::Black, colors::White},
                        {colors::Yellow, RGB(0, 0, 192)},
                        {RGB(128, 128, 128), RGB(120, 120, 120)}};
  for (const Case& c : cases) {
    const Color drawn = ReadableOn(c.text, c.background);
    EXPECT_GE(ContrastRatio(drawn, c.background), kReadableContrast)
        << int(c.text.red) << "," << int(c.text.green) << "," << int(c.text.blue);
    if (ContrastRatio(c.text, c.background) >= kReadableContrast) {
      EXPECT_EQ(drawn, c.text);
    }
    // The hue stays: a component above another stays at least as high.
    const int before[] = {c.text.red, c.text.green, c.text.blue};
    const int after[] = {drawn.red, drawn.green, drawn.blue};
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        if (before[a] > before[b]) {
          EXPECT_GE(after[a], after[b]);
        }
      }
    }
  }
  testing::TestEnvironment env;
  Shown form;
  Label label(form, "Label1");
  label.SetCaption(" ___ With Control");
  label.SetForeColor(colors::Cyan);
  label.SetBackColor(colors::White);
  form.Show();
  EXPECT_EQ(label.ForeColor(), colors::Cyan);
  const QLabel* shown = testing::DesktopWindowOf(form)->findChild<QLabel*>("Label1");
  ASSERT_NE(shown, nullptr);
  EXPECT_GE(testing::DrawnTextContrast(*shown), kReadableContrast);
}

TEST(Readable, AFrameHidesWhatLiesUnderIt) {
  testing::TestEnvironment env;
  Form form("Covered");
  form.Move(0, 0, 6000, 5000);
  Label underneath(form, "lblUnder");
  underneath.Move(0, 0, 4500, 3000);
  underneath.SetBackColor(colors::Red);
  Frame frame(form, "fraSysInfo");
  frame.Move(750, 750, 3000, 3000);
  frame.SetCaption("System Information");
  form.Show();
  const QImage image = testing::DesktopWindowOf(form)->centralWidget()->grab().toImage();
  const int middle = (750 + 1500) / 15;  // pixels
  const QColor shown = image.pixelColor(middle, middle);
  // The frame's face: the form's grey, which the desktop's frame shades a little.
  for (const int component : {shown.red(), shown.green(), shown.blue()}) {
    EXPECT_NEAR(component, colors::ButtonFace.red, 8) << shown.name().toStdString();
  }
}

// A framed caption in a large face fills its label's height (the identification splash's product
// word): it is drawn from the top of the frame, so none of it runs into the frame's bottom line.
TEST(Readable, AFramedCaptionIsDrawnFromTheTopOfItsFrame) {
  testing::TestEnvironment env;
  Form form("Splash");
  form.Move(0, 0, 6000, 2000);
  Label product(form, "lblProductName");
  product.Move(150, 150, 4400, 800);
  product.SetFont("Arial", 32.25, true);
  product.SetForeColor(RGB(0, 128, 0));
  product.SetBorder(true);
  product.SetAlignment(Alignment::Center);
  product.SetCaption("TORVE-ID");
  form.Show();
  QImage image;
  for (auto* widget : testing::DesktopWindowOf(form)->findChildren<QWidget*>()) {
    if (widget->inherits("QLabel")) image = widget->grab().toImage();
  }
  ASSERT_FALSE(image.isNull());
  // The rows inside the frame's top and bottom lines that hold some of the caption.
  int first = -1;
  int last = -1;
  for (int y = 1; y < image.height() - 1; ++y) {
    for (int x = 2; x < image.width() - 2; ++x) {
      if (image.pixelColor(x, y).green() > 64 && image.pixelColor(x, y).red() < 64) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  ASSERT_GE(first, 0);
  EXPECT_LT(first, image.height() / 4) << "caption rows " << first << ".." << last;
  EXPECT_LT(last, image.height() - 2) << "caption rows " << first << ".." << last;
}

// A form that is disabled while another window is in front (the online program's main window
// behind a script editor) keeps the look of its controls; a control disabled itself looks
// disabled.
class StatusForm : public Form {
 public:
  StatusForm() : Form("StatusForm") {
    Move(0, 0, 6000, 5000);
    Text1.Move(120, 120, 2000, 300);
    cmdTuning.Move(2400, 120, 2000, 400);
    cmdTuning.SetCaption("TUNING");
    Frame1.Move(120, 600, 5000, 1500);
    Frame1.SetCaption("Status");
    lblMode.Move(120, 300, 2000, 255);
    lblMode.SetCaption("Mode:OFF");
    lblLink.Move(120, 600, 2000, 255);
    lblLink.SetCaption("Link: OFF");
    lblLink.SetBackColor(RGB(255, 255, 192));
    Option1.Move(120, 900, 2000, 255);
    Option1.SetCaption("One Pass Solution");
  }
  TextBox Text1{*this, "Text1"};  // takes the focus
  CommandButton cmdTuning{*this, "cmdTuning"};
  Frame Frame1{*this, "Frame1"};
  Label lblMode{Frame1, "lblMode"};
  Label lblLink{Frame1, "lblLink"};
  OptionButton Option1{Frame1, "Option1"};
};

// The picture of the form's widget of class `kind`.
QImage PictureOf(StatusForm& form, const char* kind) {
  QApplication::processEvents();
  for (auto* widget : testing::DesktopWindowOf(form)->findChildren<QWidget*>()) {
    if (widget->inherits(kind)) return widget->grab().toImage();
  }
  return {};
}

TEST(Readable, AFormDisabledKeepsTheLookOfItsControls) {
  testing::TestEnvironment env;
  StatusForm form;
  form.Show();
  const QImage status = PictureOf(form, "QGroupBox");
  ASSERT_FALSE(status.isNull());
  form.SetEnabled(false);
  EXPECT_TRUE(PictureOf(form, "QGroupBox") == status);
  const QImage buttonInDisabledForm = PictureOf(form, "QPushButton");
  form.SetEnabled(true);
  EXPECT_TRUE(PictureOf(form, "QGroupBox") == status);

  // A control disabled itself looks disabled, with its form enabled or not.
  const QImage button = PictureOf(form, "QPushButton");
  form.cmdTuning.SetEnabled(false);
  const QImage buttonDisabled = PictureOf(form, "QPushButton");
  EXPECT_FALSE(buttonDisabled == button);
  form.SetEnabled(false);
  EXPECT_TRUE(PictureOf(form, "QPushButton") == buttonDisabled);
  form.SetEnabled(true);
  form.cmdTuning.SetEnabled(true);
  EXPECT_TRUE(PictureOf(form, "QPushButton") == button);
  // Enabled again, it looks as it did before in the disabled form.
  form.SetEnabled(false);
  EXPECT_TRUE(PictureOf(form, "QPushButton") == buttonInDisabledForm);
  form.SetEnabled(true);
  EXPECT_TRUE(PictureOf(form, "QPushButton") == button);
}

}  // namespace
}  // namespace torve::forms
