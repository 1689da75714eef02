#pragma once
// The option window: the two ways to a new controller, and the way back to the workbench.

#include <functional>

#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Menu.h"
#include "torve/wizard/WizardState.h"

namespace torve::wizard {

class TemplateScreen;

class WizardOptions : public forms::Form {
 public:
  WizardOptions(WizardState& state, TemplateScreen& templateScreen);

  forms::Frame optionsFrame{*this, "optionsFrame"};
  forms::CommandButton cmdClone{optionsFrame, "cmdClone"};
  forms::CommandButton cmdDMC{optionsFrame, "cmdDMC"};
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // Shows the DMC conversion screen modally; until one is set, "DMC to TORVE" is disabled.
  void SetDmcScreen(std::function<void()> showModal);

  void Form_Load();
  void Form_Unload(int& cancel);
  void cmdClone_Click();
  void cmdDMC_Click();
  void mnuExit_Click();
  void mnuHelp_Click();

 private:
  WizardState& state_;
  TemplateScreen& template_;
  std::function<void()> showDmc_;
};

// Centres `form` on the desktop's work area (the screen less the task bar).
void CentreOnWorkArea(forms::Form& form);

// Starts the workbench `torve` from the wizard's folder in the workbench's folder, maximised and
// not waited for; a start that fails is shown first. Then ends the wizard.
void ReturnToWorkbench(const WizardState& state);

}  // namespace torve::wizard
