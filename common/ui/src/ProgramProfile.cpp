#include "torve/common/ui/ProgramProfile.h"

namespace torve::screens {

const ProgramProfile& WorkbenchProfile() {
  static const ProgramProfile profile{"TORVE", 0.75f};
  return profile;
}

const ProgramProfile& OnlineProfile() {
  static const ProgramProfile profile{"TORVEON", 0.3f};
  return profile;
}

const ProgramProfile& WizardProfile() {
  static const ProgramProfile profile{"TORVEWIZ", 0.75f};
  return profile;
}

}  // namespace torve::screens
