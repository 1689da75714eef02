#pragma once
// Drawing on a form or a picture box, or on a picture of its own: lines, boxes, circles and text
// kept in an image, so the drawing survives repaints. Coordinates are in the surface's scale:
// twips from the top left corner unless Scale set user coordinates.

#include <memory>
#include <string>

#include "torve/forms/Color.h"
#include "torve/forms/Picture.h"

class QImage;
class QPainter;
class QWidget;

namespace torve::forms {

enum class DrawStyle { Solid, Dash, Dot };

class Canvas {
 public:
  // A drawing of its own, `widthTwips` x `heightTwips`, for an image control (Image::SetPicture).
  Canvas(double widthTwips, double heightTwips);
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
  // A rectangle with corners (x1, y1) and (x2, y2), outlined or filled.
  void Box(double x1, double y1, double x2, double y2, Color color, bool filled);
  // A circle around (x, y); the radius is in the horizontal scale.
  void Circle(double x, double y, double radius, Color color);
  // Fills the whole drawing with `color`.
  void Fill(Color color);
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
  Picture Snapshot();

 private:
  friend class Form;
  friend class PictureBox;
  friend class SurfaceWidget;
  explicit Canvas(QWidget& surface);
  const QImage& Image();
  int SurfaceWidth() const;
  int SurfaceHeight() const;
  void Changed();
  void SetPen(QPainter& painter, Color color) const;
  void Fit();
  double ToPixelX(double x) const;
  double ToPixelY(double y) const;

  QWidget* surface_ = nullptr;  // none for a drawing of its own
  int fixedWidth_ = 0, fixedHeight_ = 0;
  std::unique_ptr<QImage> image_;
  bool userScale_ = false;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 0, scaleHeight_ = 0;
};

}  // namespace torve::forms
