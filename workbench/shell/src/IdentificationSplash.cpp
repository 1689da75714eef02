/*
 * Shows a borderless window while identification data is read, and plays a sound for as long as it
 * is loaded. The constructor places the controls, Load fills in their texts and starts the sound,
 * and Unload stops it. Nothing here moves the progress bar or closes the window; the main menu
 * shows it just before it opens the identification view.
 */
#include "torve/workbench/IdentificationSplash.h"

#include "Centring.h"
#include "torve/forms/Services.h"
#include "torve/workbench/ShellState.h"

namespace torve::workbench {
namespace {

using forms::RGB;

}  // namespace

IdentificationSplash::IdentificationSplash(std::filesystem::path offlineDir)
    : Form("IdentificationSplash"), offlineDir_(std::move(offlineDir)) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  SetBorderStyle(forms::BorderStyle::None);
  SetShowInTaskbar(false);
  Layout();
}

void IdentificationSplash::Layout() {
  SetCaption("");
  // Centred on the whole screen, where the menu windows of this folder centre on the work area.
  CentreForm(*this, 6600, 3900, forms::ScreenSize());
  imgLogo.Move(150, 150, 1500, 1500);
  imgLogo.SetBorder(true);
  imgLogo.SetBackColor(RGB(0, 0, 128));
  lowerPicture.Move(150, 1800, 1500, 1300);
  lowerPicture.SetBackColor(RGB(0, 0, 128));
  lblProductName.Move(1900, 150, 4400, 800);
  lblProductName.SetFont("Arial", 32.25, true);
  lblProductName.SetForeColor(RGB(0, 128, 0));
  lblProductName.SetBorder(true);
  lblProductName.SetAlignment(forms::Alignment::Center);
  lblCompanyProduct.Move(1900, 1050, 4400, 300);
  lblVersion.Move(1900, 1400, 2000, 300);
  lblPlatform.Move(3900, 1400, 2400, 300);
  readingLabel.Move(1900, 1850, 1700, 300);
  readingLabel.SetFont("Tahoma", 9, true);
  readingLabel.SetForeColor(RGB(255, 0, 0));
  readProgress.Move(3650, 1850, 2650, 300);
  fileNameLabel.Move(1900, 2250, 4400, 300);
  fileNameLabel.SetForeColor(RGB(255, 0, 0));
  fileNameLabel.SetBackColor(RGB(255, 255, 192));
  fileNameLabel.SetBorder(true);
  lblWarning.Move(1900, 2700, 4400, 850);
}

void IdentificationSplash::Form_Load() {
  lblProductName.SetCaption("TORVE-ID");
  lblCompanyProduct.SetCaption("TORVE - Dynamic Model Identification");
  lblVersion.SetCaption(VersionText);
  lblPlatform.SetCaption(PlatformName);
  lblWarning.SetCaption(LegalNotice);
  // The label and the bar beside it are only set up here; this class gives the bar no value.
  readingLabel.SetCaption("Reading Data Files:");
  // The sound plays while the window is open; without a playable file it shows silently.
  forms::Env().Media().PlaySound(offlineDir_ / ProgressSoundFile);
}

// The cancel argument is left untouched, so this handler does not hold the window open.
void IdentificationSplash::Form_Unload(int& /*cancel*/) {
  forms::Env().Media().StopSound();
}

}  // namespace torve::workbench
