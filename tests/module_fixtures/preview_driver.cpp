// A print/preview driver that holds its pages as numbers only: each page shows, in the preview,
// a white sheet with its number in large figures, placed and scrolled as the zoom record says.
// It counts the pages that it printed alone, for the tests to ask through "PrintedPages".

#include <QPainter>
#include <algorithm>
#include <array>

#include "platform/gui/window_native.h"
#include "zdk/module.h"
#include "zdk/page_driver.h"

namespace {

using zdk::PageWriterContext;
using zdk::PrintLayout;

// A running total for as long as the module stays loaded; nothing in the driver sets it back to 0,
// so a test should compare the count before and after.
int printedPages = 0;

constexpr int kSheetWidth = 850;  // dots of a letter page at 100 per inch
constexpr int kSheetHeight = 1100;

int Open(PageWriterContext* context, const zdk::PageSetupRecord*, const char*, const char*,
         const char*) {
  PrintLayout& print = context->Print();
  print.physWidth = kSheetWidth;
  print.physHeight = kSheetHeight;
  // A document starts with one page, and curPage counts from 0, so page 0 of 1 is current before
  // NextPage is first called.
  print.pageCount = 1;
  print.curPage = 0;
  print.recording = true;
  return zdk::kDeviceOpen;
}

bool NextPage(PageWriterContext* context, zdk::gui::Window*, int state) {
  PrintLayout& print = context->Print();
  if (!print.skipOutput) print.pageWait = true;
  // A negative state leaves the page numbers alone. Otherwise the first call after Open takes
  // curPage from 0 to 1 and pageCount from 1 to 2; the max keeps the count from shrinking when
  // curPage has been set back to an earlier page.
  if (state >= 0) {
    ++print.curPage;
    print.pageCount = std::max(print.pageCount, print.curPage + 1);
  }
  return true;
}

bool Paint(PageWriterContext* context, zdk::gui::Window* window, const zdk::gui::Rect*) {
  QPainter* painter = zdk::gui::PainterOf(window);
  if (!painter) return false;
  PrintLayout& print = context->Print();
  const zdk::gui::Rect client = window->ClientRect();
  const int top = zdk::gui::Window::kStripHeight + 1;
  painter->fillRect(0, top, client.right, client.bottom - top, QColor(128, 128, 128));
  const zdk::ZoomRecord& view = *print.currentZoom;
  // At zoom 0 the sheet stands 4 dots inside the window and ignores scrolling. At other zooms the
  // offset is negated: scrollX 50 puts the left edge at -50, and -16 leaves a gray margin of 16.
  const int left = print.zoom == 0 ? 4 : -view.scrollX;
  const int pageTop = top + (print.zoom == 0 ? 4 : -view.scrollY);
  const QRect sheet(left, pageTop, view.pageWidth, view.pageHeight);
  painter->fillRect(sheet, Qt::white);
  QFont font = painter->font();
  // Qt wants a pixel size above 0, so a very narrow sheet still gets 8; a width of 850 gives 170.
  font.setPixelSize(std::max(8, view.pageWidth / 5));
  painter->setFont(font);
  painter->setPen(Qt::black);
  painter->drawText(sheet, Qt::AlignCenter, QString::number(print.curPage + 1));
  // QRect's right() and bottom() lie inside the rectangle, so 1 is added to get edges just past
  // it: left 4 and width 100 give right() 103 and a stored 104.
  print.previewPageRect = {sheet.left(), sheet.top(), sheet.right() + 1, sheet.bottom() + 1};
  print.previewClipRect = print.previewPageRect;
  return true;
}

void Scroll(PageWriterContext* context, zdk::gui::Window* window, int code, int thumb,
            bool vertical) {
  zdk::ZoomRecord& view = *context->Print().currentZoom;
  // A reference into the zoom record, so that one switch serves both directions and Paint finds
  // the new offset there.
  int& offset = vertical ? view.scrollY : view.scrollX;
  constexpr int kLine = 16;
  constexpr int kPage = 200;
  switch (code) {
    case 0:
      offset -= kLine;
      break;
    case 1:
      offset += kLine;
      break;
    case 2:
      offset -= kPage;
      break;
    case 3:
      offset += kPage;
      break;
    case 4:
    case 5:
      offset = thumb;
      break;
    case 6:
      offset = 0;
      break;
    case 7:
      offset = vertical ? view.pageHeight : view.pageWidth;
      break;
    default:
      break;
  }
  // Bounds the offset after every code, a thumb position included: a line back from 0 gives -16,
  // and a further one stays there.
  offset = std::max(-16, offset);
  window->SetScrollPosition(vertical, offset);
  window->InvalidateAll();
}

// Pages are an inch high, so that six lines of a sixth of an inch fill one.
constexpr int kPageHeight = 720;

bool BeginLine(PageWriterContext* context, int ascent, bool) {
  context->Print().position += ascent;
  return true;
}

void EndLine(PageWriterContext* context, int descent, bool) {
  context->Print().position += descent;
}

int PageRoom(PageWriterContext* context, int bottomMargin) {
  // Never negative: with no bottom margin, six lines of 120 use up the 720 and leave 0.
  const int room = kPageHeight - bottomMargin - context->Print().position;
  return room > 0 ? room : 0;
}

int ResetDriver(PageWriterContext* context) {
  context->Print().position = 0;
  return 0;
}

bool Reset(PageWriterContext* context, int) {
  context->Print().previewDc = nullptr;
  return true;
}

// Prints nothing and ignores which page is asked for; it only counts the call for PrintedPages.
bool PrintPage(PageWriterContext*, int, int) {
  ++printedPages;
  return true;
}

constexpr std::size_t kOperationCount = zdk::page_operation::PWVERTLOC.number;

const std::array<ZdkEntry, kOperationCount> kEntries = [] {
  namespace op = zdk::page_operation;
  // Operation numbers count from 1, hence the - 1 in each index. Operations not named below keep a
  // value-initialised entry, and one numbered above PWVERTLOC would need a longer array.
  std::array<ZdkEntry, kOperationCount> entries{};
  entries[op::PWINIT.number - 1] = zdk::AsEntry(Open);
  entries[op::PWNEXTPREVPAGE.number - 1] = zdk::AsEntry(NextPage);
  entries[op::PWPAINTPREV.number - 1] = zdk::AsEntry(Paint);
  entries[op::PWSCROLLPREV.number - 1] = zdk::AsEntry(Scroll);
  entries[op::PWRESETDRIVER.number - 1] = zdk::AsEntry(ResetDriver);
  entries[op::PWBOL.number - 1] = zdk::AsEntry(BeginLine);
  entries[op::PWEOL.number - 1] = zdk::AsEntry(EndLine);
  entries[op::PWPAGEROOM.number - 1] = zdk::AsEntry(PageRoom);
  entries[op::PWRESET.number - 1] = zdk::AsEntry(Reset);
  entries[op::PWPRINTPAGE.number - 1] = zdk::AsEntry(PrintPage);
  return entries;
}();

}  // namespace

ZDK_EXPORT int PrintedPages() { return printedPages; }

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kEntries.size(),
                                                   kEntries.data()};
