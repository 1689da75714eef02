#pragma once
// A check box. Value 0 unchecked, 1 checked, 2 greyed. Setting a different value from code fires
// Click, as a user's click does. The graphical style shows it as a toggle button that stays
// pressed while checked.

#include "torve/forms/Control.h"

class QAbstractButton;

namespace torve::forms {

enum class CheckStyle { Standard, Graphical };

class CheckBox : public Control {
 public:
  CheckBox(Container& container, std::string name, int index = -1,
           CheckStyle style = CheckStyle::Standard);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  int Value() const { return value_; }
  void SetValue(int value);
  CheckStyle Style() const { return style_; }
  // What a control array's new element is built with (see ControlArray).
  CheckStyle DesignKind() const { return style_; }
  bool CanFocus() const override { return true; }
  void ClickByUser() override;
  void CopyDesignFrom(const Control& model) override;

 protected:
  // The graphical style is pressed by Space and Return, as a push button is.
  void DefaultKeyPress(int charCode) override;

 private:
  void Show();
  QAbstractButton* box_;
  CheckStyle style_;
  int value_ = 0;
};

}  // namespace torve::forms
