// ZDKEXP, the page driver that writes a report's pages as a plain text file: its descriptor and
// its operations by ordinal.
//
// Columns are a tenth of an inch and lines a sixth. Pages are padded with line ends to the same
// number of lines, and every character counts as one column when the runtime measures. Drawing
// and the preview have no meaning here, so those operations only succeed. While the context says
// the driver is off, every operation with work to do succeeds at once and writes nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "drivers/page/text/text_line.h"
#include "drivers/page/text/text_output.h"
#include "zdk/module.h"
#include "zdk/page_driver.h"

namespace {

using namespace zdk;
using namespace zdk::text_driver;
using page_operation::Context;

constexpr int kLinesPerInch = 6;
constexpr int kHundredthsPerInch = 100;
constexpr int kHundredthsPerColumn = kHundredthsPerInch / kColumnsPerInch;
constexpr int kLineHeight = kStandardLineHeight;
constexpr int kMaxPageLines = INT32_MAX / (2 * kLineHeight);
constexpr int kDone = 1;  // what an operation that is off, or has nothing to do, answers

TextFileLayout& Out(Context context) { return context->TextFile(); }

bool FindAttributes(Context, int, FontAttributes*) { return false; }

int FontHeight(Context, int, FontAttributes, int, bool) { return kLineHeight; }

bool NextPreviewPage(Context, gui::Window*, int) { return true; }

bool PaintPreview(Context, gui::Window*, const gui::Rect*) { return true; }

int CharWidth(Context, char, int, FontAttributes, int) { return 1; }

int DotWidth(Context, int hundredths) { return std::max(hundredths / kHundredthsPerColumn, 1); }

bool Vertical(Context context, int distance, bool record) {
  TextFileLayout& out = Out(context);
  if (out.off || out.bandPerLine) return true;
  const int lines = std::max(distance, 0) / kLineHeight;
  out.lineCounter += lines;
  return !record || WriteLineEnds(out, lines);
}

bool BeginLine(Context context, int, bool record) {
  TextFileLayout& out = Out(context);
  if (out.off) return true;
  out.column = 0;
  if (!record) return true;
  const bool written = MoveToColumn(out, out.leftMargin);
  out.column = 0;
  return written;
}

void EndLine(Context context, int, bool record) {
  if (!Out(context).off) Vertical(context, kLineHeight, record);
}

int FormFeed(Context context, bool endPage) {
  TextFileLayout& out = Out(context);
  if (out.off) return kDone;
  const int remaining = std::max(out.pageLines - out.lineCounter, 0);  // none once it ran over
  const bool written = remaining == 0 || Vertical(context, remaining * kLineHeight, endPage);
  out.lineCounter = 0;
  return written ? 1 : 0;
}

LineExtent LineHeight(Context, const char*, int, bool) { return {kLineHeight, 0}; }

int Init(Context context, const PageSetupRecord* setup, const char*, const char*, const char*) {
  TextFileLayout& out = Out(context);
  if (!out.off && !AllocateBuffers(out)) return kDeviceNoMemory;
  out.column = 0;
  out.lineFill = 0;
  out.writeFill = 0;
  out.lineCounter = 0;
  out.streamCursor = nullptr;
  out.spaceDot = kHardBlank;
  out.writeFailed = false;
  const int leftMargin = setup ? setup->leftMargin : 0;
  const int pageHeight = setup ? setup->pageHeight : 0;
  out.leftMargin = std::max(leftMargin / kHundredthsPerColumn, 0);
  // Kept small enough that the room left on a page, in 1/720 inch, cannot overflow.
  const std::int64_t pageLines = std::int64_t{pageHeight} * kLinesPerInch / kHundredthsPerInch;
  out.pageLines = static_cast<int>(std::clamp<std::int64_t>(pageLines, 0, kMaxPageLines));
  return kDeviceOpen;
}

int PageRoom(Context context, int bottomMargin) {
  const TextFileLayout& out = Out(context);
  if (out.off) return kDone;
  const std::int64_t room = std::int64_t{out.pageLines - out.lineCounter} * kLineHeight;
  return static_cast<int>(std::clamp<std::int64_t>(room - bottomMargin, 0, INT32_MAX));
}

bool Reset(Context context, int) {
  TextFileLayout& out = Out(context);
  return out.off || FinishOutput(out);
}

bool TopMargin(Context context, int topMargin, bool record) {
  const TextFileLayout& out = Out(context);
  if (out.off || out.lineCounter != 0 || topMargin / kLineHeight <= 0) return true;
  return Vertical(context, topMargin, record);
}

bool RecordLine(Context context, const char* line, int length) {
  TextFileLayout& out = Out(context);
  if (out.off) return true;
  if (!line || length <= 0) return true;
  return WriteLine(out, {line, static_cast<std::size_t>(length)});
}

void ScrollPreview(Context, gui::Window*, int, int, bool) {}

int ResetDriver(Context context) {
  TextFileLayout& out = Out(context);
  if (out.off) return kDone;
  out.lineCounter = 0;
  return 0;
}

int PreviewPageNumber(Context, gui::Window*, const char*, int) { return 0; }

char SpaceDotOf(const PrinterFontEntry* fonts, const char* face, int fontCount, int font) {
  return FontSpaceDot(fonts, fontCount, face, font);
}

int SetPalette(int) { return 0; }

// A band ends with one line end only when each band is one line; otherwise its lines have
// ended already.
bool EndBand(Context context, int, bool record) {
  TextFileLayout& out = Out(context);
  if (out.off) return true;
  out.bandPerLine = !out.bandPerLine;
  const bool written = Vertical(context, kLineHeight, record);
  out.bandPerLine = !out.bandPerLine;
  return written;
}

bool PrintPage(Context, int, int) { return true; }

bool RecordBox(Context, const PageBoxRecord*) { return true; }

bool RecordImage(Context, const PageImageRecord*) { return true; }

void ClearFontCache(Context) {}

int VerticalLocation(Context context) {
  const TextFileLayout& out = Out(context);
  return out.off ? kDone : out.lineCounter;
}

int ExitProcedure(int) { return 1; }

using EntryTable = zdk::ModuleEntries<page_operation::WEP.number>;

EntryTable MakeEntries() {
  namespace op = page_operation;
  EntryTable table{};
  Publish(table, op::PWFINDATT, FindAttributes);
  Publish(table, op::PWFONTHEIGHT, FontHeight);
  Publish(table, op::PWNEXTPREVPAGE, NextPreviewPage);
  Publish(table, op::PWPAINTPREV, PaintPreview);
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
  Publish(table, op::PWSCROLLPREV, ScrollPreview);
  Publish(table, op::PWRESETDRIVER, ResetDriver);
  Publish(table, op::PWPREVPAGENO, PreviewPageNumber);
  Publish(table, op::PWSPACEDOT, SpaceDotOf);
  Publish(table, op::PWSETPALETTE, SetPalette);
  Publish(table, op::PWENDBAND, EndBand);
  Publish(table, op::PWPRINTPAGE, PrintPage);
  Publish(table, op::PWRECORDBOX, RecordBox);
  Publish(table, op::PWRECORDIMAGE, RecordImage);
  Publish(table, op::PWCLEARFONTCACHE, ClearFontCache);
  Publish(table, op::PWVERTLOC, VerticalLocation);
  Publish(table, op::WEP, ExitProcedure);
  return table;
}

const EntryTable kEntries = MakeEntries();

}  // namespace

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kEntries.size(),
                                                   kEntries.data()};
