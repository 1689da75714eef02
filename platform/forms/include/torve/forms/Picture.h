#pragma once
// A picture: what a form, a canvas or a control shows, kept as pixels. Screens pass pictures to
// image controls and the clipboard and save them to files; they never see the desktop's types.

#include <filesystem>
#include <memory>
#include <string>

#include "torve/forms/Color.h"

namespace torve::forms {

class Picture {
 public:
  // An empty picture (0 x 0).
  Picture();
  ~Picture();
  Picture(const Picture& other);
  Picture& operator=(const Picture& other);

  // Size in pixels.
  int Width() const;
  int Height() const;
  bool IsEmpty() const { return Width() == 0 || Height() == 0; }
  // The colour at pixel (x, y); a point outside the picture throws std::out_of_range.
  Color PixelAt(int x, int y) const;
  // The top left `width` x `height` pixels (cut to the picture's own size).
  Picture Cropped(int width, int height) const;
  // Saves the picture; `format` is "PNG" or "BMP". Returns false when the file cannot be written.
  bool Save(const std::filesystem::path& file, const std::string& format) const;
  // The bytes of the picture's file in `format` ("PNG" or "BMP"); empty when it cannot be made.
  std::string Encoded(const std::string& format) const;
  // Reads a picture file; an empty picture when it cannot be read.
  static Picture Load(const std::filesystem::path& file);

 private:
  friend struct PictureAccess;
  struct Pixels;
  std::unique_ptr<Pixels> pixels_;
};

}  // namespace torve::forms
