// The units that the print/preview driver converts between: layout pixels of the screen the
// runtime lays out on, printer dots, sizes in 1/720 inch, and pixels of the preview window at
// its current zoom.

#pragma once

#include <algorithm>

#include "zdk/page_driver.h"
#include "zdk/units.h"

namespace zdk::print_driver {

constexpr int kHundredthsPerInch = 100;

// n hundredths of an inch in printer dots across.
inline int HundredthsToDotsX(const PrintLayout& out, int n) {
  return MulDiv(n, out.printerPpiX, kHundredthsPerInch);
}

// A resolution of the printer setup, or `fallback` for one that no printer has.
inline int UsableResolution(int value, int fallback) {
  constexpr int kLowest = 1;
  constexpr int kHighest = 1200;
  return value >= kLowest && value <= kHighest ? value : fallback;
}

inline int LayoutToDotsX(const PrintLayout& out, int n) {
  return MulDiv(n, out.printerPpiX, out.layoutPpiX);
}
inline int LayoutToDotsY(const PrintLayout& out, int n) {
  return MulDiv(n, out.printerPpiY, out.layoutPpiY);
}
inline int SizeToDots(const PrintLayout& out, int n) {
  return MulDiv(n, out.printerPpiY, kUnitsPerInch);
}
inline int DotsToUnits(const PrintLayout& out, int dots) {
  return MulDiv(dots, kUnitsPerInch, out.printerPpiY);
}

inline bool Zoomed(const PrintLayout& out) { return out.zoom != 0 && out.currentZoom; }

// The page's width and height in preview pixels: the zoom's, or the page area's.
inline int PreviewPageWidth(const PrintLayout& out) {
  return Zoomed(out) ? out.currentZoom->pageWidth
                     : out.previewPageRect.right - out.previewPageRect.left;
}
inline int PreviewPageHeight(const PrintLayout& out) {
  return Zoomed(out) ? out.currentZoom->pageHeight
                     : out.previewPageRect.bottom - out.previewPageRect.top;
}
inline int DotsToPreviewX(const PrintLayout& out, int n) {
  return MulDiv(n, PreviewPageWidth(out), out.physWidth);
}
inline int DotsToPreviewY(const PrintLayout& out, int n) {
  return MulDiv(n, PreviewPageHeight(out), out.physHeight);
}

// How far the zoomed page's content is scrolled out of the window; the whole page never is. A
// negative scroll moves the page area itself, which leaves a grey border, so it does not move the
// content a second time.
inline int ScrollX(const PrintLayout& out) {
  return Zoomed(out) ? std::max(out.currentZoom->scrollX, 0) : 0;
}
inline int ScrollY(const PrintLayout& out) {
  return Zoomed(out) ? std::max(out.currentZoom->scrollY, 0) : 0;
}

// Where the sheet's printable top left corner lies in the preview window.
inline int PreviewOriginX(const PrintLayout& out) { return out.previewPageX - ScrollX(out); }
inline int PreviewOriginY(const PrintLayout& out) { return out.previewPageRect.top - ScrollY(out); }

}  // namespace zdk::print_driver
