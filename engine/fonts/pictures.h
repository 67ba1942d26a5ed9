// The images of a report's pictures.

#pragma once

#include "model/report.h"

namespace zdk {

// Reads the picture's file, limits its shown part to the image and, when that part is not the
// whole image, makes the copy of it that the device draws. A failure is fatal.
void LoadPicture(Report& report, PictureRecord& picture);

}  // namespace zdk
