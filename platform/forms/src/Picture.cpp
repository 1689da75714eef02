/*
 * Keeps an image by value behind a private struct, so copies get their own holder and assignment
 * replaces the contents in place. Load and Cropped build their results through
 * PictureAccess::Wrap, and PictureAccess::Pixels gives the QImage back. A file that cannot be read
 * gives an empty picture and a failed encoding an empty string, while PixelAt throws.
 */
#include "torve/forms/Picture.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <stdexcept>

#include "Widgets.h"

namespace torve::forms {

struct Picture::Pixels {
  QImage image;
};

Picture::Picture() : pixels_(std::make_unique<Pixels>()) {}
Picture::~Picture() = default;
Picture::Picture(const Picture& other) : pixels_(std::make_unique<Pixels>(*other.pixels_)) {}
Picture& Picture::operator=(const Picture& other) {
  *pixels_ = *other.pixels_;
  return *this;
}

int Picture::Width() const {
  return pixels_->image.width();
}
int Picture::Height() const {
  return pixels_->image.height();
}

// An empty picture is 0 by 0, so every coordinate throws.
Color Picture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
    throw std::out_of_range("picture has no pixel (" + std::to_string(x) + ", " +
                            std::to_string(y) + ")");
  }
  return FromQColor(pixels_->image.pixelColor(x, y));
}

// QImage::copy would pad an area beyond the image, hence the limits: 100 by 80 cropped to 150 by
// 50 gives 100 by 50.
Picture Picture::Cropped(int width, int height) const {
  return PictureAccess::Wrap(
      pixels_->image.copy(0, 0, std::min(width, Width()), std::min(height, Height())));
}

bool Picture::Save(const std::filesystem::path& file, const std::string& format) const {
  return pixels_->image.save(QString::fromStdString(file.string()), format.c_str());
}

std::string Picture::Encoded(const std::string& format) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !pixels_->image.save(&buffer, format.c_str()))
    return {};
  return bytes.toStdString();
}

Picture Picture::Load(const std::filesystem::path& file) {
  QImage image;
  if (!image.load(QString::fromStdString(file.string()))) return Picture();
  return PictureAccess::Wrap(std::move(image));
}

Picture PictureAccess::Wrap(QImage image) {
  Picture picture;
  picture.pixels_->image = std::move(image);
  return picture;
}

// The reference points into the picture and must not outlive it.
const QImage& PictureAccess::Pixels(const Picture& picture) {
  return picture.pixels_->image;
}

}  // namespace torve::forms
