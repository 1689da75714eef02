#pragma once
// A check box. Value 0 unchecked, 1 checked, 2 greyed. Setting a different value from code fires
// Click, as a user's click does.

#include "torve/forms/Control.h"

class QCheckBox;

namespace torve::forms {

class CheckBox : public Control {
 public:
  CheckBox(Container& container, std::string name, int index = -1);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  int Value() const { return value_; }
  void SetValue(int value);
  bool CanFocus() const override { return true; }
  void ClickByUser() override;

 private:
  void Show();
  QCheckBox* box_;
  int value_ = 0;
};

}  // namespace torve::forms
