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
  // With AutoSize on, the label takes the size of its caption (one line) whenever the caption or
  // the font changes; its top left corner stays.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // Whether the caption, wrapped at the label's width as it is drawn, needs more room than the
  // label has, so part of it is not seen.
  bool IsCaptionCut() const;
  void CopyDesignFrom(const Control& model) override;

 protected:
  bool ClickOnRelease() const override { return true; }
  void FontChanged() override { FitCaption(); }

 private:
  void FitCaption();
  QLabel* label_;
  Alignment alignment_ = Alignment::Left;
  bool border_ = false;
  bool autoSize_ = false;
};

}  // namespace torve::forms
