#pragma once
// A push button; Click fires when the user presses it or the test harness clicks it.

#include "torve/forms/Control.h"

class QPushButton;

namespace torve::forms {

class CommandButton : public Control {
 public:
  CommandButton(Container& container, std::string name, int index = -1);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool CanFocus() const override { return true; }

 protected:
  // Space and Enter press the focused button.
  void DefaultKeyPress(int charCode) override;

 private:
  QPushButton* button_;
};

}  // namespace torve::forms
