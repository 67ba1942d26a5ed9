// Draws a page's line stream on the printer or in the preview, and measures recorded lines for
// the runtime. Text is placed in the target's own pixels: printer dots, or preview pixels at the
// current zoom. Runs that are justified, right-aligned or centred are measured ahead with the
// fonts that will draw them.

#pragma once

#include <string_view>

#include "platform/gui/geometry.h"
#include "zdk/page_driver.h"

namespace zdk::print_driver {

// False when a font could not be made; what was drawn before stays.
bool PaintLineStream(PrintLayout& out, std::string_view stream);

// The tallest ascent and deepest descent of the line's fonts, 1/720 inch: measured on the printer,
// or when `measure` is false the font sizes alone.
LineExtent MeasureLineHeight(PrintLayout& out, std::string_view line, bool measure);

// The height of one font's lines on the printer, 1/720 inch.
int MeasureFontHeight(PrintLayout& out, int font, FontAttributes attributes, int size);

}  // namespace zdk::print_driver
