#pragma once
// The wizard program: its shared state, its windows and its start, Main.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "torve/forms/Services.h"
#include "torve/wizard/ModelFileConversion.h"
#include "torve/wizard/TemplateScreen.h"
#include "torve/wizard/WizardOptions.h"
#include "torve/wizard/WizardState.h"

namespace torve::wizard {

inline constexpr const char* kInstanceTitle = "TORVEWIZ";
inline constexpr const char* kAlreadyRunningText = "TORVEWIZ Already Running";

struct Wizard {
  WizardState state;
  TemplateScreen templateScreen{state};
  ModelFileConversion dmcScreen{state};
  WizardOptions option{state, templateScreen};
  // This process's claim on the instance title, held for the whole run.
  std::unique_ptr<forms::InstanceLocks::Claim> instanceClaim;
};

// Starts the wizard: refuses a second instance, reads the command line, shows the splash for its
// sound and pauses, then the option window. False when the wizard ended at once.
bool Main(Wizard& wizard, const std::vector<std::string>& arguments,
          const std::filesystem::path& currentFolder);

}  // namespace torve::wizard
