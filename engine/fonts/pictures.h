// The images of a report's pictures.

#pragma once

#include "model/report.h"

namespace zdk {

// Reads the picture's file and limits its shown part to the image. A failure is fatal.
void LoadPicture(Report& report, PictureRecord& picture);

}  // namespace zdk
