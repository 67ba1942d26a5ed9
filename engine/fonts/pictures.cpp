#include "engine/fonts/pictures.h"

#include <algorithm>

#include "base/messages.h"
#include "platform/gui/cursor.h"
#include "platform/gui/image.h"

namespace zdk {
namespace {

[[noreturn]] void PictureFailed(gui::ImageError error, const std::string& path) {
  switch (error) {
    case gui::ImageError::Missing:
      FatalErrorWithValue(Message::CannotOpenFile, path);
    case gui::ImageError::UnknownFormat:
      FatalErrorWithValue(Message::UnknownPictureFormat, path);
    case gui::ImageError::Damaged:
    case gui::ImageError::None:
      break;
  }
  FatalErrorWithValue(Message::DamagedPicture, path);
}

}  // namespace

void LoadPicture(Report&, PictureRecord& picture) {
  gui::SetBusyCursor(true);
  gui::ImageError error = gui::ImageError::None;
  std::shared_ptr<const gui::Image> image = gui::Image::Read(picture.fileName, error);
  gui::SetBusyCursor(false);
  if (!image) PictureFailed(error, picture.fileName);

  // The shown part stays inside the image; a part that was never set shows all of it.
  PictureRecord::Part& part = picture.shownPart;
  const int right = image->Width() - 1;
  const int bottom = image->Height() - 1;
  if (part == PictureRecord::Part{}) part = {0, 0, right, bottom};
  part.left = std::clamp(part.left, 0, right);
  part.top = std::clamp(part.top, 0, bottom);
  part.right = std::clamp(part.right, part.left, right);
  part.bottom = std::clamp(part.bottom, part.top, bottom);
  // The device draws the shown part into the picture's frame; a part that is the whole image
  // needs no copy.
  if (part != PictureRecord::Part{0, 0, right, bottom}) {
    picture.deviceBitmap = image->Part(part.left, part.top, part.right, part.bottom);
  }
  picture.image = std::move(image);
}

}  // namespace zdk
