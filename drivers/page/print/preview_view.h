// The preview window's view of the current page: where the page lies at each zoom, the grey
// surround and the page's shadow, scrolling a zoomed page, and the strip that shows the page
// number. The window belongs to the runtime; it paints through the context's preview surface,
// whose size is the window's inside.

#pragma once

#include <string_view>

#include "platform/gui/geometry.h"
#include "zdk/page_driver.h"

namespace zdk::print_driver {

// The strip at the top of the window that the runtime keeps for its own use.
constexpr int kHeaderStripHeight = 29;

bool PaintPreview(PrintLayout& out, const gui::Rect* update);

// Scroll codes of a scroll bar.
enum class ScrollCode : int {
  LineBack = 0,
  LineForward = 1,
  PageBack = 2,
  PageForward = 3,
  Thumb = 4,
  ToLowest = 6,
  ToLimit = 7,
};

// Moves the zoomed page; true when the offset changed.
bool ScrollPreview(PrintLayout& out, int code, int thumb, bool vertical);

void ShowPreviewPageNumber(PrintLayout& out, std::string_view text);

}  // namespace zdk::print_driver
