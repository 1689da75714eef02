/*
 * Draws the small pictures of the workflow steps in code and puts them into image controls.
 * ShowWorkflowPicture prepares a canvas with a fixed grid, lets Draw choose the shapes for the
 * requested picture, and hands a snapshot to the control. Curves go through Trend, which takes
 * values from 0 to 1, so the cases need no coordinates for them. Pen width and style stay on the
 * canvas until changed, which is why each case sets its pen before it draws.
 */
#include "torve/workbench/WorkflowPictures.h"

#include <cmath>
#include <vector>

#include "torve/forms/Canvas.h"

namespace torve::workbench {
namespace {

using forms::RGB;

// The drawing is made on a 150 x 100 grid and stretched to the image control.
constexpr double kWidth = 150;
constexpr double kHeight = 100;
constexpr forms::Color kBackground = RGB(0, 0, 96);
constexpr forms::Color kTrend = RGB(255, 220, 0);
constexpr forms::Color kLimit = RGB(255, 80, 80);
constexpr forms::Color kData = RGB(120, 200, 255);
constexpr forms::Color kGreen = RGB(0, 200, 0);

// The style falls back to solid when it is left out, so a plain call after a dashed line also ends
// the dashes.
void Pen(forms::Canvas& canvas, int width, forms::DrawStyle style = forms::DrawStyle::Solid) {
  canvas.DrawWidth = width;
  canvas.Style = style;
}

// A trend through `values` (0 bottom .. 1 top) across the picture's width.
void Trend(forms::Canvas& canvas, const std::vector<double>& values, forms::Color color) {
  // Maps an index to x from 10 to 140 and a value to y from 88 (for 0) up to 12 (for 1); 0.5 lands
  // at 50. The division by size - 1 does no harm for a single value, because the loop then never
  // calls this.
  const auto at = [&](std::size_t i) {
    return std::pair{10 + (kWidth - 20) * static_cast<double>(i) / (values.size() - 1),
                     kHeight - 12 - (kHeight - 24) * values[i]};
  };
  for (std::size_t i = 1; i < values.size(); ++i) {
    const auto [x1, y1] = at(i - 1);
    const auto [x2, y2] = at(i);
    canvas.Line(x1, y1, x2, y2, color);
  }
}

// Flat at 0.1 during the dead time, then an exponential rise towards 0.85. Time runs from 0 to 1
// over the points, so at least two are needed. With dead 0.15 and tau 0.2 the last value is about
// 0.84.
std::vector<double> StepResponse(double dead, double tau, int points) {
  std::vector<double> values;
  for (int i = 0; i < points; ++i) {
    const double t = static_cast<double>(i) / (points - 1);
    values.push_back(t < dead ? 0.1 : 0.1 + 0.75 * (1 - std::exp(-(t - dead) / tau)));
  }
  return values;
}

void Draw(forms::Canvas& canvas, WorkflowPicture picture) {
  switch (picture) {
    case WorkflowPicture::ControllerName:
      Pen(canvas, 2);
      // Four rows, 19 apart, the last from 71 to 85. The second one has the green field.
      for (int row = 0; row < 4; ++row) {
        canvas.Box(25, 14 + row * 19, 125, 28 + row * 19, forms::colors::White, false);
        canvas.Box(27, 16 + row * 19, 57, 27 + row * 19, row == 1 ? kGreen : RGB(90, 90, 160),
                   true);
      }
      break;
    case WorkflowPicture::Goals:
      Pen(canvas, 2, forms::DrawStyle::Dash);
      canvas.Line(10, 30, 140, 30, kLimit);
      canvas.Line(10, 70, 140, 70, kLimit);
      Pen(canvas, 3);
      // Starts above the upper line, at y of about 16, crosses it before the third point and
      // settles near y = 50, midway between the limits.
      Trend(canvas, {0.95, 0.8, 0.62, 0.55, 0.5, 0.52, 0.5, 0.49, 0.5}, kTrend);
      break;
    case WorkflowPicture::Identification:
      Pen(canvas, 2);
      for (int i = 0; i < 26; ++i) {
        const double x = 10 + i * 5;
        // The remainder term scatters the points by -5 to 5 around the sine, and in the same way
        // at each drawing. For i = 1 it is 4 - 5 = -1, which puts the point at x = 15, y about
        // 46.8.
        const double y = 60 - 28 * std::sin(i * 0.45) + ((i * 37) % 11) - 5;
        canvas.Circle(x, y, 1.5, kData);
      }
      Pen(canvas, 3);
      Trend(canvas, {0.5, 0.72, 0.84, 0.78, 0.55, 0.3, 0.18, 0.24, 0.45, 0.68}, kTrend);
      break;
    case WorkflowPicture::Models:
      Pen(canvas, 1);
      canvas.Line(10, 88, 140, 88, forms::colors::White);
      canvas.Line(10, 88, 10, 10, forms::colors::White);
      Pen(canvas, 3);
      Trend(canvas, StepResponse(0.15, 0.2, 30), kTrend);
      Pen(canvas, 2);
      Trend(canvas, StepResponse(0.05, 0.35, 30), kData);
      break;
    case WorkflowPicture::Tuning:
      Pen(canvas, 2);
      for (int k = 0; k < 3; ++k) {
        const double x = 35 + k * 40;
        canvas.Line(x, 15, x, 85, forms::colors::White);
        // The handles step down from left to right: 25, 43 and 61 are their top edges on tracks at
        // x = 35, 75 and 115.
        canvas.Box(x - 10, 25 + k * 18, x + 10, 35 + k * 18, kGreen, true);
      }
      break;
    case WorkflowPicture::Simulation:
      Pen(canvas, 2, forms::DrawStyle::Dash);
      canvas.Line(10, 35, 140, 35, kLimit);
      Pen(canvas, 3);
      Trend(canvas, {0.2, 0.22, 0.4, 0.55, 0.62, 0.66, 0.67, 0.67, 0.67}, kTrend);
      Pen(canvas, 2);
      Trend(canvas, {0.3, 0.3, 0.6, 0.6, 0.5, 0.5, 0.45, 0.45, 0.45}, RGB(0, 220, 0));
      break;
    case WorkflowPicture::Online:
      Pen(canvas, 2);
      canvas.Box(20, 30, 60, 85, forms::colors::White, false);
      canvas.Box(90, 15, 130, 85, forms::colors::White, false);
      canvas.Line(60, 55, 90, 55, forms::colors::White);
      canvas.Box(25, 35, 35, 45, RGB(0, 220, 0), true);
      canvas.Box(95, 20, 105, 30, RGB(0, 220, 0), true);
      break;
    case WorkflowPicture::Wizard: {
      Pen(canvas, 2);
      // Corners of a five-pointed star around (75, 52), 36 degrees apart and alternately 38 and 15
      // from the centre. Corner 0 points straight up, at (75, 14).
      const auto point = [](int k) {
        const double r = k % 2 == 0 ? 38 : 15;
        const double a = -M_PI / 2 + k * M_PI / 5;
        return std::pair{75 + r * std::cos(a), 52 + r * std::sin(a)};
      };
      for (int k = 0; k < 10; ++k) {
        const auto [x1, y1] = point(k);
        // The remainder joins the last corner to the first and closes the outline.
        const auto [x2, y2] = point((k + 1) % 10);
        canvas.Line(x1, y1, x2, y2, kTrend);
      }
      break;
    }
  }
}

}  // namespace

void ShowWorkflowPicture(forms::Image& image, WorkflowPicture picture) {
  forms::Canvas canvas(kWidth * forms::kTwipsPerPixel, kHeight * forms::kTwipsPerPixel);
  // The scale has to be set before anything is drawn, since the shapes are given in grid units and
  // not in the twips of the canvas size.
  canvas.Scale(0, 0, kWidth, kHeight);
  canvas.Fill(kBackground);
  Draw(canvas, picture);
  image.SetPicture(canvas.Snapshot());
  image.SetStretch(true);
}

}  // namespace torve::workbench
