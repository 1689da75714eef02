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

  forms::Frame Frame1{*this, "Frame1"};
  forms::Label lblProductName{Frame1, "lblProductName"};
  forms::Label lblCompanyProduct{Frame1, "lblCompanyProduct"};
  forms::Label lblVersion{Frame1, "lblVersion"};
  forms::Label lblPlatform{Frame1, "lblPlatform"};

  // Sets the label texts and the window's font.
  void SetSplashTexts();

  void Form_Load();
  void Form_Unload(int& cancel);

 private:
  const WizardState& state_;
};

}  // namespace torve::wizard
