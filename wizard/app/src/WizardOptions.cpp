/*
 * Shows the window from which the wizard's screens are opened, and takes the user back to the
 * workbench when it closes. Both buttons hide the window, show their screen modally and bring the
 * window back afterwards. The Exit menu just unloads the window; the unload handler then calls
 * ReturnToWorkbench, which starts the workbench program and ends this one.
 */
#include "torve/wizard/WizardOptions.h"

#include "torve/forms/Services.h"
#include "torve/sys/ProgramNames.h"
#include "torve/wizard/Cloning.h"
#include "torve/wizard/TemplateScreen.h"

namespace torve::wizard {
namespace {

constexpr double kWidth = 4680;
constexpr double kHeight = 4230;

}  // namespace

void ShowWizardHelp(const WizardState& state) {
  forms::Env().Media().ShowHelp(state.HelpFile(), kWizardHelpTopic);
}

WizardOptions::WizardOptions(WizardState& state, TemplateScreen& templateScreen)
    : Form("WizardOptions"), state_(state), template_(templateScreen) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(cmdClone, Click);
  TORVE_BIND(cmdDMC, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuHelp, Click);
  SetCaption("TORVE WIZARD - Options");
  SetBorderStyle(forms::BorderStyle::FixedSingle);
  Move(0, 0, kWidth, kHeight);
  optionsFrame.Move(1395, 1170, 2085, 2250);
  optionsFrame.SetCaption("Options");
  optionsFrame.SetBackColor(forms::RGB(128, 128, 128));
  optionsFrame.SetForeColor(forms::RGB(255, 255, 192));
  // The buttons span the frame less a margin, so that their bold captions fit in the desktop's
  // rendering of the font.
  for (forms::CommandButton* button : {&cmdClone, &cmdDMC}) {
    button->SetFont("MS Sans Serif", 8.25, true);
    button->SetForeColor(forms::colors::Black);
  }
  cmdClone.Move(120, 405, 1845, 495);
  cmdClone.SetCaption("Clone Controller");
  cmdDMC.Move(120, 1320, 1845, 495);
  cmdDMC.SetCaption("DMC to TORVE");
  cmdDMC.SetEnabled(false);
}

// Enables the button to match the function given: an empty one disables it again, and cmdDMC_Click
// tests for that same case before it hides the window.
void WizardOptions::SetDmcScreen(std::function<void()> showModal) {
  showDmc_ = std::move(showModal);
  cmdDMC.SetEnabled(static_cast<bool>(showDmc_));
}

// Keeps the form's size and halves the space left over: a form 4680 wide on a work area 15360 wide
// that begins at 0 goes to 5340.
void CentreOnWorkArea(forms::Form& form) {
  const forms::ScreenArea area = forms::WorkArea();
  form.Move(area.left + (area.width - form.Width()) * 0.5,
            area.top + (area.height - form.Height()) * 0.5, form.Width(), form.Height());
}

void WizardOptions::Form_Load() {
  CentreOnWorkArea(*this);
}

void WizardOptions::cmdClone_Click() {
  Hide();
  template_.Show(forms::Modality::Modal);
  Show();
}

void WizardOptions::cmdDMC_Click() {
  if (!showDmc_) return;
  Hide();
  showDmc_();
  Show();
}

void WizardOptions::mnuExit_Click() {
  Unload();
}

void WizardOptions::mnuHelp_Click() {
  ShowWizardHelp(state_);
}

void WizardOptions::Form_Unload(int&) {
  ReturnToWorkbench(state_);
}

// A failed start is reported and not passed on, so the wizard ends with code 0 either way.
void ReturnToWorkbench(const WizardState& state) {
  const std::string program(sys::LinuxFileName("torve.exe").value_or("torve"));
  try {
    forms::Env().Launcher().Start({(state.ProgramDir / program).string()}, state.OfflineDir,
                                  forms::WindowStyle::Maximized);
  } catch (const std::exception& error) {
    ui::MsgBox(forms::Env().Dialogs(), error.what(), ui::Buttons::OK, ui::Icon::Exclamation,
               kWizardTitle);
  }
  forms::Env().Program().End(0);
}

}  // namespace torve::wizard
