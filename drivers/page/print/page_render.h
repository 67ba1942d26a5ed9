// Draws the current page of the store: on the printer as one device page, or into the preview
// window. Boxes come first, then pictures, then the text above them.

#pragma once

#include "platform/gui/geometry.h"
#include "zdk/page_driver.h"

namespace zdk::print_driver {

// Page start: the guard is armed again once the runtime ended its pause, and no font is
// selected; the position goes back to the top.
void ResetPageState(PrintLayout& out);

// False when the device page could not be started or a font could not be made.
bool RenderPage(PrintLayout& out, const gui::Rect* update);

}  // namespace zdk::print_driver
