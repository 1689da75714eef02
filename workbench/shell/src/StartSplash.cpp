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
  TORVE_BIND(Timer1, Timer);
  SetBorderStyle(forms::BorderStyle::None);
  SetShowInTaskbar(false);
  Layout();
}

std::vector<forms::Image*> StartSplash::Images() {
  return {&Image1, &Image2, &Image3, &Image4};
}

void StartSplash::Layout() {
  SetCaption("");
  SetBackColor(forms::colors::ButtonFace);
  CentreForm(*this, 8500, 4200, forms::ScreenSize());

  Frame1.Move(120, 120, 3600, 3960);
  Frame1.SetBackColor(kDarkRed);
  Label3.Move(120, 240, 3360, 560);
  Label3.SetFont("Arial", 21.75, true);
  Label3.SetForeColor(kBrightGreen);
  Label3.SetBackColor(kDarkRed);
  Label3.SetVisible(false);
  Picture1.Move(120, 840, 3360, 2400);
  Picture1.SetBackColor(kDarkRed);
  Picture1.Drawing().ForeColor = forms::colors::Yellow;
  Picture3.Move(120, 840, 3360, 2400);
  Picture3.SetBackColor(kDarkRed);
  Picture3.SetVisible(false);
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
  Label1.Move(3960, 1850, 4400, 300);
  Picture2.Move(3960, 2250, 4400, 900);
  Picture2.SetBorder(true);
  lblWarning.Move(3960, 3250, 4400, 850);
}

void StartSplash::Form_Load() {
  Timer1.SetEnabled(false);
  for (forms::Image* image : Images()) image->SetVisible(false);
  lblProductName.SetCaption(kProductWord);
  lblCompanyProduct.SetCaption("Ambit Seeking Controller");
  lblVersion.SetCaption(VersionText);
  lblPlatform.SetCaption(std::string(", ") + PlatformName);
  Label1.SetCaption("Multivariable Predictive Controller With Script");
  lblWarning.SetCaption(LegalNotice);
  // The labels line up on the left edge of the company line.
  for (forms::Label* label : {&lblProductName, &lblVersion, &Label1}) {
    label->SetLeft(lblCompanyProduct.Left());
  }
  lblPlatform.Move(lblVersion.Left() + lblVersion.Width(), lblVersion.Top(), lblPlatform.Width(),
                   lblVersion.Height());

  // The calm trend of the second scene, with its setpoint.
  forms::Canvas& calm = Picture3.Drawing();
  calm.Cls();
  const double middle = Picture3.Height() / 2;
  calm.Line(0, middle, Picture3.Width(), middle, forms::colors::Cyan);
  calm.Line(0, middle + 300, Picture3.Width() / 3, middle + 40, forms::colors::Green);
  calm.Line(Picture3.Width() / 3, middle + 40, Picture3.Width(), middle, forms::colors::Green);
  Timer1.SetEnabled(true);
}

void StartSplash::Timer1_Timer() {
  Timer1.SetEnabled(false);
  lblProductName.SetCaption(std::string(kProductWord, 1));
  lblProductName.SetVisible(true);
  Label3.SetCaption("TORVE Simulation");
  Label3.SetVisible(true);

  std::minstd_rand random(SecondsSinceMidnight() + 1);
  const auto uniform = [&random] {
    return static_cast<double>(random() - random.min()) /
           (static_cast<double>(random.max() - random.min()) + 1);
  };
  const double y0 = Picture1.Top() + 0.2 * Picture1.Height();
  const std::vector<TrendPoint> trend = SplashTrend(Picture1.Left(), Picture1.Width(), y0, uniform);
  forms::Canvas& drawing = Picture1.Drawing();
  TrendPoint from{0, 0};
  for (std::size_t i = 0; i < trend.size(); ++i) {
    if (i == 30) {
      Wait(0.2f);
      Label3.SetVisible(true);
      Wait(0.2f);
    }
    drawing.Line(from.x, from.y, trend[i].x, trend[i].y,
                 i < 30 ? forms::colors::Yellow : kBrightGreen);
    from = trend[i];
    Wait(0.02f);
  }

  Frame1.SetBackColor(Label3.BackColor());
  Picture1.SetVisible(false);
  Wait(0.5f);
  Label3.SetCaption("TORVE For Real");
  Picture3.SetVisible(true);
  lblProductName.SetCaption("TORV");
  Wait(2);
  Label3.SetCaption(kProductWord);
  Picture3.SetVisible(false);
  for (forms::Image* image : Images()) image->SetVisible(true);
  Wait(0.3f);
  lblProductName.SetCaption(kProductWord);
  Wait(0.3f);
  Frame1.SetBackColor(kGrey);
  Label3.SetBackColor(kGrey);
  Wait(0.1f);
  animationDone_ = true;
}

}  // namespace torve::workbench
