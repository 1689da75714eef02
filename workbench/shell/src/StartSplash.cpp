#include "torve/workbench/StartSplash.h"

#include <chrono>
#include <cmath>
#include <random>

#include "Centring.h"
#include "torve/common/Helpers.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/workbench/ShellState.h"

namespace torve::workbench {

using screens::Wait;
namespace {

using forms::RGB;

constexpr forms::Color kDarkRed = RGB(64, 0, 0);
constexpr forms::Color kBrightGreen = RGB(0, 255, 0);
constexpr forms::Color kGrey = RGB(100, 100, 100);
constexpr const char* kProductWord = "TORVE";

// Seconds since midnight of the clock's wall time (UTC), the seed of the trend's randomness.
unsigned SecondsSinceMidnight() {
  const auto now = forms::Env().Clock().Now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  return static_cast<unsigned>(((seconds % 86400) + 86400) % 86400);
}

}  // namespace

std::vector<TrendPoint> SplashTrend(double left, double width, double y0,
                                    const std::function<double()>& uniform) {
  std::vector<TrendPoint> points;
  double x = left;
  for (int i = 1; i <= 30; ++i) {
    x += width / 60;
    const double r1 = uniform();
    const double r2 = uniform();
    points.push_back({x, y0 + 600 * std::sin(0.6 * r1 * i) + 400 * (2 * r2 - 1)});
  }
  for (int i = 31; i <= 60; ++i) {
    x += width / 60;
    points.push_back({x, y0 + 20 * std::sin(i) + 3 * (2 * uniform() - 1)});
  }
  return points;
}

StartSplash::StartSplash() : Form("StartSplash") {
  TORVE_BIND(Form, Load);
  TORVE_BIND(animationTimer, Timer);
  SetBorderStyle(forms::BorderStyle::None);
  SetShowInTaskbar(false);
  Layout();
}

std::vector<forms::Image*> StartSplash::Images() {
  return {&greenBlock, &blueBlock, &yellowBlock, &redBlock};
}

void StartSplash::Layout() {
  SetCaption("");
  SetBackColor(forms::colors::ButtonFace);
  CentreForm(*this, 8500, 4200, forms::ScreenSize());

  animationFrame.Move(120, 120, 3600, 3960);
  animationFrame.SetBackColor(kDarkRed);
  animationCaptionLabel.Move(120, 240, 3360, 560);
  animationCaptionLabel.SetFont("Arial", 21.75, true);
  animationCaptionLabel.SetForeColor(kBrightGreen);
  animationCaptionLabel.SetBackColor(kDarkRed);
  animationCaptionLabel.SetVisible(false);
  trendPicture.Move(120, 840, 3360, 2400);
  trendPicture.SetBackColor(kDarkRed);
  trendPicture.Drawing().ForeColor = forms::colors::Yellow;
  calmPicture.Move(120, 840, 3360, 2400);
  calmPicture.SetBackColor(kDarkRed);
  calmPicture.SetVisible(false);
  const forms::Color imageColors[] = {RGB(0, 128, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                      RGB(255, 0, 0)};
  int k = 0;
  for (forms::Image* image : Images()) {
    image->Move(240 + k * 840, 3360, 600, 450);
    image->SetBackColor(imageColors[k]);
    image->SetBorder(true);
    ++k;
  }

  lblProductName.Move(3960, 200, 4400, 900);
  lblProductName.SetFont("Arial", 36, true);
  lblProductName.SetVisible(false);
  lblCompanyProduct.Move(3960, 1150, 4400, 300);
  lblVersion.Move(3960, 1500, 1200, 300);
  // As wide as its text, so that the platform follows the version without a gap.
  lblVersion.SetAutoSize(true);
  lblPlatform.Move(3960 + 1200, 1500, 3200, 300);
  descriptionLabel.Move(3960, 1850, 4400, 300);
  sidePicture.Move(3960, 2250, 4400, 900);
  sidePicture.SetBorder(true);
  lblWarning.Move(3960, 3250, 4400, 850);
}

void StartSplash::Form_Load() {
  animationTimer.SetEnabled(false);
  for (forms::Image* image : Images()) image->SetVisible(false);
  lblProductName.SetCaption(kProductWord);
  lblCompanyProduct.SetCaption("Ambit Seeking Controller");
  lblVersion.SetCaption(VersionText);
  lblPlatform.SetCaption(std::string(", ") + PlatformName);
  descriptionLabel.SetCaption("Multivariable Predictive Controller With Script");
  lblWarning.SetCaption(LegalNotice);
  // The labels line up on the left edge of the company line.
  for (forms::Label* label : {&lblProductName, &lblVersion, &descriptionLabel}) {
    label->SetLeft(lblCompanyProduct.Left());
  }
  lblPlatform.Move(lblVersion.Left() + lblVersion.Width(), lblVersion.Top(), lblPlatform.Width(),
                   lblVersion.Height());

  // The calm trend of the second scene, with its setpoint.
  forms::Canvas& calm = calmPicture.Drawing();
  calm.Cls();
  const double middle = calmPicture.Height() / 2;
  calm.Line(0, middle, calmPicture.Width(), middle, forms::colors::Cyan);
  calm.Line(0, middle + 300, calmPicture.Width() / 3, middle + 40, forms::colors::Green);
  calm.Line(calmPicture.Width() / 3, middle + 40, calmPicture.Width(), middle,
            forms::colors::Green);
  animationTimer.SetEnabled(true);
}

void StartSplash::animationTimer_Timer() {
  animationTimer.SetEnabled(false);
  lblProductName.SetCaption(std::string(kProductWord, 1));
  lblProductName.SetVisible(true);
  animationCaptionLabel.SetCaption("TORVE Simulation");
  animationCaptionLabel.SetVisible(true);

  std::minstd_rand random(SecondsSinceMidnight() + 1);
  const auto uniform = [&random] {
    return static_cast<double>(random() - random.min()) /
           (static_cast<double>(random.max() - random.min()) + 1);
  };
  const double y0 = trendPicture.Top() + 0.2 * trendPicture.Height();
  const std::vector<TrendPoint> trend =
      SplashTrend(trendPicture.Left(), trendPicture.Width(), y0, uniform);
  forms::Canvas& drawing = trendPicture.Drawing();
  TrendPoint from{0, 0};
  for (std::size_t i = 0; i < trend.size(); ++i) {
    if (i == 30) {
      Wait(0.2f);
      animationCaptionLabel.SetVisible(true);
      Wait(0.2f);
    }
    drawing.Line(from.x, from.y, trend[i].x, trend[i].y,
                 i < 30 ? forms::colors::Yellow : kBrightGreen);
    from = trend[i];
    Wait(0.02f);
  }

  animationFrame.SetBackColor(animationCaptionLabel.BackColor());
  trendPicture.SetVisible(false);
  Wait(0.5f);
  animationCaptionLabel.SetCaption("TORVE For Real");
  calmPicture.SetVisible(true);
  lblProductName.SetCaption("TORV");
  Wait(2);
  animationCaptionLabel.SetCaption(kProductWord);
  calmPicture.SetVisible(false);
  for (forms::Image* image : Images()) image->SetVisible(true);
  Wait(0.3f);
  lblProductName.SetCaption(kProductWord);
  Wait(0.3f);
  animationFrame.SetBackColor(kGrey);
  animationCaptionLabel.SetBackColor(kGrey);
  Wait(0.1f);
  animationDone_ = true;
}

}  // namespace torve::workbench
