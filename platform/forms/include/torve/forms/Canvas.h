#pragma once
// Drawing on a form or a picture box: lines and text kept in an image, so the drawing survives
// repaints. Coordinates are in the surface's scale: twips from the top left corner unless Scale
// set user coordinates.

#include <memory>
#include <string>

#include "torve/forms/Color.h"

class QImage;
class QWidget;

namespace torve::forms {

enum class DrawStyle { Solid, Dash, Dot };

class Canvas {
 public:
  explicit Canvas(QWidget& surface);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // User coordinates: (x1, y1) is the top left corner, (x2, y2) the bottom right corner.
  void Scale(double x1, double y1, double x2, double y2);
  // Back to twips from the top left corner.
  void ScaleTwips();
  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  double ScaleWidth() const;
  double ScaleHeight() const;

  // Clears the drawing (the background colour shows again) and puts the text position at the top
  // left.
  void Cls();
  void Line(double x1, double y1, double x2, double y2, Color color);
  // Writes `text` at (CurrentX, CurrentY) in the fore colour and moves CurrentY down one line.
  void Print(const std::string& text);
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;

  double CurrentX = 0;
  double CurrentY = 0;
  Color ForeColor = colors::Black;
  DrawStyle Style = DrawStyle::Solid;
  int DrawWidth = 1;  // pixels

  // The drawing as it stands, the size of the surface.
  const QImage& Image();

 private:
  void Fit();
  double ToPixelX(double x) const;
  double ToPixelY(double y) const;

  QWidget& surface_;
  std::unique_ptr<QImage> image_;
  bool userScale_ = false;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 0, scaleHeight_ = 0;
};

}  // namespace torve::forms
