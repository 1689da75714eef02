// What a grid or a chart shows is shown whole: a column widens to its widest text, a chart's title
// wider than the chart goes onto more lines.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <string>

#include "torve/forms/Chart.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/testing/Harness.h"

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
  QChartView* view = nullptr;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* chartView = qobject_cast<QChartView*>(widget); chartView != nullptr) view = chartView;
  }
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
  QChartView* view = nullptr;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* chartView = qobject_cast<QChartView*>(widget); chartView != nullptr) view = chartView;
  }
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

}  // namespace
}  // namespace torve::forms
