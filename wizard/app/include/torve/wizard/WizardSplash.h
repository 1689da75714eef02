#pragma once
// The wizard's splash: product name, version and platform over a sound, shown while it starts.

#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Label.h"
#include "torve/wizard/WizardState.h"

namespace torve::wizard {

class WizardSplash : public forms::Form {
 public:
  explicit WizardSplash(const WizardState& state);

  forms::Frame productFrame{*this, "productFrame"};
  forms::Label lblProductName{productFrame, "lblProductName"};
  forms::Label lblCompanyProduct{productFrame, "lblCompanyProduct"};
  forms::Label lblVersion{productFrame, "lblVersion"};
  forms::Label lblPlatform{productFrame, "lblPlatform"};

  // Sets the label texts and the window's font.
  void SetSplashTexts();

  void Form_Load();
  void Form_Unload(int& cancel);

 private:
  const WizardState& state_;
};

}  // namespace torve::wizard
