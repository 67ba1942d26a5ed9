// ZDKPD, the page driver for printers and the preview: its descriptor and its operations by
// ordinal.
//
// Printing records each page as the runtime composes it and draws it on the printer at the page's
// end. The preview records every page and keeps it, so that the preview window can draw any of
// them at any zoom, as often as it is painted.

#include <algorithm>
#include <array>
#include <atomic>
#include <span>
#include <string_view>
#include <type_traits>

#include "drivers/page/print/conversions.h"
#include "drivers/page/print/device.h"
#include "drivers/page/print/font_cache.h"
#include "drivers/page/print/line_painter.h"
#include "drivers/page/print/page_render.h"
#include "drivers/page/print/page_store.h"
#include "drivers/page/print/preview_view.h"
#include "platform/gui/surface.h"
#include "platform/gui/window.h"
#include "zdk/module.h"
#include "zdk/page_driver.h"

namespace {

using namespace zdk;
using namespace zdk::print_driver;
using page_operation::Context;

// The one word that PWSETPALETTE keeps: it takes no context to keep it in.
std::atomic<int> paletteWord{0};

PrintLayout& Out(Context context) { return context->Print(); }

bool Kept(const PrintLayout& out, bool record) { return record && out.recording; }

bool FindAttributesOp(Context context, int font, FontAttributes* attributes) {
  return attributes && FindAttributes(Out(context), font, *attributes);
}

int FontHeight(Context context, int font, FontAttributes attributes, int size, bool measure) {
  if (!measure) return size == 0 ? kDefaultFontSize : size;
  return MeasureFontHeight(Out(context), font, attributes, size);
}

bool NextPreviewPage(Context context, gui::Window* window, int state) {
  PrintLayout& out = Out(context);
  if (!out.skipOutput) out.pageWait = true;
  if (state >= 0) {
    // A zoomed view shows the next page where it showed the last.
    if (window && Zoomed(out)) {
      window->SetScrollPosition(false, out.currentZoom->scrollX);
      window->SetScrollPosition(true, out.currentZoom->scrollY);
    }
    ++out.curPage;
    if (out.curPage >= out.pageCount && !AddPage(out)) {
      --out.curPage;
      return false;
    }
  }
  ResetPageState(out);
  return true;
}

// The preview window can be drawn on only while it is being painted: for that time it is the
// preview surface. A surface that the runtime gave stays as it was.
bool PaintPreviewOp(Context context, gui::Window* window, const gui::Rect* update) {
  PrintLayout& out = Out(context);
  if (!window) return out.previewDc && PaintPreview(out, update);
  gui::WindowSurface surface(*window);
  if (!surface.CanDraw()) return out.previewDc && PaintPreview(out, update);
  gui::Surface* given = out.previewDc;
  out.previewDc = &surface;
  const bool painted = PaintPreview(out, update);
  // The fonts of the cache were selected on this surface, which ends here.
  if (out.curFontDc == &surface) {
    out.curFontDc = nullptr;
    out.curFont = -1;
  }
  out.previewDc = given;
  return painted;
}

int CharWidth(Context context, char character, int font, FontAttributes attributes, int size) {
  PrintLayout& out = Out(context);
  if (!out.printerDc) return 0;
  FindAttributes(out, font, attributes);
  const Selection selection = SelectFont(out, *out.printerDc, font, attributes, size);
  if (!selection.font) return selection.result;
  return selection.font->CharWidth(static_cast<unsigned char>(character));
}

int DotWidth(Context context, int hundredths) {
  return HundredthsToDotsX(Out(context), hundredths);
}

bool BeginLine(Context context, int ascent, bool record) {
  PrintLayout& out = Out(context);
  out.position += ascent;
  return !Kept(out, record) || AppendMove(out, LineCommand::BeginLine, ascent);
}

void EndLine(Context context, int descent, bool record) {
  PrintLayout& out = Out(context);
  out.position += descent;
  if (Kept(out, record)) AppendMove(out, LineCommand::EndLine, descent);
}

int FormFeed(Context context, bool endPage) { return EndPrintedPage(Out(context), endPage); }

LineExtent LineHeight(Context context, const char* line, int length, bool measure) {
  if (!line || length <= 0) return {kDefaultFontSize, 0};
  return MeasureLineHeight(Out(context), {line, static_cast<std::size_t>(length)}, measure);
}

int Init(Context context, const PageSetupRecord* setup, const char* device, const char* driver,
         const char* output) {
  return OpenDevice(Out(context), setup, device, driver, output);
}

// The margin wins over the unprintable top when it is larger as an unsigned number.
int PageRoom(Context context, int bottomMargin) {
  const PrintLayout& out = Out(context);
  const int bottom = static_cast<unsigned>(bottomMargin) > static_cast<unsigned>(out.unprintableTop)
                         ? bottomMargin
                         : out.unprintableTop;
  return std::max(out.pageHeight - bottom - out.position, 0);
}

bool Reset(Context context, int state) { return CloseDevice(Out(context), state); }

bool Vertical(Context context, int distance, bool record) {
  PrintLayout& out = Out(context);
  out.position += distance;
  if (!Kept(out, record)) return true;
  return AppendMove(out, LineCommand::BeginLine, 0) &&
         AppendMove(out, LineCommand::EndLine, distance);
}

bool TopMargin(Context context, int topMargin, bool record) {
  const PrintLayout& out = Out(context);
  const int below = std::max(topMargin - out.unprintableTop, 0);
  if (below > 0 && out.unprintableTop >= out.position) return Vertical(context, below, record);
  return true;
}

bool RecordLine(Context context, const char* line, int length) {
  if (!line || length <= 0) return true;
  return AppendLine(Out(context), {line, static_cast<std::size_t>(length)});
}

// A view that moved has its scroll bar follow it, and its page drawn again.
void ScrollPreviewOp(Context context, gui::Window* window, int code, int thumb, bool vertical) {
  PrintLayout& out = Out(context);
  if (!ScrollPreview(out, code, thumb, vertical) || !window) return;
  const ZoomRecord& zoom = *out.currentZoom;
  window->SetScrollPosition(vertical, vertical ? zoom.scrollY : zoom.scrollX);
  // All below the strip: the grey bands beside the page move with it.
  gui::Rect below = window->ClientRect();
  below.top = gui::Window::kStripHeight + 1;
  window->Invalidate(below);
}

int ResetDriver(Context context) {
  ResetPageState(Out(context));
  return 0;
}

int PreviewPageNumber(Context context, gui::Window*, const char* text, int) {
  ShowPreviewPageNumber(Out(context), text ? text : "");
  return 1;
}

char SpaceDotOf(const PrinterFontEntry* fonts, const char* face, int fontCount, int font) {
  const std::span<const PrinterFontEntry> table(fonts, fonts ? std::max(fontCount, 0) : 0);
  return SpaceDot(table, face ? face : "", font);
}

int SetPalette(int word) {
  paletteWord = word;
  return word;
}

bool EndBand(Context, int, bool) { return true; }

// False, where a successful print would say true, when the page could not be printed.
bool PrintPage(Context context, int, int) { return PrintPreviewPage(Out(context)); }

bool RecordBox(Context context, const PageBoxRecord* box) {
  return box && AppendBox(Out(context), *box);
}

bool RecordImage(Context context, const PageImageRecord* picture) {
  return picture && AppendPicture(Out(context), *picture);
}

void ClearFontCacheOp(Context context) { ClearFontCache(Out(context)); }

int VerticalLocation(Context context) { return Out(context).position; }

int ExitProcedure(int) { return 1; }

using EntryTable = zdk::ModuleEntries<page_operation::WEP.number>;

EntryTable MakeEntries() {
  namespace op = page_operation;
  EntryTable table{};
  Publish(table, op::PWFINDATT, FindAttributesOp);
  Publish(table, op::PWFONTHEIGHT, FontHeight);
  Publish(table, op::PWNEXTPREVPAGE, NextPreviewPage);
  Publish(table, op::PWPAINTPREV, PaintPreviewOp);
  Publish(table, op::PWCHARWIDTH, CharWidth);
  Publish(table, op::PWDOTWIDTH, DotWidth);
  Publish(table, op::PWBOL, BeginLine);
  Publish(table, op::PWEOL, EndLine);
  Publish(table, op::PWFF, FormFeed);
  Publish(table, op::PWLINEHEIGHT, LineHeight);
  Publish(table, op::PWINIT, Init);
  Publish(table, op::PWPAGEROOM, PageRoom);
  Publish(table, op::PWRESET, Reset);
  Publish(table, op::PWTOPMARGIN, TopMargin);
  Publish(table, op::PWVERTICAL, Vertical);
  Publish(table, op::PWRECORDLINE, RecordLine);
  Publish(table, op::PWSCROLLPREV, ScrollPreviewOp);
  Publish(table, op::PWRESETDRIVER, ResetDriver);
  Publish(table, op::PWPREVPAGENO, PreviewPageNumber);
  Publish(table, op::PWSPACEDOT, SpaceDotOf);
  Publish(table, op::PWSETPALETTE, SetPalette);
  Publish(table, op::PWENDBAND, EndBand);
  Publish(table, op::PWPRINTPAGE, PrintPage);
  Publish(table, op::PWRECORDBOX, RecordBox);
  Publish(table, op::PWRECORDIMAGE, RecordImage);
  Publish(table, op::PWCLEARFONTCACHE, ClearFontCacheOp);
  Publish(table, op::PWVERTLOC, VerticalLocation);
  Publish(table, op::WEP, ExitProcedure);
  return table;
}

const EntryTable kEntries = MakeEntries();

}  // namespace

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kEntries.size(),
                                                   kEntries.data()};
