#include "torve/wizard/CloneController.h"

#include <set>

#include "torve/common/Text.h"
#include "torve/wizard/Cloning.h"
#include "torve/wizard/ControllerFolder.h"
#include "torve/wizard/Registration.h"
#include "torve/wizard/TemplateCheck.h"

namespace torve::wizard {

bool NewNamesRepeat(const WizardTagTable& table) {
  std::set<std::string> seen;
  for (const WizardTag& tag : table.Tags) {
    if (!seen.insert(common::ToUpper(common::TrimRight(tag.NewTagName))).second) return true;
  }
  return false;
}

CloneOutcome CloneController(const std::filesystem::path& offlineDir,
                             const std::string& templateName, const std::string& name,
                             const WizardTagTable& table, ui::WallTime now, ui::Dialogs& dialogs,
                             const StepDone& stepDone) {
  // A template whose files the workbench refuses is not cloned: nothing is written.
  if (const auto refusal = TemplateRefusal(offlineDir, templateName)) {
    ui::MsgBox(dialogs, *refusal, ui::Buttons::OK, ui::Icon::Exclamation, kWizardTitle);
    return CloneOutcome::Stopped;
  }
  if (!MakeControllerFolder(offlineDir, name, dialogs)) return CloneOutcome::Stopped;
  const CloneJob job{offlineDir, templateName, NewFileStamp(name, now), &table};
  for (const CloneStep& step : kCloneSteps) {
    if (!CloneFile(job, step, dialogs)) {
      ui::MsgBox(dialogs, "New Controller " + name + " Not Completed Due To File Errors",
                 ui::Buttons::OK, ui::Icon::None, kWizardTitle);
      return CloneOutcome::Failed;
    }
    stepDone(step.progress, std::string("Completed File .") + step.extension);
  }
  stepDone(kCloneSteps.back().progress, "New Controller " + name + " Files Completed");
  AddToControllerDatabase(offlineDir, name, dialogs);
  return CloneOutcome::Completed;
}

}  // namespace torve::wizard
