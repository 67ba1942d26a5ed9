/*
 * Reads a picture file into a QImage, held behind a shared const Image. Read goes in steps, from
 * existence to format to decoding, so that a failure can be reported with its own reason.
 */
#include "platform/gui/image.h"

#include <QFileInfo>
#include <QImageReader>
#include <string>

#include "platform/gui/image_native.h"

namespace zdk::gui {

Image::Image(std::unique_ptr<Native> native) : native_(std::move(native)) {}
Image::~Image() = default;

int Image::Width() const { return native_->image.width(); }
int Image::Height() const { return native_->image.height(); }

std::shared_ptr<const Image> Image::Part(int left, int top, int right, int bottom) const {
  auto native = std::make_unique<Native>();
  // Both corners belong to the part: left 10 and right 19 give a width of 10.
  native->image = native_->image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
  return std::make_shared<const Image>(std::move(native));
}

std::shared_ptr<const Image> Image::Read(std::string_view path, ImageError& error) {
  const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  if (!QFileInfo(name).isFile()) {
    error = ImageError::Missing;
    return nullptr;
  }
  QImageReader reader(name);
  // Passing this test does not prove the whole picture sound, so the decoding below can still
  // report Damaged.
  if (!reader.canRead()) {
    error = reader.error() == QImageReader::UnsupportedFormatError ? ImageError::UnknownFormat
                                                                   : ImageError::Damaged;
    return nullptr;
  }
  auto native = std::make_unique<Native>();
  if (!reader.read(&native->image)) {
    error = ImageError::Damaged;
    return nullptr;
  }
  error = ImageError::None;
  return std::make_shared<const Image>(std::move(native));
}

}  // namespace zdk::gui
