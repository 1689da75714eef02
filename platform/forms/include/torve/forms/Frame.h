#pragma once
// A frame: a captioned box that holds controls, drawn over what lies under it. Hiding or disabling
// it hides or disables what it holds, while each control keeps its own Visible and Enabled.

#include "torve/forms/Control.h"

class QGroupBox;

namespace torve::forms {

class Frame : public Control, public Container {
 public:
  Frame(Container& container, std::string name, int index = -1);

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  Form& OwnerForm() override { return Parent(); }

 protected:
  bool ClickOnRelease() const override { return true; }
  QWidget* ClientWidget() override;

 private:
  QGroupBox* box_;
};

}  // namespace torve::forms
