/*
 * Shows the start-up splash and plays a chime with it. The constructor lays out the frame and the
 * labels without texts, loading starts the sound and waits, and the caller then fills the labels
 * through SetSplashTexts. Unloading stops the sound, so that it does not play on behind the next
 * window.
 */
#include "torve/wizard/WizardSplash.h"

#include "torve/ProductVersion.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"

namespace torve::wizard {
namespace {

constexpr double kWidth = 7380;
constexpr double kHeight = 5280;
constexpr std::chrono::milliseconds kChimeLength{1685};

}  // namespace

WizardSplash::WizardSplash(const WizardState& state) : Form("WizardSplash"), state_(state) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  SetCaption("");
  SetBorderStyle(forms::BorderStyle::FixedDialog);
  SetControlBox(false);
  SetShowInTaskbar(false);
  // Centres on the whole screen, where CentreOnWorkArea uses the work area: a screen 15360 wide
  // that begins at 0 puts the window at 3990.
  const forms::ScreenArea screen = forms::ScreenSize();
  Move(screen.left + (screen.width - kWidth) / 2, screen.top + (screen.height - kHeight) / 2,
       kWidth, kHeight);
  productFrame.Move(150, 60, 6960, 4650);
  lblProductName.Move(600, 600, 5760, 900);
  lblProductName.SetFont("Arial", 26.25, true);
  lblProductName.SetForeColor(forms::RGB(0, 128, 0));
  lblProductName.SetBorder(true);
  lblProductName.SetAlignment(forms::Alignment::Center);
  lblCompanyProduct.Move(600, 1800, 5760, 360);
  lblCompanyProduct.SetFont("Arial", 11.25, true);
  lblCompanyProduct.SetAlignment(forms::Alignment::Center);
  lblVersion.Move(3000, 3300, 3600, 300);
  lblVersion.SetFont("Arial", 9, true);
  lblVersion.SetForeColor(forms::RGB(128, 0, 0));
  lblVersion.SetAlignment(forms::Alignment::Right);
  lblPlatform.Move(3000, 3700, 3600, 300);
  lblPlatform.SetFont("Arial", 9, true);
  lblPlatform.SetForeColor(forms::RGB(0, 0, 128));
  lblPlatform.SetAlignment(forms::Alignment::Right);
}

void WizardSplash::Form_Load() {
  SetState(forms::WindowState::Normal);
  forms::Env().Media().PlaySound(state_.OfflineDir / "chimes.wav", {{}, kChimeLength});
  screens::Wait(2);
}

// The labels stay without texts until the caller runs this, and state_ must hold the version by
// then.
void WizardSplash::SetSplashTexts() {
  lblProductName.SetCaption("TORVE - Wizard");
  lblCompanyProduct.SetCaption("Multivariable Predictive Controller");
  lblVersion.SetCaption(state_.Version);
  lblPlatform.SetCaption(PlatformName);
  SetFont(forms::Font{"MS Sans Serif", 8.25, false});
}

void WizardSplash::Form_Unload(int&) {
  forms::Env().Media().StopSound();
}

}  // namespace torve::wizard
