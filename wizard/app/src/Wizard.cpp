/*
 * Starts the wizard. It claims the single instance first, so a refused start shows one message and
 * ends with code 1 before the state is filled or a window opens. After that it fills the state
 * from the command line, shows the splash and opens the option window.
 */
#include "torve/wizard/Wizard.h"

#include "torve/common/ui/Wait.h"
#include "torve/sys/ProgramNames.h"
#include "torve/wizard/Cloning.h"
#include "torve/wizard/CommandLine.h"
#include "torve/wizard/WizardSplash.h"

namespace torve::wizard {

bool Main(Wizard& wizard, const std::vector<std::string>& arguments,
          const std::filesystem::path& currentFolder) {
  // This text serves a claim that comes back empty; a claim that throws puts its own reason in its
  // place.
  std::string refusal = kAlreadyRunningText;
  try {
    wizard.instanceClaim = forms::Env().Instances().TryClaim(kInstanceTitle);
  } catch (const std::runtime_error& error) {
    refusal = error.what();
  }
  if (!wizard.instanceClaim) {
    ui::MsgBox(forms::Env().Dialogs(), refusal, ui::Buttons::OK, ui::Icon::None, kWizardTitle);
    forms::Env().Program().End(1);
    return false;
  }
  WizardState& state = wizard.state;
  const WizardStart start = ReadCommandLine(arguments, currentFolder);
  state.Version = start.Version;
  state.OfflineDir = start.OfflineDir;
  // A ProgramDir that is already set is kept; otherwise the current folder stands in when the
  // program's folder can't be found.
  if (state.ProgramDir.empty()) {
    const auto folder = sys::ProgramFolder();
    state.ProgramDir = folder ? folder.value() : currentFolder;
  }
  {
    WizardSplash splash(state);
    splash.Show();
    forms::Env().Media().Beep();
    splash.SetSplashTexts();
    screens::Wait(1.5f);
    splash.Unload();
  }
  wizard.option.SetDmcScreen([&wizard] { wizard.dmcScreen.Show(forms::Modality::Modal); });
  wizard.option.Show();
  return true;
}

}  // namespace torve::wizard
