// What an Image is to Qt. Private to this folder.

#pragma once

#include <QImage>

#include "platform/gui/image.h"

namespace zdk::gui {

struct Image::Native {
  QImage image;
};

}  // namespace zdk::gui
