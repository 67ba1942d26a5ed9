// The contract between the runtime and its page drivers, ZDKPD (printer and preview) and ZDKEXP
// (text file): one context, the records that travel with it, and 27 operations by ordinal.
//
// Vertical distances and font sizes are in 1/720 inch, x positions in layout pixels. Widths are in
// the driver's own unit: printer dots, or columns of the text file.

#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "zdk/flags.h"
#include "zdk/module.h"
#include "zdk/printer_font.h"

namespace zdk {

// Red in the low byte, then green and blue.
using Colour = std::uint32_t;
constexpr Colour kNoFill = 0xFF000000;
constexpr Colour Rgb(Colour red, Colour green, Colour blue) {
  return red | green << 8 | blue << 16;
}
constexpr Colour kWhite = Rgb(255, 255, 255);

namespace os {
class File;
class Module;
}  // namespace os
namespace gui {
class Image;
class Window;
class Surface;  // a device to draw on: the printer's, or the preview window's
struct DeviceMode;
struct Rect;
}  // namespace gui

// What the print/preview driver keeps for itself; only it knows their insides.
struct FontCache;
struct PageStore;

// Left, top, right and bottom, in the pixels of the preview window.
struct PageRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// One of the preview's three views: the page's size in preview pixels at this zoom, and how far
// it is scrolled. A negative scroll offset leaves a grey border above or left of the page.
struct ZoomRecord {
  int pageHeight = 0;
  int pageWidth = 0;
  int scrollX = 0;
  int scrollY = 0;
};

constexpr int kZoomViews = 3;

// The context as ZDKPD uses it, member for member. "Driver" marks what the driver keeps up to
// date; the runtime fills in the rest before PWINIT.
struct PrintLayout {
  bool abort = false;            // the user aborted: draw nothing more, and end no document
  bool overPrint = true;         // x of a move is absolute; otherwise x only moves right
  bool previewPaintOff = false;  // the runtime repaints only the preview's header strip
  bool previewPaused = false;    // paused after the low-memory guard's warning
  int courierFont = -1;          // index of "Courier" in the font table, -1 without
  int courierNewFont = -1;       // drawn in the preview in place of courierFont, when there is one
  FontAttributes curAttributes;  // driver: of the font selected last
  gui::Surface* curFontDc = nullptr;  // driver: where the last font was selected, null for none
  int curFont = -1;                   // driver: the font selected last, -1 for none
  int curPage = 0;          // driver: the page being recorded or shown; the runtime sets it to jump
  int curSize = 0;          // driver: the size selected last
  bool skipOutput = false;  // the preview runs on to its last page without showing the others
  int firstHeldPage = 0;    // driver: the first page whose content is still held
  int printQuality = 0;     // dots per inch of the printer setup
  int printResolutionY = 0;  // nonzero makes pictures print scaled to the printer's resolution
  gui::Window* abortDialog = nullptr;  // whose messages the driver passes on while it prints
  FontCache* fontCache = nullptr;      // driver
  PageStore* pageStore = nullptr;      // driver
  const os::Module* resourceLibrary = nullptr;
  int layoutPpiX = kLayoutPpi;
  int layoutPpiY = kLayoutPpi;
  int leftOffsetDots = 0;  // driver: printer x of the left margin
  const char* spaceDotFace = kLineDrawingFace;
  int pageCount = 0;       // driver: entries in the page store
  int fontCacheCount = 0;  // driver
  int fontCount = 0;       // entries in fontTable
  int pageHeight = 0;      // driver: from the printing offset to the bottom of the sheet
  const char* streamCursor = nullptr;  // driver: where it is in the line stream it interprets
  int printOffsetX = 0;                // driver: the printer's unprintable left edge, in dots
  int printOffsetY = 0;                // driver: and its top edge
  gui::Surface* previewDc = nullptr;   // the driver clears it at PWRESET
  bool preview = false;                // the output goes to the preview, not the printer
  int previewPageX = 0;                // driver: screen x of the page's left printable edge
  PageRect previewPageRect;            // driver: the page's area in the preview window
  int previewLeftMargin = 0;           // driver: the printing offset in preview pixels
  gui::Window* previewWindow = nullptr;
  int printerPpiX = 0;
  int printerPpiY = 0;
  gui::Surface* printerDc = nullptr;  // driver, at PWINIT: a gui::PrintDocument, whose document
                                      // the runtime starts; PWRESET ends it
  const PrinterFontEntry* fontTable = nullptr;
  int physWidth = 0;          // driver: the sheet, in dots
  int physHeight = 0;         // driver
  PageRect previewClipRect;   // driver: the inner page that clips preview drawing
  bool recording = false;     // driver: moves go into the page store, not onto a device
  bool pageWait = false;      // set by PWNEXTPREVPAGE; the runtime waits while it is set
  int zoom = 0;               // 0 the whole page, 1 or 2 a zoomed view
  int pitch = 10;             // characters per inch of the report; drivers do not read it
  int unprintableTop = 0;     // driver: printOffsetY in 1/720 inch
  Colour pageBrush = kWhite;  // background of the preview page
  int position = 0;           // driver: down the current page, 1/720 inch
  std::array<ZoomRecord, kZoomViews> zoomRecords{};  // the driver keeps their scroll offsets
  ZoomRecord* currentZoom = nullptr;                 // one of zoomRecords
};

enum class InsertState : std::uint8_t { Append, OverwriteLine, OverwriteWrite };

// The context as ZDKEXP uses it, member for member.
struct TextFileLayout {
  char fileCharset = kHardBlank;  // the hard blank of the file's character set, ANSI or OEM
  bool bandPerLine = false;       // only the end of a band ends a line
  int curFont = 0;                // driver: of the last font command
  bool off = false;               // every operation succeeds and does nothing
  int column = 0;                 // driver: counted from the left margin
  int layoutPpiX = kLayoutPpi;    // the column of an x is x * 10 / layoutPpiX
  int leftMargin = 0;             // driver: in columns
  char* lineBuffer = nullptr;     // driver: kTextLineBufferSize bytes, from PWINIT to PWRESET
  int lineFill = 0;               // driver
  const char* spaceDotFace = kLineDrawingFace;
  int fontCount = 0;
  char* writeBuffer = nullptr;         // driver: kTextWriteBufferSize bytes, from PWINIT to PWRESET
  int writeFill = 0;                   // driver
  int pageLines = 0;                   // driver: lines per page
  int lineCounter = 0;                 // driver: line ends written on the current page
  const char* streamCursor = nullptr;  // driver: where it is in the line it writes
  os::File* outputFile = nullptr;
  const PrinterFontEntry* fontTable = nullptr;
  int pitch = 10;                                 // not read by the driver
  char spaceDot = kHardBlank;                     // driver: the hard blank of the current font
  InsertState insertState = InsertState::Append;  // driver
  int insertCount = 0;                            // driver: characters left to overwrite
  int tabColumn = 0;         // driver: the column that the last move or run end reached
  bool writeFailed = false;  // driver: some write since PWINIT failed, so PWRESET must fail too
};

constexpr int kTextLineBufferSize = 201;
constexpr int kTextWriteBufferSize = 1021;

// One block, made by the runtime at start, that goes with every operation. The runtime fills in
// the layout that the loaded driver expects before it calls PWINIT.
struct PageWriterContext {
  std::variant<PrintLayout, TextFileLayout> layout;

