// Saves a picture of a screen with a grid and a chart into the build tree, so a person can look
// at how the layer renders them (forms_grid_chart.png beside the test program's build files).
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <set>

#include "torve/common/ui/ChartDrawing.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens {
namespace {

// Positions are in twips. At 15 twips to a pixel the width of 9450 makes the 630 pixels that the
// test expects of the picture.
class ResultScreen : public forms::Form {
 public:
  ResultScreen() : Form("ResultScreen") {
    SetCaption("TORVE - Simulation Results");
    Move(0, 0, 9450, 7050);
    lblTitle.Move(120, 60, 6000, 300);
    lblTitle.SetCaption("Simulation of TEST, 60 intervals");
    Grid1.Move(120, 420, 9000, 1900);
    MSChart1.Move(120, 2460, 9000, 4200);
  }
  forms::Label lblTitle{*this, "lblTitle"};
  forms::Grid Grid1{*this, "Grid1"};
  forms::Chart MSChart1{*this, "MSChart1"};
};

// The look of the picture is left to a person. The test itself holds only rough facts: the file
// can be read, it has the right width, and two expected colours occur in it.
TEST(Rendering, SavesAPictureOfAFormWithAGridAndAChart) {
  forms::testing::TestEnvironment env;
  ResultScreen screen;
  forms::Grid& grid = screen.Grid1;
  grid.SetRows(5);
  grid.SetCols(5);
  const char* heads[] = {"VARIABLE", "VALUE", "LOW", "HIGH", "STATUS"};
  for (int c = 0; c < 5; ++c) grid.SetTextMatrix(0, c, heads[c]);
  const char* tags[] = {"FIC101", "TI200", "AI7", "PIC33"};
  for (int r = 1; r < 5; ++r) {
    grid.SetTextMatrix(r, 0, tags[r - 1]);
    grid.SetTextMatrix(r, 1, std::to_string(10 * r) + ".5");
    grid.SetTextMatrix(r, 2, "0.0");
    grid.SetTextMatrix(r, 3, "100.0");
    grid.SetTextMatrix(r, 4, r == 3 ? "BAD " : "GOOD");
    grid.SetAlignmentAt(r, 1, forms::Alignment::Right);
  }
  // Colours single cells, among them the one BAD status, to show that a cell can differ from its
  // neighbours.
  grid.SetForeColorAt(3, 4, forms::colors::Red);
  grid.SetBackColorAt(3, 4, forms::colors::Yellow);
  grid.SetForeColorAt(1, 0, forms::colors::Red);

  ChartSettings settings;
  settings.ChartTitle = "FIC101";
  settings.ChartTitleColor = 0xEEEE00;
  settings.ChartLegendVisible = true;
  settings.ChartSeriesLabels[1] = "With Control";
  settings.ChartSeriesLabels[2] = "Hi Limit";
  settings.ChartSeriesLabels[3] = "Lo Limit";
  const int points = 61;
  // Series 1 swings by 20 around 50, so it stays between 30 and 70, inside the flat limit lines at
  // 75 and 25.
  for (int p = 1; p <= points; ++p) {
    settings.PlotBuffer(p, 1) = static_cast<float>(50 + 20 * std::sin(p / 6.0));
    settings.PlotBuffer(p, 2) = 75;
    settings.PlotBuffer(p, 3) = 25;
  }
  // Makes five points a gap, so the picture also shows how a series with missing values is
  // rendered.
  for (int p = 20; p <= 24; ++p) settings.PlotBuffer(p, 1) = ChartSettings::kGapMark;
  DrawChart(settings, 3, points, screen.MSChart1, 1);
  SetChartBackdropColor(screen.MSChart1, 0, 0, 0);
  screen.MSChart1.SetSeriesColor(1, forms::colors::Cyan);
  screen.MSChart1.SetSeriesColor(2, forms::colors::Red);
  screen.MSChart1.SetSeriesColor(3, forms::colors::Blue);
  screen.Show();

  const std::filesystem::path file =
      std::filesystem::path(TORVE_TEST_OUTPUT_DIR) / "forms_grid_chart.png";
  // Removes the picture of an earlier run, so a save that writes nothing cannot pass on the old
  // file.
  std::filesystem::remove(file);
  ASSERT_TRUE(forms::testing::SavePng(screen, file));
  // Reads the file back from disk, so the check covers what was written and not just the form in
  // memory.
  const QImage saved(QString::fromStdString(file.string()));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.width(), 630);
  // The chart's black backdrop and its cyan series are in the picture.
  std::set<QRgb> colours;
  for (int y = 0; y < saved.height(); y += 2) {
    // The mask drops the alpha byte, so opaque black 0xFF000000 compares as 0. Taking every second
    // pixel each way reads a quarter of the picture.
    for (int x = 0; x < saved.width(); x += 2) colours.insert(saved.pixel(x, y) & 0xFFFFFF);
  }
  EXPECT_TRUE(colours.count(0x000000));
  EXPECT_TRUE(colours.count(0x00FFFF));
}

}  // namespace
}  // namespace torve::screens
