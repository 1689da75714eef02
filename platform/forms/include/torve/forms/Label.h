#pragma once
// A label: a caption the user cannot edit; a click on it fires Click.

#include "torve/forms/Alignment.h"
#include "torve/forms/Control.h"

class QLabel;

namespace torve::forms {

class Label : public Control {
 public:
  Label(Container& container, std::string name, int index = -1);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  Alignment TextAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment);
  // A single-line frame around the label.
  void SetBorder(bool framed);

 protected:
  bool ClickOnRelease() const override { return true; }

 private:
  QLabel* label_;
  Alignment alignment_ = Alignment::Left;
};

}  // namespace torve::forms
