#pragma once
// A push button; Click fires when the user presses it or the test harness clicks it.

#include "torve/forms/Control.h"
#include "torve/forms/Form.h"

class QPushButton;

namespace torve::forms {

class CommandButton : public Control {
 public:
  CommandButton(Container& container, std::string name, int index = -1);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool CanFocus() const override { return true; }
  // A cancel button is clicked by Esc wherever the focus is on its form, while it can be reached
  // and no KeyDown handler took the key.
  void SetCancel(bool cancel) { Parent().SetCancelControl(*this, cancel); }

 protected:
  // Space and Enter press the focused button.
  void DefaultKeyPress(int charCode) override;

 private:
  QPushButton* button_;
};

}  // namespace torve::forms
