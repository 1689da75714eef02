#pragma once
// A picture box: a surface for lines and text (see Canvas) that can also hold controls.

#include <memory>

#include "torve/forms/Canvas.h"
#include "torve/forms/Control.h"

namespace torve::forms {

class PictureBox : public Control, public Container {
 public:
  PictureBox(Container& container, std::string name, int index = -1);
  ~PictureBox() override;

  Canvas& Drawing() { return *canvas_; }
  // A single-line frame around the box.
  void SetBorder(bool framed);

  Form& OwnerForm() override { return Parent(); }

 protected:
  bool ClickOnRelease() const override { return true; }
  QWidget* ClientWidget() override { return Widget(); }

 private:
  std::unique_ptr<Canvas> canvas_;
};

}  // namespace torve::forms
