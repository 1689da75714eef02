#pragma once
// An image: a picture from a file or a drawing, stretched to the control's size when Stretch is
// on.

#include <filesystem>

#include "torve/forms/Control.h"
#include "torve/forms/Picture.h"

class QLabel;

namespace torve::forms {

class Image : public Control {
 public:
  Image(Container& container, std::string name, int index = -1);

  // Loads the picture; returns false (and shows nothing) when the file cannot be read.
  bool LoadPicture(const std::filesystem::path& file);
  // Shows `picture` (for example a Canvas's Snapshot).
  void SetPicture(const Picture& picture);
  void SetStretch(bool stretch);
  // A single-line frame around the image.
  void SetBorder(bool framed);

 protected:
  bool ClickOnRelease() const override { return true; }

 private:
  QLabel* label_;
};

}  // namespace torve::forms
