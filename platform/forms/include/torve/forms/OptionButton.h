#pragma once
// An option button. The option buttons of one container form a group: choosing one clears the
// others. Setting Value to true from code fires Click, as a user's choice does.

#include "torve/forms/Control.h"

class QRadioButton;

namespace torve::forms {

class OptionButton : public Control {
 public:
  OptionButton(Container& container, std::string name, int index = -1);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Value() const { return value_; }
  void SetValue(bool value);
  bool CanFocus() const override { return true; }
  void ClickByUser() override;
  void CopyDesignFrom(const Control& model) override;

 private:
  void Show();
  QRadioButton* button_;
  bool value_ = false;
};

}  // namespace torve::forms
