// Pictures read from their files: the image's size in pixels, and the reason a file gave none.

#pragma once

#include <memory>
#include <string_view>

namespace zdk::gui {

enum class ImageError { None, Missing, UnknownFormat, Damaged };

class Image {
 public:
  // Null, with the reason, when the file is not there, is of no format that can be read, or is
  // damaged.
  static std::shared_ptr<const Image> Read(std::string_view path, ImageError& error);

  Image(const Image&) = delete;
  ~Image();

  int Width() const;
  int Height() const;

  // A copy of the pixels from left, top to right, bottom (inclusive), kept inside the image.
  std::shared_ptr<const Image> Part(int left, int top, int right, int bottom) const;

  struct Native;
  const Native& native() const { return *native_; }

  explicit Image(std::unique_ptr<Native> native);

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace zdk::gui
