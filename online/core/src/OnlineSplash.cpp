#include "torve/online/OnlineSplash.h"

#include "torve/ProductVersion.h"
#include "torve/common/Helpers.h"
#include "torve/forms/Services.h"
#include "torve/online/Messages.h"

namespace torve::online {
namespace {

using forms::RGB;

constexpr double SplashWidth = 7200;
constexpr double SplashHeight = 4200;
constexpr forms::Color FrameColor = RGB(0, 0, 96);
constexpr forms::Color TrendColor = RGB(0, 255, 0);
constexpr forms::Color LimitColor = RGB(255, 255, 0);

// A settled trend between its two limits, the picture of a controller at work.
void DrawTrend(forms::PictureBox& picture) {
  forms::Canvas& canvas = picture.Drawing();
  const double w = picture.Width();
  const double h = picture.Height();
  canvas.Cls();
  canvas.Line(0, h * 0.25, w, h * 0.25, LimitColor);
  canvas.Line(0, h * 0.75, w, h * 0.75, LimitColor);
  double x = 0;
  double y = h * 0.9;
  for (int i = 1; i <= 20; ++i) {
    const double nextX = w * i / 20;
    const double nextY = h * 0.5 + (y - h * 0.5) * 0.6;
    canvas.Line(x, y, nextX, nextY, TrendColor);
    x = nextX;
    y = nextY;
  }
}

}  // namespace

std::string VersionText() {
  return std::string("Version ") + TORVE_VERSION;
}

OnlineSplash::OnlineSplash(std::filesystem::path startSound)
    : Form("OnlineSplash"), startSound_(std::move(startSound)) {
  TORVE_BIND(Form, Load);
  SetBorderStyle(forms::BorderStyle::None);
  SetShowInTaskbar(false);
  Layout();
}

void OnlineSplash::Layout() {
  SetCaption("");
  SetBackColor(forms::colors::ButtonFace);
  const forms::ScreenArea screen = forms::ScreenSize();
  Move(screen.left + (screen.width - SplashWidth) / 2,
       screen.top + (screen.height - SplashHeight) / 2, SplashWidth, SplashHeight);

  pictureFrame.Move(120, 120, 2640, 3960);
  pictureFrame.SetBackColor(FrameColor);
  upperTrendPicture.Move(120, 240, 2400, 1680);
  upperTrendPicture.SetBackColor(FrameColor);
  lowerTrendPicture.Move(120, 2040, 2400, 1680);
  lowerTrendPicture.SetBackColor(FrameColor);

  constexpr double left = 2960;
  constexpr double width = 4100;
  lblProductName.Move(left, 200, width, 700);
  lblProductName.SetFont("Arial", 20, true);
  scriptLabel.Move(left, 950, width, 300);
  scriptLabel.SetFont("Arial", 12, true);
  lblCompanyProduct.Move(left, 1300, width, 300);
  lblVersion.Move(left, 1650, 1500, 300);
  // As wide as its text, so that the platform follows the version without a gap.
  lblVersion.SetAutoSize(true);
  lblPlatform.Move(left + 1500, 1650, width - 1500, 300);
  lblCompany.Move(left, 2000, width, 300);
  warmBootLabel.Move(left, 2400, 1800, 300);
  warmBootBar.Move(left + 1800, 2400, width - 1800, 300);
  warmBootBar.SetRange(0, 100);
  lblCopyright.Move(left, 2850, width, 300);
  lblWarning.Move(left, 3250, width, 850);
}

void OnlineSplash::Form_Load() {
  SetState(forms::WindowState::Normal);
  warmBootLabel.SetCaption("DDE Warm Boot:");
  warmBootLabel.SetVisible(false);
  warmBootBar.SetVisible(false);
  DrawTrend(upperTrendPicture);
  DrawTrend(lowerTrendPicture);
  forms::Env().Media().PlaySound(startSound_);
  common::WaitSeconds(forms::Env().Clock(), 2.0f);
}

void ShowSplashInfo(OnlineState& state, OnlineSplash& form) {
  form.lblProductName.SetCaption(ProductNameText);
  form.scriptLabel.SetCaption(ScriptCaptionText);
  form.scriptLabel.SetVisible(true);
  form.lblCompanyProduct.SetCaption(CompanyProductText);
  form.lblVersion.SetCaption(VersionText());
  form.lblCompany.SetCaption(CompanyText);
  form.lblPlatform.SetCaption(std::string(" ") + PlatformName);
  form.lblPlatform.SetLeft(form.lblVersion.Left() + form.lblVersion.Width());
  form.lblCopyright.SetCaption("Runs the controllers of the online queue.");
  form.lblWarning.SetCaption(
      "Every controller starts OFF; switch it to PREDICT or CONTROL from the main window.");
  state.DisplayFontName = DisplayFont;
}

}  // namespace torve::online