  PrintLayout& Print() { return std::get<PrintLayout>(layout); }
  TextFileLayout& TextFile() { return std::get<TextFileLayout>(layout); }
};

struct PageSetupRecord {
  int paperSource = 0;
  bool landscape = false;
  int pageHeight = 0;  // 1/100 inch
  int leftMargin = 0;  // 1/100 inch
  std::uint32_t driverFields = 0;
  gui::DeviceMode* deviceMode = nullptr;
};

enum class BoxSide : std::uint16_t {
  Left = 1,
  Right = 2,
  Top = 4,
  Bottom = 8,
  Vertical = 0x40,
  SingleLine = 0x80,
};

constexpr int kSolidFill = 255;  // in place of a hatch style, 0 to 5
constexpr int kLineCentredOnX = 32;
constexpr int kLineLeftOfX = 48;

// A box or a line, in printer dots from the left margin and the printable top.
struct PageBoxRecord {
  int x1 = 0;
  int x2 = 0;
  int y1 = 0;
  int y2 = 0;
  int lineWidth = 0;
  int hatch = kSolidFill;
  Flags<BoxSide> flags;
  Colour printLineColour = 0;
  Colour printHatchColour = 0;
  Colour printFillColour = kNoFill;
  Colour screenLineColour = 0;
  Colour screenHatchColour = 0;
  Colour screenFillColour = kNoFill;
  int alignment = 0;
};

struct PageImageRecord {
  const gui::Image* image = nullptr;
  int x = 0;  // layout pixels, like the size
  int y = 0;  // the bottom edge, in printer dots
  int width = 0;
  int height = 0;
};

struct LineExtent {
  int ascent = 0;
  int descent = 0;
};

// Commands that the print/preview driver's low-memory guard sends to the preview window: those of
// its Stop and Pause buttons.
constexpr int kPreviewStopCommand = 902;
constexpr int kPreviewPauseCommand = 908;

// Results of PWINIT. Apart from the first two, the magnitude is a message number.
constexpr int kDeviceOpen = 0;
constexpr int kDeviceAborted = -1;
constexpr int kDeviceCannotRotate = 700;  // open all the same
constexpr int kDeviceSetupFailed = -643;
constexpr int kDeviceNoMemory = -626;  // the text-file driver's buffers

// The operations. `record` is false on the pages before the first one wanted, which are laid out
// without output. A bool result says whether the operation succeeded.
namespace page_operation {

using Context = PageWriterContext*;

constexpr Ordinal<bool(Context, int font, FontAttributes* attributes)> PWFINDATT{1};
constexpr Ordinal<int(Context, int font, FontAttributes, int size, bool measure)> PWFONTHEIGHT{2};
constexpr Ordinal<bool(Context, gui::Window*, int state)> PWNEXTPREVPAGE{3};
constexpr Ordinal<bool(Context, gui::Window*, const gui::Rect* update)> PWPAINTPREV{4};
constexpr Ordinal<int(Context, char character, int font, FontAttributes, int size)> PWCHARWIDTH{5};
constexpr Ordinal<int(Context, int hundredths)> PWDOTWIDTH{6};
constexpr Ordinal<bool(Context, int ascent, bool record)> PWBOL{7};
constexpr Ordinal<void(Context, int descent, bool record)> PWEOL{8};
constexpr Ordinal<int(Context, bool endPage)> PWFF{9};  // negative when the page was not written
constexpr Ordinal<LineExtent(Context, const char* line, int length, bool measure)> PWLINEHEIGHT{10};
constexpr Ordinal<int(Context, const PageSetupRecord*, const char* device, const char* driver,
                      const char* output)>
    PWINIT{11};
constexpr Ordinal<int(Context, int bottomMargin)> PWPAGEROOM{12};
constexpr Ordinal<bool(Context, int state)> PWRESET{13};
constexpr Ordinal<bool(Context, int topMargin, bool record)> PWTOPMARGIN{14};
constexpr Ordinal<bool(Context, int distance, bool record)> PWVERTICAL{15};
constexpr Ordinal<bool(Context, const char* line, int length)> PWRECORDLINE{16};
constexpr Ordinal<void(Context, gui::Window*, int code, int thumb, bool vertical)> PWSCROLLPREV{17};
constexpr Ordinal<int(Context)> PWRESETDRIVER{18};
constexpr Ordinal<int(Context, gui::Window*, const char* text, int unused)> PWPREVPAGENO{19};
constexpr Ordinal<char(const PrinterFontEntry*, const char* face, int fontCount, int font)>
    PWSPACEDOT{20};
constexpr Ordinal<int(int word)> PWSETPALETTE{21};  // kept and given back; nothing reads it
constexpr Ordinal<bool(Context, int band, bool record)> PWENDBAND{22};
constexpr Ordinal<bool(Context, int unused, int alsoUnused)> PWPRINTPAGE{23};
constexpr Ordinal<bool(Context, const PageBoxRecord*)> PWRECORDBOX{24};
constexpr Ordinal<bool(Context, const PageImageRecord*)> PWRECORDIMAGE{25};
constexpr Ordinal<void(Context)> PWCLEARFONTCACHE{26};
constexpr Ordinal<int(Context)> PWVERTLOC{27};
// The module's exit procedure: no work, and 1.
constexpr Ordinal<int(int)> WEP{28};

}  // namespace page_operation
}  // namespace zdk
