/*
 * Paints the preview window, scrolls a zoomed page and writes the page number. A paint first
 * places the page rectangle and its surround, sets the clip, and derives the text offsets from
 * that rectangle; only then does it have the page's content rendered. Scrolling draws nothing: it
 * changes the offsets in the current zoom record, which the next paint reads, and it takes its
 * limits from the page rectangle that the last layout left behind.
 */
#include "drivers/page/print/preview_view.h"

#include <algorithm>

#include "drivers/page/print/conversions.h"
#include "drivers/page/print/page_render.h"
#include "platform/gui/font.h"
#include "platform/gui/surface.h"

namespace zdk::print_driver {
namespace {

constexpr int kWholePageTopGap = 36;  // from the window's top, below the header strip
constexpr int kWholePageBottomGap = 7;
constexpr int kShadowOffset = 2;
constexpr int kShadowWidth = 2;
constexpr int kPageNumberX = 296;
// Ends above kHeaderStripHeight, where the page area begins, so painting the number and painting
// the page do not touch each other.
constexpr int kPageNumberStripBottom = 28;
constexpr int kPageNumberMiddle = 14;
constexpr int kSystemFontHeight = 13;
constexpr int kSystemFontWeight = 700;
constexpr char kSystemFace[] = "Arial";

constexpr Colour kBlack = 0;
constexpr Colour kGrey = Rgb(128, 128, 128);
constexpr Colour kLightGrey = Rgb(192, 192, 192);

PageRect PageRectOf(const gui::Rect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

gui::Rect ClientOf(const gui::Surface& surface) {
  const gui::Size size = surface.PhysicalSize();
  return {0, 0, size.width, size.height};
}

// A grey band of the window beyond the page, with a black line along the page's edge.
void GreyBand(gui::Surface& dc, const gui::Rect& band, const gui::Rect& edge) {
  dc.FillRect(band, kGrey);
  dc.FillRect(edge, kBlack);
}

// Reads currentZoom without a check, so the caller must have asked Zoomed first.
void LayOutZoomedPage(PrintLayout& out, gui::Surface& dc, const gui::Rect& client) {
  const ZoomRecord& zoom = *out.currentZoom;
  const int headerBottom = client.top + kHeaderStripHeight;
  // How much wider than the window the page is; negative for a page that leaves room beside it.
  const int overhang = zoom.pageWidth + client.left - client.right;
  const int slack = std::max(overhang, 0);
  gui::Rect page;
  // A negative scroll shows grey before the page, one beyond the slack shows grey after it. In a
  // window 800 wide with a page of 1000 the slack is 200: a scroll of -16 puts the left edge at
  // 16, and one of 216 pulls the right edge in to 784.
  page.left = client.left + (zoom.scrollX < 0 ? -zoom.scrollX : 0);
  page.right = std::min(client.right, page.left + zoom.pageWidth);
  if (zoom.scrollX > slack) page.right -= zoom.scrollX - slack;
  page.top = headerBottom + (zoom.scrollY < 0 ? -zoom.scrollY : 0);
  // With the window's bottom at 629, the page's top at 29 and a height of 1000, 400 rows do not
  // fit. A scroll of 500 is past that, so the page ends at 529 with grey below.
  const bool endsInside = zoom.pageHeight + page.top - client.bottom < zoom.scrollY;
  page.bottom = endsInside ? zoom.pageHeight + page.top - zoom.scrollY : client.bottom;
  out.previewPageRect = PageRectOf(page);

  dc.FillRect(page, out.pageBrush);
  if (zoom.scrollX < 0) {
    GreyBand(dc, {client.left, headerBottom, page.left, client.bottom},
             {page.left - 1, headerBottom, page.left, client.bottom});
  }
  if (overhang < zoom.scrollX) {
    GreyBand(dc, {page.right, headerBottom, client.right, client.bottom},
             {page.right, headerBottom, page.right + 1, client.bottom});
  }
  if (zoom.scrollY < 0) {
    GreyBand(dc, {client.left, headerBottom, client.right, page.top},
             {client.left, page.top - 1, client.right, page.top});
  }
  if (endsInside) {
    GreyBand(dc, {client.left, page.bottom, client.right, client.bottom},
             {client.left, page.bottom, client.right, page.bottom + 1});
  }
  // The recorded clip lies one pixel inside the page, while the surface is clipped to the whole
  // page. The surface's clip comes last, since it would cut off the grey bands.
  out.previewClipRect = {page.left + 1, page.top + 1, page.right - 1, page.bottom - 1};
  dc.SetClip(&page);
}

void LayOutWholePage(PrintLayout& out, gui::Surface& dc, const gui::Rect& client) {
  dc.FillRect({client.left, client.top + kHeaderStripHeight, client.right, client.bottom}, kGrey);
  const int top = client.top + kWholePageTopGap;
  const int lowest = client.bottom - kWholePageBottomGap;
  int available = lowest - top;
  if (out.layoutPpiX != out.layoutPpiY) {
    available = MulDiv(available, out.layoutPpiX, out.layoutPpiY);
  }
  // The sheet's width is restated in vertical dots, so that it can be compared with the height. A
  // width of 4800 at 600 by 300 dots per inch becomes 2400; with a height of 3000, an available
  // height of 600 then gives a page 480 wide.
  int sheetWidth = out.physWidth;
  if (out.printerPpiX != out.printerPpiY) {
    sheetWidth = MulDiv(out.physWidth, out.printerPpiY, out.printerPpiX);
  }
  const int width = MulDiv(available, sheetWidth, out.physHeight);
  const int centre = (client.left + client.right) / 2;
  const gui::Rect page{std::max(client.left, centre - width / 2), top,
                       std::min(client.right, centre + width / 2),
                       std::min(lowest, top + available)};
  out.previewPageRect = PageRectOf(page);

  // The page is painted over a black rectangle one pixel larger on each side, which leaves a thin
  // frame.
  dc.FillRect({page.left - 1, page.top - 1, page.right + 1, page.bottom + 1}, kBlack);
  dc.FillRect(page, out.pageBrush);
  const int shadowX = page.right + kShadowOffset;
  const int shadowY = page.bottom + kShadowOffset;
  dc.DrawLine({shadowX, page.top + kShadowOffset}, {shadowX, shadowY}, kShadowWidth, kBlack);
  dc.DrawLine({page.left + kShadowOffset, shadowY}, {shadowX, shadowY}, kShadowWidth, kBlack);
  out.previewClipRect = out.previewPageRect;
  dc.SetClip(&page);
}

struct ScrollSteps {
  int line = 0;
  int page = 0;
  int lowest = 0;
  int limit = 0;
};

// At 96 pixels per inch the vertical line step is 16, the page step 192 and the lowest offset -16,
// which leaves a sixth of an inch of grey before the page. The last doubling applies to the two
// steps, not to the ends of the range. The limit needs previewPageRect, so a paint must have come
// first.
ScrollSteps StepsOf(const PrintLayout& out, bool vertical) {
  const ZoomRecord& zoom = *out.currentZoom;
  const PageRect& page = out.previewPageRect;
  ScrollSteps steps;
  if (vertical) {
    steps.line = out.layoutPpiY / 6;
    steps.page = out.layoutPpiY;
    steps.limit = out.layoutPpiY / 6 + zoom.pageHeight + page.top - page.bottom;
    steps.lowest = -(out.layoutPpiY / 6);
  } else {
    steps.line = out.layoutPpiX / 10;
    steps.page = out.layoutPpiX;
    steps.limit = out.layoutPpiX / 6 + std::max(0, zoom.pageWidth + page.left - page.right);
    steps.lowest = -(out.layoutPpiX / 6);
  }
  steps.page *= 2;
  if (out.zoom == 2) {
    steps.line *= 2;
    steps.page *= 2;
  }
  return steps;
}

}  // namespace

bool PaintPreview(PrintLayout& out, const gui::Rect* update) {
  gui::Surface* dc = out.previewDc;
  if (!dc) return false;
  const gui::Rect client = ClientOf(*dc);
  if (Zoomed(out)) {
    LayOutZoomedPage(out, *dc, client);
  } else {
    LayOutWholePage(out, *dc, client);
  }
  // These offsets depend on the rectangle just laid out and must be set before the page is
  // rendered.
  out.previewLeftMargin = DotsToPreviewX(out, out.printOffsetX);
  out.previewPageX =
      DotsToPreviewX(out, out.leftOffsetDots + out.printOffsetX) + out.previewPageRect.left;
  if (out.previewPageX == 0) out.previewPageX = 2;
  const bool painted = RenderPage(out, update);
  // Clip and font are cleared even when rendering failed, so that neither affects what is drawn on
  // this surface next.
  dc->SetClip(nullptr);
  dc->ClearFont();
  return painted;
}

// False also means that there is nothing to repaint: the page is not zoomed, the code is unknown,
// or the offset is already at its end. At 96 pixels per inch, stepping back a line from 10 gives
// -6, then -16, and then false.
bool ScrollPreview(PrintLayout& out, int code, int thumb, bool vertical) {
  if (!Zoomed(out)) return false;
  const ScrollSteps steps = StepsOf(out, vertical);
  int& offset = vertical ? out.currentZoom->scrollY : out.currentZoom->scrollX;
  int moved = offset;
  switch (static_cast<ScrollCode>(code)) {
    case ScrollCode::LineBack:
      moved = std::max(offset - steps.line, steps.lowest);
      break;
    case ScrollCode::LineForward:
      moved = std::min(offset + steps.line, steps.limit);
      break;
    case ScrollCode::PageBack:
      moved = std::max(offset - steps.page, steps.lowest);
      break;
    case ScrollCode::PageForward:
      moved = std::min(offset + steps.page, steps.limit);
      break;
    case ScrollCode::Thumb:
      moved = std::min(thumb, steps.limit);
      break;
    case ScrollCode::ToLowest:
      moved = steps.lowest;
      break;
    case ScrollCode::ToLimit:
      moved = steps.limit;
      break;
    default:
      return false;
  }
  if (moved == offset) return false;
  offset = moved;
  return true;
}

void ShowPreviewPageNumber(PrintLayout& out, std::string_view text) {
  gui::Surface* dc = out.previewDc;
  if (!dc) return;
  const gui::Rect client = ClientOf(*dc);
  // Clearing the strip first removes the previous number; an empty text therefore just erases it.
  dc->FillRect({kPageNumberX, client.top + 1, client.right, kPageNumberStripBottom}, kLightGrey);
  gui::FontRequest request;
  request.face = kSystemFace;
  request.height = kSystemFontHeight;
  request.weight = kSystemFontWeight;
  const gui::Font font(request, *dc);
  const gui::FontMetrics& metrics = font.Metrics();
  // Centres the text by its font height: an ascent of 11 and a descent of 3 put the top at 8 and
  // the baseline at 19.
  const int top = client.top + 1 + kPageNumberMiddle - (metrics.ascent + metrics.descent) / 2;
  const gui::Font* previous = dc->SelectedFont();
  dc->SelectFont(font);
  dc->SetTextColour(kBlack);
  dc->DrawText(kPageNumberX, top + metrics.ascent, text);
  // The font made here ends with this function, so the surface must not keep it selected.
  if (previous) {
    dc->SelectFont(*previous);
  } else {
    dc->ClearFont();
  }
}

}  // namespace zdk::print_driver
