// Draws the boxes, lines and pictures recorded on a page, on the printer or in the preview.

#pragma once

#include "platform/gui/geometry.h"
#include "zdk/page_driver.h"

namespace zdk::print_driver {

enum class BoxPass : int { Borders = 1, Fill = 2, Both = 3 };

void DrawBox(PrintLayout& out, const PageBoxRecord& box, BoxPass pass);

// In the preview a picture that lies wholly outside `update` is not drawn.
void DrawPicture(PrintLayout& out, const PageImageRecord& picture, const gui::Rect* update);

}  // namespace zdk::print_driver
